/*
 * Moves box-shaped props through gravity, ground contact and sideways shoves, and lets a level
 * script throw them outward from chosen actors. Tick cuts a frame into steps; each step integrates
 * velocity, settles the box on what the downward trace met, then resolves overlaps with other
 * bodies. The bAwake flag gates the stepping: a body that stays slow on the ground clears it, and
 * an impulse or a knock from another body sets it again. The script action only changes velocities
 * through AddImpulse, so the movement itself follows in the bodies' own ticks.
 */
#include "platform/engine/UnRigidBody.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <cmath>

FVector ADynamicSMActor::BoxExtent() const
{
    const FVector scale = DrawScale3D * DrawScale;
    // Without a mesh or valid bounds the body still needs a size, so it counts as a cube of 100
    // units a side before scaling.
    if (StaticMeshComponent == nullptr || StaticMeshComponent->StaticMesh == nullptr ||
        !StaticMeshComponent->StaticMesh->Bounds.IsValid)
        return scale * 50.0f;
    const FVector extent = StaticMeshComponent->StaticMesh->Bounds.GetExtent();
    return {extent.X * scale.X, extent.Y * scale.Y, extent.Z * scale.Z};
}

void ADynamicSMActor::AddImpulse(const FVector& aVelocityChange)
{
    // Clearing StillTime along with waking matters: a body that slept holds at least SleepSeconds
    // there, and a fresh count gives it the full delay before it can sleep again.
    Velocity += aVelocityChange;
    mOnGround = false;
    bAwake = true;
    StillTime = 0.0f;
}

void ADynamicSMActor::OnRigidBodyCollision(float, float, const FVector&) {}

void ADynamicSMActor::Tick(float aDeltaSeconds)
{
    Super::Tick(aDeltaSeconds);
    // Steps of at most MaxStepSeconds, so a slow frame moves a falling box
    // less than its own height a step and it cannot pass through the
    // ground; past MaxSteps a step grows instead (a frame of seconds).
    constexpr float MaxStepSeconds = 1.0f / 60.0f;
    constexpr int MaxSteps = 16;
    if (aDeltaSeconds <= 0.0f)
        return;
    // Rounding up keeps each step within the limit: 0.025 s is 1.5 limits, so it runs as two steps
    // of 0.0125 s. A frame of 1 s is held to 16 steps of 0.0625 s.
    const int steps = std::clamp(static_cast<int>(std::ceil(aDeltaSeconds / MaxStepSeconds)), 1, MaxSteps);
    const float step = aDeltaSeconds / static_cast<float>(steps);
    // The flag is tested before each step because simulate can put the body to sleep partway
    // through a frame.
    for (int index = 0; index < steps && bAwake; ++index)
        simulate(step);
}

