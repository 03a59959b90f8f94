/*
 * Keeps a sky mesh centred on the first local player's eyes and lets the editor place, drag, save
 * and load it. The actor makes its dome component on first need, from an import or at the latest
 * in PostBeginPlay, and its Tick drives the component. Attaching goes through the actor's
 * AttachComponent override, which is what marks the actor with ACTOR_SkyDome. The actor factory
 * spawns through its base class, then finds the dome component on the new actor and gives it the
 * selected mesh.
 */
#include "world/ARVSkyDome.h"

#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"

// When the engine, player, controller or a live pawn is missing, the dome keeps its last
// translation instead of jumping to the origin.
void UARVSkyDomeComponent::TickComponent(float aDeltaSeconds)
{
    static_cast<void>(aDeltaSeconds);
    if (!bFollowView || GEngine == nullptr)
        return;
    const ULocalPlayer* player = GEngine->GetFirstLocalPlayer();
    const APlayerController* controller = player != nullptr ? player->Actor : nullptr;
    const APawn* pawn = controller != nullptr ? controller->Pawn : nullptr;
    if (pawn == nullptr || pawn->IsPendingKill())
        return;
    // The eye is BaseEyeHeight above the pawn's Location. With the pawn at Z 100, an eye height of
    // 64 and the owner at Z 500, the translation's Z is 164 - 500 = -336.
    const FVector view = pawn->Location + FVector(0.0f, 0.0f, pawn->BaseEyeHeight);
    // The translation is relative to the owner: the dome's centre lands on
    // the view wherever the actor stands.
    SetTranslation(Owner != nullptr ? view - Owner->Location : view);
    BeginDeferredUpdateTransform();
}

void UARVSkyDomeComponent::OnAttached(AActor& aOwner)
{
    aOwner.ActorFlags |= ACTOR_SkyDome;
}

// The pointer is set before AttachComponent runs, and the light environment is made in the same
// branch, so repeated calls add neither a second dome nor a second light.
UARVSkyDomeComponent* AARVSkyDomeActor::GetSkyDomeComponent()
{
    if (SkyDomeComponent == nullptr)
    {
        SkyDomeComponent = ConstructObject<UARVSkyDomeComponent>(UARVSkyDomeComponent::StaticClass(), this);
        AttachComponent(SkyDomeComponent);
        // The sky is not lit by the sun (its component takes no light at all).
        auto* light = ConstructObject<ULightEnvironmentComponent>(ULightEnvironmentComponent::StaticClass(), this);
        // Disabled before it is attached, so it never joins the actor in an enabled state.
        light->SetEnabled(false);
        AttachComponent(light);
    }
    return SkyDomeComponent;
}

// Works by class rather than by the SkyDomeComponent pointer, so a dome component made elsewhere,
// such as by the component factory, also gets its owner flagged.
void AARVSkyDomeActor::AttachComponent(UActorComponent* aComponent)
{
    Super::AttachComponent(aComponent);
    if (aComponent != nullptr && aComponent->IsA(UARVSkyDomeComponent::StaticClass()))
        static_cast<UARVSkyDomeComponent*>(aComponent)->OnAttached(*this);
}

void AARVSkyDomeActor::Tick(float aDeltaSeconds)
{
    Super::Tick(aDeltaSeconds);
    // The owner test stops this actor from moving a component that is detached or belongs to
    // another actor. Tick does not create a missing component.
    if (SkyDomeComponent != nullptr && SkyDomeComponent->Owner == this)
        SkyDomeComponent->TickComponent(aDeltaSeconds);
}

void AARVSkyDomeActor::PostBeginPlay()
{
    Super::PostBeginPlay();
    GetSkyDomeComponent();
}

// An offset set on the component lasts only until a tick that follows the view replaces the
// translation. GetSkyDomeComponent may create the component here.
void AARVSkyDomeActor::EditorApplyTranslation(const FVector& aDelta)
{
    if ((ActorFlags & ACTOR_MovesWhole) != 0)
        Location += aDelta;
    else if (UARVSkyDomeComponent* component = GetSkyDomeComponent())
        component->Translation += aDelta;
}

