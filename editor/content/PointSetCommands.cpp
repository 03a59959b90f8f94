/*
 * Loads the point sets of the map's request box from the content service and builds a region actor
 * for each one that is complete and acceptably named. LoadPointSets clears the session state,
 * sends the request, filters the answer and hands each set to LoadPointSet, which centres the
 * points on the region, spawns point actors for spawn sets and finally records the baseline that a
 * later commit compares against. Sets from a truncated answer are also noted by id, and the commit
 * asks IsCutOffSet before it sends anything.
 */
#include "editor/content/SpecService.h"
#include "editor/content/PointSetBaseline.h"

#include "entities/BWCoordinates.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVPointTextComponent.h"
#include "world/ARVSpecActors.h"
#include "world/ARVSpecId.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

using namespace UnRPC;

namespace
{
    // Engine units a point's label stands above it.
    constexpr float LabelHeight = 100.0f;

    // Point sets a cut-off load decoded: their points may be missing, so
    // they are not committed until the next load.
    std::set<std::uint64_t> GCutOffSets;

    // Builds the actor and optional label for one service point and ties them to entry aIndex of
    // the region's points. The region must already have its final Location and one entry per
    // service point, in the same order.
    void AddSpawnSetPoint(UWorld& aWorld, AARVSpecRegion& aRegion, const unrpc__PointSet2& aSet,
                          const unrpc__PointSetPoint& aPoint, std::size_t aIndex)
    {
        // Only the low 32 bits are kept, as a signed number: id 4294967301 becomes 5, and
        // 4294967295 becomes -1.
        const auto lowId = static_cast<std::int32_t>(static_cast<std::uint32_t>(aPoint.id));
        wchar_t name[32];
        std::swprintf(name, sizeof(name) / sizeof(name[0]), L"SpawnPoint_%i", lowId);
        const FVector location = SpecService::ToEngine(aPoint.location->x, aPoint.location->y, aPoint.location->z);
        // Orientation is passed as z, y, x; the commit writes its angles back in the same order,
        // so the two calls must change together.
        const FRotator rotation = ServerToEngineRotation(aPoint.orientation->z, aPoint.orientation->y, aPoint.orientation->x);
        AActor* spawned = aWorld.SpawnActor(AARVSpecSpawnPoint::StaticClass(),
                                            SpecService::FreeObjectName(name, aWorld.GetPersistentLevel()), location, rotation);
        // Without an actor the region still keeps the point's entry, and a commit then takes the
        // system id from the baseline.
        if (spawned == nullptr || !spawned->IsA(AARVSpecSpawnPoint::StaticClass()))
            return;
        auto* point = static_cast<AARVSpecSpawnPoint*>(spawned);
        point->SpawnSetName = SpecService::Text(aSet.name);
        point->PointId = lowId;
        // The commit cuts the service's system id down the same way before comparing it with this
        // field.
        point->PointSystemId = static_cast<std::int32_t>(static_cast<std::uint32_t>(aPoint.systemid));
        // The point's low 32 bits as a signed number, as the set's points are numbered.
        point->SpecId = std::to_wstring(lowId);
        point->SetHidden(true);
        point->PointIndex = static_cast<std::int32_t>(aIndex);
        point->OwningSpawnSet = &aRegion;
        point->SpawnSetId = aSet.id;
        point->Annotation = SpecService::Text(aPoint.annotation);
        if (!point->Annotation.empty())
        {
            auto* label = ConstructObject<UARVPointTextComponent>(UARVPointTextComponent::StaticClass(), &aRegion);
            label->setText(L"", point->Annotation);
            // The label is placed relative to the region: with the region at x 1000, a point at x
            // 1300 gets a label at x 300, raised by LabelHeight.
            label->SetTranslation(location - aRegion.Location + FVector(0.0f, 0.0f, LabelHeight));
            label->PointNumber = lowId;
            aRegion.AttachComponent(label);
        }
        FRegionPoint& regionPoint = aRegion.GetRegionComponent()->Points[aIndex];
        regionPoint.AttachedActor = point;
        // The region's entry keeps the full 64-bit id, unlike the actor, because the commit looks
        // points up by it.
        regionPoint.PointId = FormatSpecId(aPoint.id);
    }

