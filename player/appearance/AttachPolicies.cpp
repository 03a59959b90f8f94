#include "player/appearance/AttachPolicies.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "world/sound/UARVAudioComponent.h"

namespace
{
    // The component as T; a component of another class stops the program.
    template <class T>
    T* Required(UActorComponent* aComponent)
    {
        const bool matches = aComponent != nullptr && aComponent->IsA(T::StaticClass());
        checkMsg(matches, "component->IsA(RequiredClass)");
        return matches ? static_cast<T*>(aComponent) : nullptr;
    }

    void AttachSkeletalToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket)
    {
        auto* skeletal = Required<USkeletalMeshComponent>(aComponent);
        if (skeletal == nullptr)
            return;
        aMesh.AttachComponentToSocket(skeletal, aSocket);
        ++skeletal->TickTag;
        skeletal->InitAnimTree();
    }
}

void DefaultAttachPolicy::attachToActor(AActor& aActor, UActorComponent* aComponent)
{
    aActor.AttachComponent(aComponent);
}

void DefaultAttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket)
{
    aMesh.AttachComponentToSocket(aComponent, aSocket);
}

void DisableAnimWarningAttachPolicy::attachToActor(AActor& aActor, UActorComponent* aComponent)
{
    auto* skeletal = Required<USkeletalMeshComponent>(aComponent);
    if (skeletal == nullptr)
        return;
    // Attaching a mesh whose pose is not made yet: hold the pose update
    // until it is attached.
    skeletal->bDeferredUpdate = true;
    aActor.AttachComponent(skeletal);
    skeletal->bDeferredUpdate = false;
}

void DisableAnimWarningAttachPolicy::attachToMesh(USkeletalMeshComponent&, UActorComponent* aComponent, const FName&)
{
    Required<USkeletalMeshComponent>(aComponent);
}

void BodyVisParticlePolicy::AttachPolicy::attachToActor(AActor& aActor, UActorComponent* aComponent)
{
    if (auto* particles = Required<UParticleSystemComponent>(aComponent))
        aActor.AttachComponent(particles);
}

void BodyVisParticlePolicy::AttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent,
                                                       const FName& aSocket)
{
    if (auto* particles = Required<UParticleSystemComponent>(aComponent))
        aMesh.AttachComponentToSocket(particles, aSocket);
}

void BodyVisSoundPolicy::AttachPolicy::attachToActor(AActor& aActor, UActorComponent* aComponent)
{
    if (auto* sound = Required<UARVAudioComponent>(aComponent))
    {
        aActor.AttachComponent(sound);
        sound->Play();
    }
}

void BodyVisSoundPolicy::AttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent,
                                                    const FName& aSocket)
{
    if (auto* sound = Required<UARVAudioComponent>(aComponent))
    {
        aMesh.AttachComponentToSocket(sound, aSocket);
        sound->Play();
    }
}

void BodyVisSocketPolicy::StaticAttachPolicy::attachToActor(AActor&, UActorComponent* aComponent)
{
    Required<UStaticMeshComponent>(aComponent);
}

void BodyVisSocketPolicy::StaticAttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent,
                                                           const FName& aSocket)
{
    if (auto* mesh = Required<UStaticMeshComponent>(aComponent))
        aMesh.AttachComponentToSocket(mesh, aSocket);
}

void BodyVisSocketPolicy::SkelAttachPolicy::attachToActor(AActor&, UActorComponent* aComponent)
{
    Required<USkeletalMeshComponent>(aComponent);
}

void BodyVisSocketPolicy::SkelAttachPolicy::attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent,
                                                         const FName& aSocket)
{
    AttachSkeletalToMesh(aMesh, aComponent, aSocket);
}

void BodyVisSocketPolicy::SkelAttachShareAnimsPolicy::attachToActor(AActor&, UActorComponent* aComponent)
{
    Required<USkeletalMeshComponent>(aComponent);
}

void BodyVisSocketPolicy::SkelAttachShareAnimsPolicy::attachToMesh(USkeletalMeshComponent& aMesh,
                                                                   UActorComponent* aComponent, const FName& aSocket)
{
    AttachSkeletalToMesh(aMesh, aComponent, aSocket);
}
