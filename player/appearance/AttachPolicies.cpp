/*
 * Does the attaching that PolicyAttachHandler forwards here once it has checked and cast the
 * component. A policy with an empty body turns that kind of target down: the entry is accepted and
 * nothing is attached. The skeletal socket policies share one helper that attaches the component
 * and then initialises its animation tree, while the sound policy starts playback after attaching.
 * The policies keep no state, so order matters only within each function.
 */
#include "player/appearance/AttachPolicies.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "player/appearance/CompositorError.h"
#include "player/appearance/BodySoundHost.h"

namespace
{
    void AttachSkeletalToMesh(USkeletalMeshComponent& aMesh, USkeletalMeshComponent& aComponent, const FName& aSocket)
    {
        aMesh.AttachComponentToSocket(&aComponent, aSocket);
        // A component without a tree is only attached. InitAnimTree comes after attaching, so the
        // component already has its place on the parent mesh when its tree starts.
        if (aComponent.Animations != nullptr)
        {
            ++aComponent.TickTag;
            aComponent.InitAnimTree();
        }
    }
}

void appRequireComponentClass(UActorComponent* aComponent, UClass* aRequired)
{
    // Null is refused like a wrong class and reported as type None, so handlers can dereference
    // the pointer once this returns. Subclasses pass.
    if (aComponent != nullptr && aComponent->IsA(aRequired))
        return;
    throw compositor_error(L"Failed to convert component of type `" +
                           (aComponent != nullptr ? aComponent->GetClass()->GetName() : FString(L"None")) +
                           L"` to type `" + aRequired->GetName() + L"`");
}

void DefaultAttachPolicy::attachToActor(AActor& aActor, UActorComponent& aComponent)
{
    aActor.AttachComponent(&aComponent);
}

void DefaultAttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent& aComponent, const FName& aSocket)
{
    aMesh.AttachComponentToSocket(&aComponent, aSocket);
}

void DisableAnimWarningAttachPolicy::attachToActor(AActor& aActor, USkeletalMeshComponent& aComponent)
{
    // Attaching a mesh whose pose is not made yet: hold the pose update
    // until it is attached.
    aComponent.bDeferredUpdate = true;
    // The component joins the actor while its update is held; releasing the hold first would let
    // the pose be updated too early.
    aActor.AttachComponent(&aComponent);
    aComponent.bDeferredUpdate = false;
}

// An entry with this policy takes effect on an actor only. ComponentAppearanceProxy::applyToMesh
// still marks and logs the component, but it stays unattached.
void DisableAnimWarningAttachPolicy::attachToMesh(USkeletalMeshComponent&, USkeletalMeshComponent&, const FName&) {}

void BodyVisParticlePolicy::AttachPolicy::attachToActor(AActor& aActor, UParticleSystemComponent& aComponent)
{
    aActor.AttachComponent(&aComponent);
}

void BodyVisParticlePolicy::AttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh,
                                                       UParticleSystemComponent& aComponent, const FName& aSocket)
{
    aMesh.AttachComponentToSocket(&aComponent, aSocket);
}

void BodyVisSoundPolicy::AttachPolicy::attachToActor(AActor& aActor, UActorComponent& aComponent)
{
    aActor.AttachComponent(&aComponent);
    // Played only once attached, so the sound starts from its place on the actor. Without a sound
    // host the component is attached and stays silent.
    if (FBodySoundHost* host = FBodySoundHost::Get())
        host->Play(aComponent);
}

void BodyVisSoundPolicy::AttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent& aComponent,
                                                    const FName& aSocket)
{
    aMesh.AttachComponentToSocket(&aComponent, aSocket);
    if (FBodySoundHost* host = FBodySoundHost::Get())
        host->Play(aComponent);
}


// These policies exist for sockets, and an actor offers none, so the component is left alone.
void BodyVisSocketPolicy::StaticAttachPolicy::attachToActor(AActor&, UStaticMeshComponent&) {}

void BodyVisSocketPolicy::StaticAttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh,
                                                           UStaticMeshComponent& aComponent, const FName& aSocket)
{
    aMesh.AttachComponentToSocket(&aComponent, aSocket);
}

void BodyVisSocketPolicy::SkelAttachPolicy::attachToActor(AActor&, USkeletalMeshComponent&) {}

void BodyVisSocketPolicy::SkelAttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh,
                                                         USkeletalMeshComponent& aComponent, const FName& aSocket)
{
    AttachSkeletalToMesh(aMesh, aComponent, aSocket);
}

void BodyVisSocketPolicy::SkelAttachShareAnimsPolicy::attachToActor(AActor&, USkeletalMeshComponent&) {}

void BodyVisSocketPolicy::SkelAttachShareAnimsPolicy::attachToMesh(USkeletalMeshComponent& aMesh,
                                                                   USkeletalMeshComponent& aComponent,
                                                                   const FName& aSocket)
{
    // Set before the helper runs, because the helper initialises the animation tree; set
    // afterwards, the tree would start without knowing its parent.
    aComponent.ParentAnimComponent = &aMesh;
    AttachSkeletalToMesh(aMesh, aComponent, aSocket);
}
