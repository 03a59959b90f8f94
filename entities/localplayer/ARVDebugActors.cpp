/*
 * Debug drawings are kept as plain state that an attached component presents. A line-of-sight
 * result goes from setLOS into the actor's fields, and its component reads them back through Owner
 * whenever lines or bounds are asked for, so it holds no copy. The point-list actors work the
 * other way round: their data lives in the component, which is made on first use, centred on
 * request and attached again by UpdateDrawing.
 */
#include "entities/localplayer/ARVDebugActors.h"

#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>
#include <iterator>

// The end is kept relative to the start: a line from X 100 to X 400 puts the actor at 100 with an
// offset of 300. Later results reuse the component and change only the fields.
void AARVLOSActor::setLOS(const FVector& aStart, const FVector& aEnd, bool aClear)
{
    Location = aStart;
    LOSOffset = aEnd - aStart;
    bLOSClear = aClear;
    ++LOSCount;
    if (LOSComponent == nullptr)
    {
        LOSComponent = ConstructObject<UARVLOSRenderingComponent>(UARVLOSRenderingComponent::StaticClass(), this);
        AttachComponent(LOSComponent);
    }
    // Comes last, since the component reads the line from the actor's fields.
    ForceUpdateComponents(false, false);
}

void AARVLOSActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, LOSComponent);
}

namespace
{
    // The cast is valid only after the IsA test. Without an owner of that class the result is
    // null, and the callers then report no line and empty bounds.
    const AARVLOSActor* LOSOwner(const UActorComponent& aComponent)
    {
        const AActor* owner = aComponent.Owner;
        return owner != nullptr && owner->IsA(AARVLOSActor::StaticClass()) ? static_cast<const AARVLOSActor*>(owner)
                                                                          : nullptr;
    }
}

UARVLOSRenderingComponent::FBounds UARVLOSRenderingComponent::UpdateBounds() const
{
    FBounds bounds;
    const AARVLOSActor* owner = LOSOwner(*this);
    if (owner == nullptr)
        return bounds;
    // Both drawn ends: the start and location + offset (not the offset
    // itself, which would cull a line far from the origin).
    const FVector start = owner->Location;
    const FVector end = owner->Location + owner->LOSOffset;
    const FVector margin(BoundsMargin, BoundsMargin, BoundsMargin);
    // Taken per axis because the line may run in any direction: X from 10 to -20 gives -25 to 15
    // with the margin.
    bounds.Min = FVector(std::min(start.X, end.X), std::min(start.Y, end.Y), std::min(start.Z, end.Z)) - margin;
    bounds.Max = FVector(std::max(start.X, end.X), std::max(start.Y, end.Y), std::max(start.Z, end.Z)) + margin;
    bounds.Origin = (bounds.Min + bounds.Max) * 0.5f;
    // Half the box's diagonal, so the sphere encloses the corners too; a line of length zero gets
    // about 8.66.
    bounds.SphereRadius = (bounds.Max - bounds.Origin).Size();
    return bounds;
}

std::vector<UARVLOSRenderingComponent::FLine> UARVLOSRenderingComponent::CreateSceneProxy() const
{
    std::vector<FLine> lines;
    const AARVLOSActor* owner = LOSOwner(*this);
    if (owner == nullptr)
        return lines;
    FLine line;
    line.Start = owner->Location;
    line.End = owner->Location + owner->LOSOffset;
    const std::uint8_t clear[4] = {0, 255, 0, 255};
    const std::uint8_t blocked[4] = {255, 0, 0, 255};
    // Both conditions must pick the same array, or the copy would run from one array to the end of
    // another.
    std::copy(std::begin(owner->bLOSClear ? clear : blocked), std::end(owner->bLOSClear ? clear : blocked), line.Color);
    lines.push_back(line);
    return lines;
}

void UARVLOSRenderingComponent::GetDynamicLines(std::vector<FWorldLine>& aLines) const
{
    for (const FLine& line : CreateSceneProxy())
        aLines.push_back({line.Start, line.End,
                          FLinearColor{line.Color[0] / 255.0f, line.Color[1] / 255.0f, line.Color[2] / 255.0f,
                                       line.Color[3] / 255.0f}});
}

bool UARVLOSRenderingComponent::GetDynamicLineBounds(FBox& aBounds) const
{
    if (LOSOwner(*this) == nullptr)
        return false;
    const FBounds bounds = UpdateBounds();
    aBounds = FBox{bounds.Min, bounds.Max, true};
    return true;
}

UARVSpecDrawComponent* AARVSpecActor::GetDrawComponent()
{
    if (mDrawComponent == nullptr)
    {
        // A failed construction leaves the member null, so the next call tries again.
        mDrawComponent = ConstructObject<UARVSpecDrawComponent>(UARVSpecDrawComponent::StaticClass(), this);
        if (mDrawComponent == nullptr)
            return nullptr;
        AttachComponent(mDrawComponent);
        ++mDrawComponent->AttachCount;
    }
    return mDrawComponent;
}

void AARVSpecActor::CenterOnPoints()
{
    UARVSpecDrawComponent* component = GetDrawComponent();
    if (component == nullptr || component->Points.empty())
        return;
    FVector sum;
    for (const UARVSpecDrawComponent::Point& point : component->Points)
        sum += point.Location;
    // The points must still be in world coordinates. Points at X 0 and 10 put the actor at 5 and
    // become -5 and 5; a second call on them would average to 0 and move the actor to the origin.
    const FVector center = sum * (1.0f / static_cast<float>(component->Points.size()));
    Location = center;
    for (UARVSpecDrawComponent::Point& point : component->Points)
        point.Location = point.Location - center;
}

void AARVSpecActor::UpdateDrawing()
{
    ForceUpdateComponents(false, false);
    // Uses the member and not GetDrawComponent, so an update never creates the component, and one
    // that is not attached here is left alone.
    if (mDrawComponent != nullptr && mDrawComponent->Owner == this)
    {
        DetachComponent(mDrawComponent);
        AttachComponent(mDrawComponent);
        ++mDrawComponent->AttachCount;
    }
}
