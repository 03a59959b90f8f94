// Rigid-body actors: static-mesh actors that fall, land, bounce, slide and
// knock into each other, for the props a level script can push over.
//
// The stand-in's physics is small: each rigid body is its mesh's box
// (scaled by the draw scale), moved by gravity and impulses without turning;
// it lands on whatever a line straight down through its middle meets
// (terrain, level geometry, another rigid body below it), bounces a little
// and loses speed to friction while it slides; it pushes a
// rigid body whose box it enters apart along the shallowest axis. Every
// contact is reported to OnRigidBodyCollision with the speed into the
// contact (impact) and along it (slide), as a physics scene reports them.
// A body at rest sleeps until an impulse wakes it. Rigid bodies step in
// their actor's tick, in steps short enough that a slow frame lets nothing
// fall through the ground. Main thread only.
#pragma once

#include "platform/engine/UnSequence.h"
#include "platform/engine/UnStaticMeshActor.h"

class ADynamicSMActor : public AStaticMeshActor
{
    DECLARE_CLASS(ADynamicSMActor, AStaticMeshActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Fractions: the share of the speed into a contact kept as a bounce,
    // and of the sliding speed lost each second on the ground.
    static constexpr float Restitution = 0.3f;
    static constexpr float Friction = 3.0f;
    // Engine units a second: slower than this at rest, a body sleeps.
    static constexpr float SleepSpeed = 5.0f;

    void Tick(float aDeltaSeconds) override;
    // Adds aVelocityChange (engine units a second) and wakes the body.
    void AddImpulse(const FVector& aVelocityChange);
    // A contact of this step: speeds in engine units a second, the contact
    // in world space. The game's rigid-body actor plays its sounds here.
    virtual void OnRigidBodyCollision(float aImpactSpeed, float aSlideSpeed, const FVector& aContact);
    // The box's half extents in the world (the mesh's bounds scaled).
    FVector BoxExtent() const;

    bool bAwake = true;
    // Seconds it has been still (it sleeps after SleepSeconds).
    float StillTime = 0.0f;
    static constexpr float SleepSeconds = 0.5f;

private:
    // One step of aDeltaSeconds: gravity, the ground, the other bodies.
    void simulate(float aDeltaSeconds);
    void collideWithBodies();
    bool mOnGround = false;
};

// Pushes every rigid body within Radius of each "Target" actor away from it
// (and a little up): Strength engine units a second at the centre, falling
// to none at the radius; the output fires when it has pushed.
class USeqAct_RadialImpulse : public USequenceAction
{
    DECLARE_CLASS(USeqAct_RadialImpulse, USequenceAction, CLASS_Intrinsic | CLASS_Transient, Engine)
    void CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap) override;
    // "Radius" and "Strength", engine units.
    bool ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel, FString& aError) override;
    void ExportProperties(FProperties& aOut) const override;
    void Activated(std::int32_t aInputIndex) override;

    float Radius = 500.0f;
    float Strength = 600.0f;
};
