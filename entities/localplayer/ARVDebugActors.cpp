#include "entities/localplayer/ARVDebugActors.h"

void AARVLOSActor::setLOS(const FVector& aStart, const FVector& aEnd, bool aClear)
{
    LOSStart = aStart;
    LOSEnd = aEnd;
    bLOSClear = aClear;
    ++LOSCount;
}

UARVSpecDrawComponent* AARVSpecActor::GetDrawComponent()
{
    if (mDrawComponent == nullptr)
    {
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
    const FVector center = sum * (1.0f / static_cast<float>(component->Points.size()));
    Location = center;
    for (UARVSpecDrawComponent::Point& point : component->Points)
        point.Location = point.Location - center;
}

void AARVSpecActor::UpdateDrawing()
{
    ForceUpdateComponents(false, false);
    if (mDrawComponent != nullptr && mDrawComponent->Owner == this)
    {
        DetachComponent(mDrawComponent);
        AttachComponent(mDrawComponent);
        ++mDrawComponent->AttachCount;
    }
}
