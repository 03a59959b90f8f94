/*
 * Holds two tables that live for the whole session: a snapshot of each region's state, used to
 * tell whether it changed, and the points the service gave for each set, looked up by set id and
 * point id. Remember fills both after a load, NoteCommitted renews only the snapshot, and Reset
 * empties both. IsUnchanged takes a fresh snapshot and compares it with the stored one, so a new
 * field that a commit sends must also be added to the snapshot.
 */
#include "editor/content/PointSetBaseline.h"

#include "editor/content/SpecService.h"
#include "world/ARVSpecActors.h"

#include <map>
#include <tuple>

namespace
{
    // Everything of a region that a commit sends.
    struct FRegionState
    {
        std::uint64_t Id = 0;
        FString Name;
        FVector Location;
        FRotator Rotation;
        FVector Scale;
        float Height = 0.0f;
        float Radius = 0.0f;
        std::vector<std::tuple<FVector, FRotator, FString>> Points;

        // Compares member by member and the points in order, so reordering points counts as a
        // change.
        bool operator==(const FRegionState&) const = default;
    };

    // Keyed by the region actor; the id in the state guards against a reused address.
    std::map<const AARVSpecRegion*, FRegionState> GStates;
    std::map<std::uint64_t, std::map<std::uint64_t, PointSetBaseline::FServicePoint>> GServicePoints;

    FRegionState StateOf(const AARVSpecRegion& aRegion)
    {
        FRegionState state;
        state.Id = aRegion.getSpecId();
        state.Name = aRegion.RegionName.empty() ? aRegion.GetName() : aRegion.RegionName;
        state.Location = aRegion.Location;
        state.Rotation = aRegion.Rotation;
        // The two scales are merged: DrawScale 2 with a DrawScale3D of 1 equals DrawScale 1 with a
        // DrawScale3D of 2.
        state.Scale = aRegion.DrawScale3D * aRegion.DrawScale;
        if (const UARVRegionComponent* component = aRegion.RegionComponent)
        {
            state.Height = component->Height;
            state.Radius = component->Radius;
            for (const FRegionPoint& point : component->Points)
                state.Points.emplace_back(point.Location, point.Rotation, point.PointId);
        }
        return state;
    }
}

namespace PointSetBaseline
{
    void Reset()
    {
        GStates.clear();
        GServicePoints.clear();
    }

    void Remember(const AARVSpecRegion& aRegion, const UnRPC::unrpc__PointSet2& aSet)
    {
        GStates[&aRegion] = StateOf(aRegion);
        std::map<std::uint64_t, FServicePoint>& points = GServicePoints[aSet.id];
        // A set remembered again must not keep points it no longer has.
        points.clear();
        for (const UnRPC::unrpc__PointSetPoint* point : aSet.point)
            if (point != nullptr && point->id != 0)
                points[point->id] = FServicePoint{point->systemid, SpecService::Text(point->annotation)};
    }

    void NoteCommitted(const AARVSpecRegion& aRegion)
    {
        GStates[&aRegion] = StateOf(aRegion);
    }

    bool IsUnchanged(const AARVSpecRegion& aRegion)
    {
        const auto found = GStates.find(&aRegion);
        // A region with no snapshot counts as changed.
        return found != GStates.end() && found->second == StateOf(aRegion);
    }

    const FServicePoint* Find(std::uint64_t aSetId, std::uint64_t aPointId)
    {
        const auto set = GServicePoints.find(aSetId);
        if (set == GServicePoints.end())
            return nullptr;
        const auto point = set->second.find(aPointId);
        // The pointer leads into the table and is valid only until the set is remembered again or
        // Reset runs.
        return point != set->second.end() ? &point->second : nullptr;
    }
}