// Either key creates the component if the import comes before PostBeginPlay. Other keys go to the
// base class, which reports its own errors.
bool AARVSkyDomeActor::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey == L"StaticMesh")
    {
        GetSkyDomeComponent()->SetStaticMesh(appLoadStaticMesh(aValue));
        return true;
    }
    if (aKey == L"FollowView")
    {
        if (MapValue::ParseBool(aValue, GetSkyDomeComponent()->bFollowView))
            return true;
        aError = L"bad value '" + aValue + L"' of property '" + aKey + L"'";
        return false;
    }
    return Super::ImportProperty(aKey, aValue, aError);
}

void AARVSkyDomeActor::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (SkyDomeComponent == nullptr)
        return;
    if (SkyDomeComponent->StaticMesh != nullptr)
        aProperties.emplace_back(L"StaticMesh", SkyDomeComponent->StaticMesh->SourcePath);
    // Following is the component's default, so only its absence is written; a map without the key
    // loads as following.
    if (!SkyDomeComponent->bFollowView)
        aProperties.emplace_back(L"FollowView", MapValue::Bool(false));
}

void AARVSkyDomeActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, SkyDomeComponent);
}

// The result is not attached yet, so ACTOR_SkyDome is set on the owner only later, through
// AttachComponent.
UPrimitiveComponent* UARVSkyDomeComponentFactory::CreatePrimitiveComponent(UObject* aOuter)
{
    auto* component = ConstructObject<UARVSkyDomeComponent>(UARVSkyDomeComponent::StaticClass(), aOuter);
    if (component == nullptr)
        return nullptr;
    component->CollideActors = CollideActors;
    component->HiddenGame = HiddenGame;
    component->SetStaticMesh(StaticMesh);
    return component;
}

UARVActorFactorySkyDome::UARVActorFactorySkyDome()
{
    NewActorClass = AARVSkyDomeActor::StaticClass();
    MenuName = L"Add Sky Dome";
}

bool UARVActorFactorySkyDome::CanCreateActor(FString& aError) const
{
    // The mesh is tested before the base class's own conditions, so this message wins when both
    // would refuse.
    if (StaticMesh == nullptr)
    {
        aError = L"Could not create actor: no static mesh is selected";
        return false;
    }
    return Super::CanCreateActor(aError);
}

FString UARVActorFactorySkyDome::GetMenuName() const
{
    if (StaticMesh == nullptr)
        return MenuName;
    return MenuName + L": " + StaticMesh->SourcePath;
}

// Without a selected mesh the spawned actor is returned as the base made it, with DrawScale3D not
// applied either.
AActor* UARVActorFactorySkyDome::CreateActor(const FVector* aLocation, const FRotator* aRotation,
                                             const UObject* aArchetype)
{
    AActor* actor = Super::CreateActor(aLocation, aRotation, aArchetype);
    if (actor == nullptr || StaticMesh == nullptr)
        return actor;
    UARVSkyDomeComponent* dome = nullptr;
    // Searched by class because the base returns a plain AActor; the first dome component found is
    // used.
    for (UActorComponent* component : actor->Components)
    {
        if (component != nullptr && component->IsA(UARVSkyDomeComponent::StaticClass()))
        {
            dome = static_cast<UARVSkyDomeComponent*>(component);
            break;
        }
    }
    if (dome != nullptr)
        dome->SetStaticMesh(StaticMesh);
    actor->DrawScale3D = DrawScale3D;
    // Comes last so that the refresh sees both the new mesh and the new scale.
    if (!actor->IsPendingKill())
        actor->ForceUpdateComponents(false, false);
    return actor;
}

void UARVActorFactorySkyDome::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, StaticMesh);
}

// The returned classes are dropped; the calls matter only for what StaticClass does when it runs.
void RegisterSkyDomeClasses()
{
    AARVSkyDomeActor::StaticClass();
    UARVSkyDomeComponent::StaticClass();
    UARVSkyDomeComponentFactory::StaticClass();
    UARVActorFactorySkyDome::StaticClass();
}
