/*
 * Sends point-set deletions and changed regions back to the content service. CommitPointSets first
 * sends the pending deletions, then walks the regions: an existing set is described in a local
 * record, while a new one is first created and the returned record is filled in. Either way the
 * points are rebuilt from the region, with ids and annotations carried over from the baseline, and
 * sent in one commit request. A region that fails is reported and skipped, and the walk goes on.
 * Only a successful commit renews the baseline, so a failed region is tried again next time.
 */
#include "editor/content/SpecService.h"
#include "editor/content/PointSetBaseline.h"

#include "entities/BWCoordinates.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

#include <algorithm>
#include <memory>

using namespace UnRPC;

namespace
{
    // The service stores names of at most 60 characters.
    constexpr std::size_t MaxPointSetName = 60;

    // Takes a point in the service's axes and compares it with a box in another axis order: the
    // box's X with z, its Y with x and its Z with y. The comparisons are strict, so a point
    // exactly on a face counts as outside.
    bool Inside(const FChunkBox& aBox, float aX, float aY, float aZ)
    {
        return aBox.Min.X < aZ && aZ < aBox.Max.X && aBox.Min.Y < aX && aX < aBox.Max.Y && aBox.Min.Z < aY && aY < aBox.Max.Z;
    }

    // A point the designer kept from set aSetId goes back with its id and
    // annotation, and its system id unless its spawn point now says another;
    // a new point, or a second copy of one, goes without (the service numbers it).
    void CarryOver(std::uint64_t aSetId, const FRegionPoint& aEntry, std::vector<std::uint64_t>& aKeptIds,
                   unrpc__PointSetPoint& aPoint, FString& aAnnotation)
    {
        const std::uint64_t pointId = aEntry.getPointId();
        // A new set has id 0 and no baseline, so all its points go out as new ones.
        const PointSetBaseline::FServicePoint* held = aSetId != 0 ? PointSetBaseline::Find(aSetId, pointId) : nullptr;
        // The first entry with an id keeps it. If two entries both carry id 7, the second is sent
        // without id, annotation or system id.
        if (held == nullptr || std::find(aKeptIds.begin(), aKeptIds.end(), pointId) != aKeptIds.end())
            return;
        aKeptIds.push_back(pointId);
        aPoint.id = pointId;
        aAnnotation = held->Annotation;
        const AActor* actor = aEntry.AttachedActor;
        const bool actorLive = actor != nullptr && !actor->IsPendingKill() && actor->IsA(AARVSpecSpawnPoint::StaticClass());
        // The actor holds only the low 32 bits, so the held id is cut the same way for the
        // comparison. On a match, the full 64-bit value is sent.
        if (!actorLive || static_cast<const AARVSpecSpawnPoint*>(actor)->PointSystemId ==
                              static_cast<std::int32_t>(static_cast<std::uint32_t>(held->SystemId)))
            aPoint.systemid = held->SystemId;
    }
}

namespace SpecCommands
{
    // Sends one request per id and carries on after a failure. Returns true when nothing is left
    // to delete, including when nothing was pending.
    bool DeletePendingPointSets(UWorld& aWorld)
    {
        FContentServiceScope scope;
        std::vector<std::uint64_t> failed;
        for (const std::uint64_t id : aWorld.DeletedPointSetIds)
        {
            unrpc__PointSetDeleteResponse response;
            if (GContentServiceProxy.PointSetDelete(id, response) != 0)
            {
                ReportContentServiceFault(true);
                failed.push_back(id);
            }
        }
        // Only what failed is sent again: a deleted set is gone.
        aWorld.DeletedPointSetIds = failed;
        return failed.empty();
    }

