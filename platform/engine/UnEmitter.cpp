/*
 * Carries a particle system's path from map or level script properties to a running component.
 * AEmitter holds only the path until PostBeginPlay, which makes the component, loads the system
 * and starts it if wanted; Tick then watches for its end. USeqAct_SpawnEmitter makes such emitters
 * when activated and fills in their path before it calls PostBeginPlay itself. Both types check a
 * path with IsObjectPath on import and keep the old one when it is refused.
 */
#include "platform/engine/UnEmitter.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnObjectPath.h"

namespace
{
    // Only the verdict of Resolve counts; the file and error it fills in are dropped, as the
    // callers word their own message.
    bool IsObjectPath(const FString& aPath)
    {
        std::filesystem::path file;
        std::string error;
        return FObjectPath::Resolve(aPath, "", file, error);
    }
}

bool AEmitter::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey == L"AutoActivate")
    {
        if (MapValue::ParseBool(aValue, bAutoActivate))
            return true;
        aError = L"bad value '" + aValue + L"' of 'AutoActivate'";
        return false;
    }
    if (aKey != L"Template")
        return Super::ImportProperty(aKey, aValue, aError);
    if (!IsObjectPath(aValue))
    {
        aError = L"bad value '" + aValue + L"' of 'Template' (a particle system's object path)";
        return false;
    }
    TemplatePath = aValue;
    return true;
}

void AEmitter::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (!TemplatePath.empty())
        aProperties.emplace_back(L"Template", TemplatePath);
    aProperties.emplace_back(L"AutoActivate", MapValue::Bool(bAutoActivate));
}

void AEmitter::PostBeginPlay()
{
    Super::PostBeginPlay();
    // A component that already exists is reused, so a repeated call does not attach a second one.
    if (ParticleSystemComponent == nullptr)
    {
        ParticleSystemComponent = ConstructObject<UParticleSystemComponent>(UParticleSystemComponent::StaticClass(), this);
        AttachComponent(ParticleSystemComponent);
    }
    if (ParticleSystemComponent == nullptr || TemplatePath.empty())
        return;
    ParticleSystemComponent->Template = appLoadParticleSystem(TemplatePath);
    if (bAutoActivate)
        ParticleSystemComponent->ActivateSystem();
}

void AEmitter::Tick(float aDeltaSeconds)
{
    Super::Tick(aDeltaSeconds);
    // The flag is false by default, so an emitter that was not spawned with it set stays after its
    // system ends.
    if (bDestroyOnSystemFinish && ParticleSystemComponent != nullptr && ParticleSystemComponent->bSystemFinished)
        if (ULevel* level = GetLevel())
            level->DestroyActor(this);
}

void AEmitter::Destroyed()
{
    if (ParticleSystemComponent != nullptr)
        ParticleSystemComponent->DestroyParticles();
    Super::Destroyed();
}

void AEmitter::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, ParticleSystemComponent);
}

void USeqAct_SpawnEmitter::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    // aOther must be a USeqAct_SpawnEmitter, since the cast is not checked at run time.
    Template = static_cast<const USeqAct_SpawnEmitter&>(aOther).Template;
}

bool USeqAct_SpawnEmitter::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                          FString& aError)
{
    if (aKey != L"Template")
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    if (!IsObjectPath(aValue))
        return SequenceValue::Refuse(aKey, aValue, aError, L"a particle system's object path");
    Template = aValue;
    return true;
}

void USeqAct_SpawnEmitter::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"Template", Template);
}

void USeqAct_SpawnEmitter::Activated(std::int32_t aInputIndex)
{
    ULevel* level = ULevel::GetCurrent();
    const auto spawn = [&](ULevel* aLevel, const FVector& aAt) {
        // A null level or a failed spawn skips this place only; the loops below go on to the next.
        auto* emitter = aLevel != nullptr ? aLevel->SpawnActor<AEmitter>(NAME_None, aAt) : nullptr;
        if (emitter == nullptr)
            return;
        // Set before PostBeginPlay, which returns early on an empty TemplatePath. bAutoActivate
        // keeps its default of true, so the system starts there.
        emitter->TemplatePath = Template;
        emitter->bDestroyOnSystemFinish = true;
        emitter->PostBeginPlay();
    };
    if (!Template.empty())
    {
        // The emitter goes into the target's own level, which need not be the current one; a plain
        // vector below names no level and uses the current one.
        for (const AActor* target : GetLinkedObjects<AActor>(L"Target"))
            spawn(target->GetLevel(), target->Location);
        for (const USeqVar_Vector* at : GetLinkedVariables<USeqVar_Vector>(L"Location"))
            spawn(level, at->VectValue);
    }
    Super::Activated(aInputIndex);
}
