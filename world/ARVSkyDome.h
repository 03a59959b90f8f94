// The sky dome: a static mesh that stays centred on the local player's view,
// so the sky never comes nearer however far the player walks.
//
// AARVSkyDomeActor carries one UARVSkyDomeComponent; each tick the component
// moves to the first local player's pawn's view location (while it follows
// the view). UARVSkyDomeComponentFactory makes the component for the mesh-
// component system; UARVActorFactorySkyDome places a dome from the editor's
// selected static mesh. The dome is drawn in its mesh's own colours, lit
// neither by the sun nor by the ambient light. In map files
// the actor takes "StaticMesh" (an object path) and "FollowView".
// Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnActorFactory.h"

// The actor flag a sky dome's owner carries (the engine skips such actors in
// its editor picking and collision).
constexpr std::uint32_t ACTOR_SkyDome = 0x40000000;
// The actor's top flag: the editor's drag moves the actor itself.
constexpr std::uint32_t ACTOR_MovesWhole = 0x80000000;

class UARVSkyDomeComponent : public UStaticMeshComponent
{
    DECLARE_CLASS(UARVSkyDomeComponent, UStaticMeshComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    UARVSkyDomeComponent() { bAcceptsLights = false; }

    bool bFollowView = true;

    // Moves to the first local player's pawn's view location (world), when
    // there is one and the dome follows the view.
    void TickComponent(float aDeltaSeconds);
    // Marks aOwner with ACTOR_SkyDome; called when attached to it.
    void OnAttached(AActor& aOwner);
};

class AARVSkyDomeActor : public AActor
{
    DECLARE_CLASS(AARVSkyDomeActor, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    AARVSkyDomeActor() { bCollideActors = false; }

    UARVSkyDomeComponent* SkyDomeComponent = nullptr;
    UARVSkyDomeComponent* GetSkyDomeComponent();

    void Tick(float aDeltaSeconds) override;
    void PostBeginPlay() override;
    // The editor's drag: the dome's component offset moves, not the actor
    // (unless the actor carries ACTOR_MovesWhole).
    void EditorApplyTranslation(const FVector& aDelta);
    void AttachComponent(UActorComponent* aComponent) override;

    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class UARVSkyDomeComponentFactory : public UMeshComponentFactory
{
    DECLARE_CLASS(UARVSkyDomeComponentFactory, UMeshComponentFactory, CLASS_Intrinsic | CLASS_Transient, Engine)

    // A UARVSkyDomeComponent with the factory's flags and mesh.
    UPrimitiveComponent* CreatePrimitiveComponent(UObject* aOuter) override;
};

class UARVActorFactorySkyDome : public UActorFactory
{
    DECLARE_CLASS(UARVActorFactorySkyDome, UActorFactory, CLASS_Intrinsic | CLASS_Transient, Engine)

    UARVActorFactorySkyDome();

    UStaticMesh* StaticMesh = nullptr;
    FVector DrawScale3D{1.0f, 1.0f, 1.0f};

    // Only with a static mesh.
    bool CanCreateActor(FString& aError) const override;
    // The editor's selection: its static mesh becomes the factory's.
    void AutoFillFields(UStaticMesh* aSelectedMesh) { StaticMesh = aSelectedMesh; }
    // "<menu name>: <mesh path>", or the menu name alone without a mesh.
    FString GetMenuName() const override;
    AActor* CreateActor(const FVector* aLocation, const FRotator* aRotation, const UObject* aArchetype) override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

void RegisterSkyDomeClasses();