    // Returns true only if no region had to be refused, held back or given up. Regions without a
    // component, unchanged ones and read-only ones are passed over and do not count as failures.
    bool CommitPointSets(UWorld& aWorld)
    {
        // Ids whose deletion fails stay queued in the world.
        DeletePendingPointSets(aWorld);
        FContentServiceScope scope;
        const FChunkBox box = GetLoadedChunkBounds(aWorld);
        FString worldName = GetBaseMapName(aWorld);
        // Ids met in this walk: a later region with one of them is a copy.
        std::vector<std::uint64_t> seen;
        bool allCommitted = true;
        for (AARVSpecRegion* region : SpecService::Regions(aWorld))
        {
            UARVRegionComponent* component = region->RegionComponent;
            if (component == nullptr)
                continue;
            FString name = region->RegionName.empty() ? region->GetName() : region->RegionName;
            const std::string nameText = appToUTF8(name);
            std::uint64_t id = region->getSpecId();
            if (id != 0 && std::find(seen.begin(), seen.end(), id) != seen.end())
            {
                // The first region met keeps the id. Clearing it on the copy sends the copy down
                // the create path and keeps its points from taking over the original's ids.
                region->setSpecId(0);
                id = 0;
            }
            if (id != 0)
                seen.push_back(id);
            // This check comes before the unchanged test, so that even an untouched cut-off set
            // makes the result false.
            if (id != 0 && IsCutOffSet(id))
            {
                debugf("Editor", "Point set %s was loaded cut off: not committed", nameText.c_str());
                allCommitted = false;
                continue;
            }
            // A set this user may not change, or one as it was loaded, is left as the service holds it.
            if (id != 0 && (!region->bEditable || PointSetBaseline::IsUnchanged(*region)))
                continue;
            // A name of exactly 60 characters passes; 61 is refused. The check runs before the
            // create request, so a refused name leaves no new set at the service.
            if (name.size() > MaxPointSetName)
            {
                ShowContentServiceMessage("PointSet name " + nameText + " is over 60 characters. Please rename.");
                allCommitted = false;
                continue;
            }
            // These are locals because the record holds pointers to them, so they must outlive the
            // requests below. A component height of 250 is sent as 2.5.
            float height = component->Height * 0.01f;
            float radius = component->Radius * 0.01f;
            FString shape = region->getRegionType();
            FString type = region->getSetType();
            unrpc__PointSet2 own;
            unrpc__PointSet2* record = &own;
            if (id != 0)
            {
                own.name = name.data();
                own.worldName = worldName.data();
                // A null pointer tells that this kind of region has no height; the radius works
                // the same way.
                own.height = region->hasHeight() ? &height : nullptr;
                own.radius = region->hasRadius() ? &radius : nullptr;
                own.shape = shape.data();
                own.type = type.data();
                own.id = id;
                own.readOnly = false;
            }
            else
            {
                unrpc__PointSetCreateData2 data;
                data.height = region->hasHeight() ? &height : nullptr;
                data.radius = region->hasRadius() ? &radius : nullptr;
                data.shape = shape.data();
                unrpc__PointSetCreate2Response response;
                const int status = GContentServiceProxy.PointSetCreate2(name.data(), type.data(), worldName.data(), &data, response);
                // A cut-off answer may still carry the new set, so it is judged by the check for a
                // set with an id below.
                if (status != 0 && status != CutOffStatus)
                {
                    ReportContentServiceFault(false);
                    debugf("Editor", "Point set %s was not created (status %d)", nameText.c_str(), status);
                    allCommitted = false;
                    continue;
                }
                if (response.pointSet2 == nullptr || response.pointSet2->id == 0)
                {
                    debugf("Editor", "Point set %s: the service gave no new set", nameText.c_str());
                    allCommitted = false;
                    continue;
                }
                record = response.pointSet2;
            }
            // The points this walk adds are its own; the record may be the service's.
            std::vector<std::unique_ptr<unrpc__PointSetPoint>> points;
            std::vector<std::unique_ptr<unrpc__Point3D>> vectors;
            std::vector<std::unique_ptr<FString>> annotations;
            std::vector<std::uint64_t> keptIds;
            // The record's own points are set aside and put back on each path after this one,
            // because the points added below are freed at the end of this pass and the record must
            // not keep pointers to them.
            const std::vector<unrpc__PointSetPoint*> decoded = record->point;
            record->point.clear();
            // Turns the region's local offsets back into world positions, including any move, turn
            // or scale the designer gave the region.
            const FMatrix toWorld = region->PointsToWorld();
            std::size_t outside = 0;
            for (const FRegionPoint& entry : component->Points)
            {
                auto point = std::make_unique<unrpc__PointSetPoint>();
                auto location = std::make_unique<unrpc__Point3D>();
                auto orientation = std::make_unique<unrpc__Point3D>();
                // The service requires the element; no annotation is an empty one.
                auto annotation = std::make_unique<FString>();
                CarryOver(id, entry, keptIds, *point, *annotation);
                const FVector world = toWorld.TransformPosition(entry.Location);
                SpecService::ToService(world, location->x, location->y, location->z);
                EngineRotationToServer(entry.Rotation.Pitch, entry.Rotation.Yaw, entry.Rotation.Roll, orientation->z,
                                       orientation->y, orientation->x);
                if (!Inside(box, location->x, location->y, location->z))
                    ++outside;
                point->location = location.get();
                point->orientation = orientation.get();
                point->annotation = annotation->data();
                annotations.push_back(std::move(annotation));
                // The record gets plain pointers; the vectors above own the objects until the
                // request is done. Moving the owners into the vectors does not move the objects
                // themselves.
                record->point.push_back(point.get());
                points.push_back(std::move(point));
                vectors.push_back(std::move(location));
                vectors.push_back(std::move(orientation));
            }
            // Refused only when no point lies inside the box: with four points, three outside
            // still go through, four do not. A region without points is refused as well.
            if (points.empty() || outside == points.size())
            {
                ShowContentServiceMessage("PointSet " + nameText + " is outside of chunk bounds and cannot be saved");
                record->point = decoded;
                allCommitted = false;
                continue;
            }
            unrpc__PointSetCommit2Response response;
            const int status = GContentServiceProxy.PointSetCommit2(record, response);
            const std::uint64_t recordId = record->id;
            const bool readOnly = record->readOnly;
            record->point = decoded;
            // Unlike the create request, a cut-off answer counts as a failure here.
            if (status != 0)
            {
                ReportContentServiceFault(true);
                debugf("Editor", "Point set %s was not committed (status %d)", nameText.c_str(), status);
                allCommitted = false;
                continue;
            }
            // The region takes the id only once its points are stored, so a new region whose
            // commit failed still has id 0.
            region->setSpecId(recordId);
            region->SetEditable(!readOnly);
            // Registers a newly created id too, so that a later region carrying it is treated as a
            // copy. For an existing set this is a harmless repeat.
            seen.push_back(recordId);
            // Must follow setSpecId, because the id is part of the compared state; in the reverse
            // order a new set would look changed at the next commit.
            PointSetBaseline::NoteCommitted(*region);
        }
        return allCommitted;
    }

    // Only success or failure is passed on; the answer's content is dropped.
    bool BrowsePointSet(std::uint64_t aId)
    {
        FContentServiceScope scope;
        unrpc__PointSetBrowseResponse response;
        return GContentServiceProxy.PointSetBrowse(aId, response) == 0;
    }
}
