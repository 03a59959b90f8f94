#include "editor/content/SpecService.h"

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

    bool Inside(const FChunkBox& aBox, float aX, float aY, float aZ)
    {
        return aBox.Min.X < aZ && aZ < aBox.Max.X && aBox.Min.Y < aX && aX < aBox.Max.Y && aBox.Min.Z < aY && aY < aBox.Max.Z;
    }
}

namespace SpecCommands
{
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

    bool CommitPointSets(UWorld& aWorld)
    {
        DeletePendingPointSets(aWorld);
        FContentServiceScope scope;
        const FChunkBox box = GetLoadedChunkBounds(aWorld);
        FString worldName = GetBaseMapName(aWorld);
        std::vector<std::uint64_t> committed;
        bool allCommitted = true;
        for (AARVSpecRegion* region : SpecService::Regions(aWorld))
        {
            UARVRegionComponent* component = region->RegionComponent;
            if (component == nullptr)
                continue;
            FString name = region->RegionName.empty() ? region->GetName() : region->RegionName;
            const std::string nameText = appToUTF8(name);
            if (name.size() > MaxPointSetName)
            {
                appMsgf("PointSet name %s is over 60 characters. Please rename.", nameText.c_str());
                allCommitted = false;
                continue;
            }
            std::uint64_t id = region->getSpecId();
            if (id != 0 && IsCutOffSet(id))
            {
                debugf("Editor", "Point set %s was loaded cut off: not committed", nameText.c_str());
                allCommitted = false;
                continue;
            }
            if (id != 0 && std::find(committed.begin(), committed.end(), id) != committed.end())
            {
                region->setSpecId(0);
                id = 0;
            }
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
            FString noAnnotation;
            const std::vector<unrpc__PointSetPoint*> decoded = record->point;
            record->point.clear();
            std::size_t outside = 0;
            for (const FRegionPoint& entry : component->Points)
            {
                auto point = std::make_unique<unrpc__PointSetPoint>();
                auto location = std::make_unique<unrpc__Point3D>();
                auto orientation = std::make_unique<unrpc__Point3D>();
                const FVector world = region->Location + FQuat(region->Rotation).RotateVector(entry.Location);
                SpecService::ToService(world, location->x, location->y, location->z);
                EngineRotationToServer(entry.Rotation.Pitch, entry.Rotation.Yaw, entry.Rotation.Roll, orientation->z,
                                       orientation->y, orientation->x);
                if (!Inside(box, location->x, location->y, location->z))
                    ++outside;
                point->location = location.get();
                point->orientation = orientation.get();
                // The service requires the element; no annotation is an empty one.
                point->annotation = noAnnotation.data();
                record->point.push_back(point.get());
                points.push_back(std::move(point));
                vectors.push_back(std::move(location));
                vectors.push_back(std::move(orientation));
            }
            if (points.empty() || outside == points.size())
            {
                appMsgf("PointSet %s is outside of chunk bounds and cannot be saved", nameText.c_str());
                record->point = decoded;
                allCommitted = false;
                continue;
            }
            unrpc__PointSetCommit2Response response;
            const int status = GContentServiceProxy.PointSetCommit2(record, response);
            const std::uint64_t recordId = record->id;
            const bool readOnly = record->readOnly;
            record->point = decoded;
            if (status != 0)
            {
                ReportContentServiceFault(true);
                debugf("Editor", "Point set %s was not committed (status %d)", nameText.c_str(), status);
                allCommitted = false;
                continue;
            }
            region->setSpecId(recordId);
            region->SetEditable(!readOnly);
            committed.push_back(recordId);
        }
        return allCommitted;
    }

    bool BrowsePointSet(std::uint64_t aId)
    {
        FContentServiceScope scope;
        unrpc__PointSetBrowseResponse response;
        return GContentServiceProxy.PointSetBrowse(aId, response) == 0;
    }
}
