/*
 * Reads typed ids into 64-bit numbers and tests spawn points against them. The id boxes' Enter
 * methods store what ParseFilterId makes of the text; Lists then needs every active filter to
 * agree, taking a point's id from its set through FullPointId where it can.
 */
#include "editor/scene/SpawnPointFilter.h"

#include "world/ARVSpecActors.h"
#include "world/ARVSpecId.h"

#include <algorithm>
#include <cwctype>

namespace
{
    // The service's unsigned id, or the signed 32-bit form the spawn points
    // show ("-5"), taken as the same 32 bits; 0 for anything else.
    std::uint64_t ParseFilterId(const FString& aText)
    {
        if (aText.empty() || (aText[0] != L'-' && aText[0] != L'+'))
            return ParseSpecId(aText);
        const FString digits = aText.substr(1);
        // Only one sign is allowed: "--5" or a lone "-" gives 0 instead of reaching ParseSpecId.
        if (digits.empty() || digits[0] < L'0' || digits[0] > L'9')
            return 0;
        const std::uint64_t magnitude = ParseSpecId(digits);
        if (aText[0] == L'+')
            return magnitude;
        constexpr std::uint64_t MostNegative = 0x80000000ull;
        if (magnitude > MostNegative)
            return 0;
        // Negating in 64 bits and keeping the low 32 turns 5 into 4294967291; the largest
        // magnitude allowed, 2147483648, maps to itself.
        return static_cast<std::uint32_t>(-static_cast<std::int64_t>(magnitude));
    }
}

void FSpawnPointFilter::EnterPlacebenchId()
{
    PlacebenchIdFilter = ParseFilterId(PlacebenchIdBox);
}

void FSpawnPointFilter::EnterSystemId()
{
    SystemIdFilter = ParseFilterId(SystemIdBox);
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
            // The slot must name this very actor, otherwise the index leads to another point's id.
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
    // The cast matches the form ParseFilterId stores, so a system id of -5 is found by typing
    // "-5".
    if (!SystemIdBox.empty() && static_cast<std::uint32_t>(point.PointSystemId) != SystemIdFilter)
        return false;
    return AnnotationFilter.empty() || ContainsIgnoringCase(point.Annotation, AnnotationFilter);
}

bool ContainsIgnoringCase(const FString& aText, const FString& aPart)
{
    // Needed when aText is empty too: std::search would return its begin, which is also its end,
    // and the result would be no match.
    if (aPart.empty())
        return true;
    const auto same = [](wchar_t aA, wchar_t aB) { return std::towlower(aA) == std::towlower(aB); };
    return std::search(aText.begin(), aText.end(), aPart.begin(), aPart.end(), same) != aText.end();
}