void ADynamicSMActor::simulate(float aDeltaSeconds)
{
    UWorld* world = GetWorld();
    if (world == nullptr)
        return;
    const FVector extent = BoxExtent();
    // The mesh's box stands on the actor's location: the mesh's bounds give
    // its middle.
    const FVector centreOffset = StaticMeshComponent != nullptr && StaticMeshComponent->StaticMesh != nullptr &&
                                         StaticMeshComponent->StaticMesh->Bounds.IsValid
                                     ? StaticMeshComponent->StaticMesh->Bounds.GetCenter() * DrawScale
                                     : FVector(0.0f, 0.0f, extent.Z);
    // Velocity is updated before the location, so the move already includes this step's gravity.
    // The ground test below then works on the moved box.
    Velocity.Z += world->GetGravityZ() * aDeltaSeconds;
    Location += Velocity * aDeltaSeconds;

    // The ground: a line straight down through the middle, from the top to
    // just past the bottom.
    const FVector middle = Location + centreOffset;
    const float bottom = middle.Z - extent.Z;
    FCheckResult hit;
    const bool grounded = world->LineTrace(hit, this, middle - FVector(0.0f, 0.0f, extent.Z + 1.0f),
                                           middle + FVector(0.0f, 0.0f, extent.Z), TRACE_Terrain | TRACE_LevelGeometry);
    mOnGround = false;
    // The trace reaches 1 unit below the box, but only ground at most 0.5 below its bottom counts
    // as contact. The correction therefore lifts a sunken box by any depth and lowers a hovering
    // one by half a unit at most.
    if (grounded && hit.Location.Z >= bottom - 0.5f)
    {
        mOnGround = true;
        Location.Z += hit.Location.Z - bottom;
        // Only downward speed counts as impact; a body moving up reports 0.
        const float into = std::max(0.0f, -Velocity.Z);
        const float slide = std::sqrt(Velocity.X * Velocity.X + Velocity.Y * Velocity.Y);
        // Reported after the box is set on the ground but before bounce and friction, so an
        // override still sees the arrival velocity. The vertical speed is overwritten right after
        // the call.
        OnRigidBodyCollision(into, slide, {middle.X, middle.Y, hit.Location.Z});
        // Small bounces are cut to zero so that the body can come to rest. The threshold is 20:
        // landing at 100 leaves a bounce of 30, while landing at 60 would leave 18 and stops dead.
        Velocity.Z = into * Restitution > SleepSpeed * 4.0f ? into * Restitution : 0.0f;
        // At 1/60 s a step keeps 0.95 of the sliding speed. The floor at 0 stops a long step from
        // reversing the slide.
        const float keep = std::max(0.0f, 1.0f - Friction * aDeltaSeconds);
        Velocity.X *= keep;
        Velocity.Y *= keep;
    }
    collideWithBodies();
    // Evaluated after the body contacts, since those can change the velocity. A single step in the
    // air or at SleepSpeed or faster restarts the count.
    StillTime = mOnGround && Velocity.Size() < SleepSpeed ? StillTime + aDeltaSeconds : 0.0f;
    if (StillTime >= SleepSeconds)
    {
        bAwake = false;
        Velocity = FVector();
    }
}

void ADynamicSMActor::collideWithBodies()
{
    ULevel* level = GetLevel();
    if (level == nullptr)
        return;
    const FVector extent = BoxExtent();
    for (AActor* actor : level->GetActors())
    {
        if (actor == this || actor == nullptr || actor->IsPendingKill() || !actor->IsA(ADynamicSMActor::StaticClass()))
            continue;
        auto* other = static_cast<ADynamicSMActor*>(actor);
        const FVector otherExtent = other->BoxExtent();
        const FVector apart = Location - other->Location;
        // Boxes overlap on an axis when their centres are closer than the sum of the half extents.
        // With half extents of 50 and centres 90 apart in X, the overlap there is 10. All three
        // must be positive for a contact.
        const FVector overlap(extent.X + otherExtent.X - std::fabs(apart.X), extent.Y + otherExtent.Y - std::fabs(apart.Y),
                              extent.Z + otherExtent.Z - std::fabs(apart.Z));
        if (overlap.X <= 0.0f || overlap.Y <= 0.0f || overlap.Z <= 0.0f)
            continue;
        // Standing on it is the ground's business; sideways, push apart
        // along the shallower horizontal axis and share the speed there.
        if (overlap.Z < std::min(overlap.X, overlap.Y))
            continue;
        const bool alongX = overlap.X < overlap.Y;
        // Points from the other body towards this one along the chosen axis; exactly aligned
        // centres count as positive, so there is always a direction to push.
        const float sign = (alongX ? apart.X : apart.Y) >= 0.0f ? 1.0f : -1.0f;
        float& mine = alongX ? Velocity.X : Velocity.Y;
        float& theirs = alongX ? other->Velocity.X : other->Velocity.Y;
        // Positive when the two approach. The overlap is removed even when they do not, by moving
        // this body alone, but then no speed is shared and nothing is reported.
        const float closing = (theirs - mine) * sign;
        if (alongX)
            Location.X += sign * overlap.X;
        else
            Location.Y += sign * overlap.Y;
        if (closing <= 0.0f)
            continue;
        // Both leave with the mean speed, as in an inelastic hit between equal masses: -60 against
        // a body at rest gives -30 to each. The other one must be woken, or its tick would never
        // apply its share.
        const float shared = (mine + theirs) * 0.5f;
        mine = shared;
        theirs = shared;
        other->bAwake = true;
        other->StillTime = 0.0f;
        const FVector contact = (Location + other->Location) * 0.5f;
        OnRigidBodyCollision(closing, 0.0f, contact);
        other->OnRigidBodyCollision(closing, 0.0f, contact);
    }
}

