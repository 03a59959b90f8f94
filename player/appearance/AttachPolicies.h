// How each kind of component an appearance collects goes onto its target:
// a pawn (or any actor) or a skeletal-mesh component at a socket. One
// policy per kind; a policy requires its component class (a component of
// another class is a broken invariant, stopped by the fatal check), and
// what it does is:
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
//   BodyVisSocketPolicy::SkelShareAnims  as Skel (the engine has no
//                                        parent-animation link yet)
//
// AttachHandler holds no data: one handler object per policy serves every
// entry. Game thread only.
#pragma once

#include "platform/engine/UnName.h"

class AActor;
class UActorComponent;
class USkeletalMeshComponent;

class AttachHandler
{
public:
    virtual ~AttachHandler() = default;
    virtual void attachToActor(AActor& aActor, UActorComponent* aComponent) const = 0;
    virtual void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket) const = 0;
};

struct DefaultAttachPolicy
{
    static void attachToActor(AActor& aActor, UActorComponent* aComponent);
    static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket);
};

struct DisableAnimWarningAttachPolicy
{
    static void attachToActor(AActor& aActor, UActorComponent* aComponent);
    static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket);
};

struct BodyVisParticlePolicy
{
    struct AttachPolicy
    {
        static void attachToActor(AActor& aActor, UActorComponent* aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket);
    };
};

struct BodyVisSoundPolicy
{
    struct AttachPolicy
    {
        static void attachToActor(AActor& aActor, UActorComponent* aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket);
    };
};

struct BodyVisSocketPolicy
{
    struct StaticAttachPolicy
    {
        static void attachToActor(AActor& aActor, UActorComponent* aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket);
    };
    struct SkelAttachPolicy
    {
        static void attachToActor(AActor& aActor, UActorComponent* aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket);
    };
    struct SkelAttachShareAnimsPolicy
    {
        static void attachToActor(AActor& aActor, UActorComponent* aComponent);
        static void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket);
    };
};

template <class Policy>
class PolicyAttachHandler final : public AttachHandler
{
public:
    static const AttachHandler& Get()
    {
        static const PolicyAttachHandler handler;
        return handler;
    }
    void attachToActor(AActor& aActor, UActorComponent* aComponent) const override
    {
        Policy::attachToActor(aActor, aComponent);
    }
    void attachToMesh(USkeletalMeshComponent& aMesh, UActorComponent* aComponent, const FName& aSocket) const override
    {
        Policy::attachToMesh(aMesh, aComponent, aSocket);
    }
};
