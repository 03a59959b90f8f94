#include "editor/scene/SpawnPointFilter.h"

#include "world/ARVSpecActors.h"
#include "world/ARVSpecId.h"

#include <algorithm>
#include <cwctype>

void FSpawnPointFilter::EnterPlacebenchId()
{
    PlacebenchIdFilter = ParseSpecId(PlacebenchIdBox);
}

void FSpawnPointFilter::EnterSystemId()
{
    SystemIdFilter = ParseSpecId(SystemIdBox);
}

std::uint64_t FSpawnPointFilter::FullPointId(const AARVSpecSpawnPoint& aPoint)
{
    if (aPoint.OwningSpawnSet != nullptr && aPoint.OwningSpawnSet->IsA(AARVRegion::StaticClass()))
    {
        const UARVRegionComponent* component = static_cast<AARVRegion*>(aPoint.OwningSpawnSet)->RegionComponent;
        if (component != nullptr && aPoint.PointIndex >= 0 &&
            static_cast<std::size_t>(aPoint.PointIndex) < component->Points.size())
        {
            const FRegionPoint& point = component->Points[static_cast<std::size_t>(aPoint.PointIndex)];
            if (point.AttachedActor == &aPoint && point.getPointId() != 0)
                return point.getPointId();
        }
    }
    return static_cast<std::uint32_t>(aPoint.PointId);
}

bool FSpawnPointFilter::Lists(const AActor& aActor) const
{
    if (!aActor.IsA(AARVSpecSpawnPoint::StaticClass()))
        return true;
    const auto& point = static_cast<const AARVSpecSpawnPoint&>(aActor);
    if (!PlacebenchIdBox.empty() && FullPointId(point) != PlacebenchIdFilter)
        return false;
    if (!SystemIdBox.empty() && static_cast<std::uint32_t>(point.PointSystemId) != SystemIdFilter)
        return false;
    return AnnotationFilter.empty() || ContainsIgnoringCase(point.Annotation, AnnotationFilter);
}

bool ContainsIgnoringCase(const FString& aText, const FString& aPart)
{
    if (aPart.empty())
        return true;
    const auto same = [](wchar_t aA, wchar_t aB) { return std::towlower(aA) == std::towlower(aB); };
    return std::search(aText.begin(), aText.end(), aPart.begin(), aPart.end(), same) != aText.end();
}
