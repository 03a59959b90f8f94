// AStaticMeshActor: a piece of level geometry, one static mesh placed in the
// map. It is world geometry: traces with TRACE_LevelGeometry hit its
// triangles, and cameras pull in front of it. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

class UPrimitiveComponent;
class UStaticMeshComponent;

class AStaticMeshActor : public AActor
{
    DECLARE_CLASS(AStaticMeshActor, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    AStaticMeshActor() { bWorldGeometry = true; }

    // Made and attached by PostBeginPlay (and by the map's import).
    UStaticMeshComponent* StaticMeshComponent = nullptr;
    // The cover-node components the mesh carries (the world's class), in the
    // order they were added; attached to the actor too.
    std::vector<UPrimitiveComponent*> CoverNodeComponents;
    // The names of the cover-node actors its cover nodes were detached into,
    // so that they can be attached again ("DetachedCoverNode", once a name).
    std::vector<FString> DetachedCoverNodeNames;
    // More than the nodes any mesh carries.
    static constexpr std::size_t MaxDetachedCoverNodes = 4096;

    // Map properties of parts the game adds to mesh actors (its cover
    // nodes). Import gives false for a key that is not its own (aHandled
    // false) or a bad value (aError set); Export appends the parts' lines.
    // Installed by the game's start-up; without it such keys are unknown.
    struct FGameProperties
    {
        bool (*Import)(AStaticMeshActor& aActor, const FString& aKey, const FString& aValue, FString& aError,
                       bool& aHandled);
        void (*Export)(const AStaticMeshActor& aActor, std::vector<std::pair<FString, FString>>& aProperties);
    };
    static inline FGameProperties GameProperties{nullptr, nullptr};

    void PostBeginPlay() override;
    // "StaticMesh" (an object path) and "DetachedCoverNode" besides the
    // actor's own properties.
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    void EnsureComponent();
};
