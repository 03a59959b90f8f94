// Actor components: the parts an actor is drawn and collided with. Only what
// the game's code touches exists here: the owner link, the placement relative
// to the owner, the collision cylinder and the two mesh kinds.
//
// Components are engine objects made with ConstructObject (usually inside
// their actor); AActor::AttachComponent links one to its actor, which keeps
// it alive for the collector from then on. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnObject.h"

class AActor;

class UActorComponent : public UObject
{
    DECLARE_CLASS(UActorComponent, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The actor it is attached to; null while detached. Set by the actor.
    AActor* Owner = nullptr;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class UPrimitiveComponent : public UActorComponent
{
    DECLARE_CLASS(UPrimitiveComponent, UActorComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Relative to the owner: engine units and engine rotation units.
    FVector Translation;
    FRotator Rotation;
};

// The collision shape of pawns: an upright cylinder around the actor's
// location. CollisionHeight is half the cylinder's height.
class UCylinderComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UCylinderComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    float CollisionRadius = 0.0f;
    float CollisionHeight = 0.0f;
};

class UStaticMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UStaticMeshComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)
};

class USkeletalMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(USkeletalMeshComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Engine)
};
