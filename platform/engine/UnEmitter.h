// Emitter actors: an actor that shows one particle system, placed in a map
// (its template, started at once or by a level script) or spawned where a
// level script asks (SpawnEmitter), which goes once its system has ended.
// Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnSequence.h"

class UParticleSystemComponent;

class AEmitter : public AActor
{
    DECLARE_CLASS(AEmitter, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // "Template" (a particle system path) and "AutoActivate".
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    // Makes the component with the template, started when AutoActivate.
    void PostBeginPlay() override;
    // A spawned emitter whose system ended is destroyed.
    void Tick(float aDeltaSeconds) override;
    void Destroyed() override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    FString TemplatePath;
    bool bAutoActivate = true;
    bool bDestroyOnSystemFinish = false;
    UParticleSystemComponent* ParticleSystemComponent = nullptr;
};

// Shows the particle system Template at each "Target" actor and at each
// "Location" vector, on emitters of their own that go when it has ended.
class USeqAct_SpawnEmitter : public USequenceAction
{
    DECLARE_CLASS(USeqAct_SpawnEmitter, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // "Template": the particle system's object path, checked as it is read.
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;

    FString Template;
};
