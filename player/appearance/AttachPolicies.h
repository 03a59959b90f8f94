// How each kind of component an appearance collects goes onto its target:
// a pawn (or any actor) or a skeletal-mesh component at a socket. One
// policy per kind; a policy requires its component class (RequiredClass),
// and what it does is:
//
//   policy                      onto an actor            onto a mesh (socket)
//   DefaultAttachPolicy         attached                 attached at the socket
//   DisableAnimWarningAttachPolicy  (skeletal mesh) attached with its
//                               deferred update held     nothing
//   BodyVisParticlePolicy       (particles) attached     attached at the socket
//   BodyVisSoundPolicy          (sound) attached, plays  attached at the socket, plays
//   BodyVisSocketPolicy::Static (static mesh) nothing    attached at the socket
//   BodyVisSocketPolicy::Skel   (skeletal mesh) nothing  attached at the socket,
//                                                        its animation tree re-initialised
//   BodyVisSocketPolicy::SkelShareAnims  as Skel, after the mesh became its
//                                        parent animation component (it plays
//                                        the mesh's pose)
//
// A component of another class is refused before anything is attached
// (AttachHandler::requireClass throws compositor_error "Failed to convert component
// of type `<class>` to type `<required class>`").
//
// AttachHandler holds no data: one handler object per policy serves every
// entry. Game thread only.
#pragma once

#include "platform/engine/UnName.h"

class AActor;
class UActorComponent;
class UClass;
class UParticleSystemComponent;
class USkeletalMeshComponent;
class UStaticMeshComponent;

class AttachHandler
{
public:
    virtual ~AttachHandler() = default;
    // Throws compositor_error when aComponent is not of the policy's class.
    virtual void requireClass(UActorComponent* aComponent) const = 0;
    // Both call requireClass first.
    virtual void attachToActor(AActor& aActor, UActorComponent* aComponent) const = 0;
    virtual void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket) const = 0;
};

struct DefaultAttachPolicy
{
    using RequiredClass = UActorComponent;
    static void attachToActor(AActor& aActor, UActorComponent& aComponent);
    static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent& aComponent, const FName& aSocket);
};

struct DisableAnimWarningAttachPolicy
{
    using RequiredClass = USkeletalMeshComponent;
    static void attachToActor(AActor& aActor, USkeletalMeshComponent& aComponent);
    static void attachToMesh(USkeletalMeshComponent& aMesh, USkeletalMeshComponent& aComponent, const FName& aSocket);
};

struct BodyVisParticlePolicy
{
    struct AttachPolicy
    {
        using RequiredClass = UParticleSystemComponent;
        static void attachToActor(AActor& aActor, UParticleSystemComponent& aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, UParticleSystemComponent& aComponent,
                                 const FName& aSocket);
    };
};

struct BodyVisSoundPolicy
{
    struct AttachPolicy
    {
        // The world's sound component (BodySoundHost.h), played once attached.
        using RequiredClass = UActorComponent;
        static void attachToActor(AActor& aActor, UActorComponent& aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent& aComponent, const FName& aSocket);
    };
};

struct BodyVisSocketPolicy
{
    struct StaticAttachPolicy
    {
        using RequiredClass = UStaticMeshComponent;
        static void attachToActor(AActor& aActor, UStaticMeshComponent& aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, UStaticMeshComponent& aComponent, const FName& aSocket);
    };
    struct SkelAttachPolicy
    {
        using RequiredClass = USkeletalMeshComponent;
        static void attachToActor(AActor& aActor, USkeletalMeshComponent& aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, USkeletalMeshComponent& aComponent,
                                 const FName& aSocket);
    };
    struct SkelAttachShareAnimsPolicy
    {
        using RequiredClass = USkeletalMeshComponent;
        static void attachToActor(AActor& aActor, USkeletalMeshComponent& aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, USkeletalMeshComponent& aComponent,
                                 const FName& aSocket);
    };
};

// Throws compositor_error unless aComponent is of aRequired (or derives).
void appRequireComponentClass(UActorComponent* aComponent, UClass* aRequired);

template <class Policy>
class PolicyAttachHandler final : public AttachHandler
{
    using Required = typename Policy::RequiredClass;

public:
    static const AttachHandler& Get()
    {
        static const PolicyAttachHandler handler;
        return handler;
    }
    void requireClass(UActorComponent* aComponent) const override
    {
        appRequireComponentClass(aComponent, Required::StaticClass());
    }
    void attachToActor(AActor& aActor, UActorComponent* aComponent) const override
    {
        requireClass(aComponent);
        Policy::attachToActor(aActor, static_cast<Required&>(*aComponent));
    }
    void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket) const override
    {
        requireClass(aComponent);
        Policy::attachToMesh(aMesh, static_cast<Required&>(*aComponent), aSocket);
    }
};