    // Expects a set that passed IsWhole, since locations and orientations are read without a
    // check. A set whose shape and type match no region class is left out silently.
    void LoadPointSet(UWorld& aWorld, const unrpc__PointSet2& aSet)
    {
        UClass* regionClass = AARVRegion::ClassForTypes(SpecService::Text(aSet.shape), SpecService::Text(aSet.type));
        if (regionClass == nullptr)
            return;
        AActor* spawned = aWorld.SpawnActor(regionClass);
        if (spawned == nullptr || !spawned->IsA(AARVSpecRegion::StaticClass()))
            return;
        auto* region = static_cast<AARVSpecRegion*>(spawned);
        UARVRegionComponent* component = region->GetRegionComponent();
        region->RegionName = SpecService::Text(aSet.name);
        region->setSpecId(aSet.id);
        // A missing radius or height leaves the component's own value in place. The factor of 100
        // is undone by 0.01 in the commit.
        if (aSet.radius != nullptr)
            component->Radius = *aSet.radius * 100.0f;
        if (aSet.height != nullptr)
            component->Height = *aSet.height * 100.0f;
        region->SetEditable(!aSet.readOnly);
        component->Points.clear();
        FVector sum;
        for (const unrpc__PointSetPoint* point : aSet.point)
        {
            FRegionPoint entry;
            entry.Location = SpecService::ToEngine(point->location->x, point->location->y, point->location->z);
            entry.Rotation = ServerToEngineRotation(point->orientation->z, point->orientation->y, point->orientation->x);
            // Every point keeps its service id, so that a save sends the points the designer kept as they were.
            if (point->id != 0)
                entry.PointId = FormatSpecId(point->id);
            sum = sum + entry.Location;
            component->Points.push_back(entry);
        }
        if (!component->Points.empty())
        {
            // The region sits at the mean of its points, and the points become offsets from it: x
            // values 100 and 300 give a centre of 200 and offsets of -100 and 100. The check for
            // an empty set avoids a division by zero.
            const FVector centre = sum * (1.0f / static_cast<float>(component->Points.size()));
            region->Location = centre;
            for (FRegionPoint& entry : component->Points)
                entry.Location = entry.Location - centre;
        }
        if (region->IsA(AARVSpecBoxRegion::StaticClass()) && component->Points.size() >= 2)
        {
            const FVector d = component->Points[0].Location - component->Points[1].Location;
            // The direction from the second point to the first becomes the box's yaw. A difference
            // of (0, 100) is 90 degrees, which gives a yaw of roughly 16384; the fraction is cut
            // off.
            const double degrees = std::atan2(d.Y, d.X) * 180.0 * 0.3183098861837907;
            region->Rotation = FRotator{0, static_cast<std::int32_t>(degrees * 182.04444444444445), 0};
            // The region now carries the yaw, so it is taken out of the offsets; otherwise the
            // points would be turned twice when brought back to world space.
            const FQuat inverse = FQuat(region->Rotation).Inverse();
            for (FRegionPoint& entry : component->Points)
                entry.Location = inverse.RotateVector(entry.Location);
        }
        else if (SpecService::Text(aSet.type) == L"SpawnSet")
        {
            // Spawn point actors are made only when the box case above was not taken. This loop
            // runs after centring, because the labels need the region's final Location.
            for (std::size_t i = 0; i < aSet.point.size(); ++i)
                AddSpawnSetPoint(aWorld, *region, aSet, *aSet.point[i], i);
        }
        const FName name = SpecService::FreeObjectName(region->RegionName, region->GetOuter());
        // When no free name is found, the region keeps the one it was spawned with.
        if (name != NAME_None)
            region->Rename(name);
        region->PostEditChangeProperty();
        region->ForceUpdateComponents(false, false);
        // This comes last, so that the snapshot holds the final name, centre, rotation and
        // offsets. Taken earlier, it would make a freshly loaded region look edited.
        PointSetBaseline::Remember(*region, aSet);
    }

    // Every point decoded with its location and orientation.
    bool IsWhole(const unrpc__PointSet2& aSet)
    {
        return std::all_of(aSet.point.begin(), aSet.point.end(), [](const unrpc__PointSetPoint* aPoint) {
            return aPoint != nullptr && aPoint->location != nullptr && aPoint->orientation != nullptr;
        });
    }
}

namespace SpecCommands
{
    // Clears the cut-off ids and the baseline together, since both describe the same load.
    void ResetSession()
    {
        GCutOffSets.clear();
        PointSetBaseline::Reset();
    }

    bool IsCutOffSet(std::uint64_t aId)
    {
        return GCutOffSets.count(aId) != 0;
    }

    // Returns false only when the request itself fails. Dropped sets and a cut-off answer still
    // return true.
    bool LoadPointSets(UWorld& aWorld)
    {
        FContentServiceScope scope;
        // The old state goes before the request, so even a failed load leaves no baseline behind.
        ResetSession();
        unrpc__Point3D mins;
        unrpc__Point3D maxs;
        SpecService::RequestBox(aWorld, mins, maxs);
        FString worldName = GetBaseMapName(aWorld);
        unrpc__PointSetGet2Response response;
        const int status = GContentServiceProxy.PointSetGet2(worldName.data(), &mins, &maxs, response);
        // A cut-off answer is accepted here, because the sets decoded before the cut can still be
        // shown.
        if (status != 0 && status != CutOffStatus)
        {
            ReportContentServiceFault(true);
            return false;
        }
        if (response.pointSets != nullptr)
        {
            for (const unrpc__PointSet2* set : response.pointSets->pointSet2)
            {
                // One incomplete point drops the whole set, since showing it in part would let a
                // save write it back without that point.
                if (set == nullptr || !IsWhole(*set))
                    continue;
                if (const char* problem = SpecService::NameProblem(set->name))
                {
                    debugf("Warning", "Content service: point set %llu dropped: its name is not taken (%s)",
                           static_cast<unsigned long long>(set->id), problem);
                    continue;
                }
                // Every set of a cut-off answer is marked, even one that looks whole, because
                // points missing from its end cannot be noticed.
                if (status == CutOffStatus)
                    GCutOffSets.insert(set->id);
                LoadPointSet(aWorld, *set);
            }
        }
        if (status == CutOffStatus)
            appMsgf("%s", "The content service's point-set answer was cut off: the point sets it gave are shown, "
                          "and they will not be saved until the map is opened again.");
        return true;
    }
}