void USeqAct_RadialImpulse::CopyFrom(const USequenceObject& aOther, const FCopyMap& aMap)
{
    Super::CopyFrom(aOther, aMap);
    // The cast is unchecked, so aOther must be an object of this class.
    const auto& other = static_cast<const USeqAct_RadialImpulse&>(aOther);
    Radius = other.Radius;
    Strength = other.Strength;
}

bool USeqAct_RadialImpulse::ImportProperty(const FString& aKey, const FString& aValue, const ULevel& aLevel,
                                           FString& aError)
{
    // Picks the member the key names; other keys go to the base class. The member is written only
    // after the value has parsed and passed the sign check, so a refused value leaves the old one
    // in place.
    float* field = aKey == L"Radius" ? &Radius : aKey == L"Strength" ? &Strength : nullptr;
    if (field == nullptr)
        return Super::ImportProperty(aKey, aValue, aLevel, aError);
    float value = 0.0f;
    if (!SequenceValue::Float(aKey, aValue, value, aError))
        return false;
    if (value < 0.0f)
        return SequenceValue::Refuse(aKey, aValue, aError, L"not negative");
    *field = value;
    return true;
}

void USeqAct_RadialImpulse::ExportProperties(FProperties& aOut) const
{
    Super::ExportProperties(aOut);
    aOut.emplace_back(L"Radius", SequenceValue::Number(Radius));
    aOut.emplace_back(L"Strength", SequenceValue::Number(Strength));
}

void USeqAct_RadialImpulse::Activated(std::int32_t aInputIndex)
{
    // Up by a third of the push: a box knocked sideways also leaves the ground.
    constexpr float Lift = 1.0f / 3.0f;
    const std::vector<AActor*> centres = GetLinkedObjects<AActor>(L"Target");
    for (const AActor* centre : centres)
    {
        ULevel* level = centre->GetLevel();
        // A radius of zero has nothing to push, and skipping it also keeps the division by Radius
        // below valid.
        if (level == nullptr || Radius <= 0.0f)
            continue;
        for (AActor* actor : level->GetActors())
        {
            if (actor == nullptr || actor->IsPendingKill() || !actor->IsA(ADynamicSMActor::StaticClass()))
                continue;
            FVector away = actor->Location - centre->Location;
            // Range is measured horizontally, so a body far above or below the centre is pushed as
            // strongly as one level with it.
            away.Z = 0.0f;
            const float distance = away.Size();
            if (distance >= Radius)
                continue;
            // With the defaults, a body 250 units away gets a share of 0.5: 300 units a second
            // outward and 100 up. A body in range of several centres receives each push in turn.
            const float share = 1.0f - distance / Radius;
            // Within one unit of the centre the direction is ill-defined, so the push goes along
            // +X. This includes a centre that is itself a rigid body.
            const FVector direction = distance > 1.0f ? away * (1.0f / distance) : FVector(1.0f, 0.0f, 0.0f);
            const FVector push = (direction + FVector(0.0f, 0.0f, Lift)) * (Strength * share);
            static_cast<ADynamicSMActor*>(actor)->AddImpulse(push);
        }
    }
    Super::Activated(aInputIndex);
}
