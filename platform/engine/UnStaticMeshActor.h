// AStaticMeshActor: a piece of level geometry, one static mesh placed in the
// map. It is world geometry: traces with TRACE_LevelGeometry hit its
// triangles, and cameras pull in front of it. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

class UStaticMeshComponent;

class AStaticMeshActor : public AActor
{
    DECLARE_CLASS(AStaticMeshActor, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    AStaticMeshActor() { bWorldGeometry = true; }

    // Made and attached by PostBeginPlay (and by the map's import).
    UStaticMeshComponent* StaticMeshComponent = nullptr;

    void PostBeginPlay() override;
    // "StaticMesh" (an object path) besides the actor's own properties.
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    void EnsureComponent();
};
