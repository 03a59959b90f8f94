/*
 * Loads free spawn points, those SpecService::IsFree accepts, from the content service as actors
 * and saves them back. Loading skips records that are already in the world or have a refused name.
 * Saving sorts the points into updates, for those with an id, and creations, for those without,
 * then sends deletions, creations and updates in that order and stops at the first failure. The
 * request records hold plain pointers to texts and entries, which the owning vectors in
 * SaveSpawnPoints keep alive until the last request is done.
 */
#include "editor/content/SpecService.h"

#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

#include <algorithm>
#include <memory>

using namespace UnRPC;

namespace
{
    // Searches all spawn points in turn and returns null when no free one has the id. Points that
    // are not free are passed over even if their id matches.
    AARVSpecSpawnPoint* FindFreeSpawnPoint(UWorld& aWorld, std::uint64_t aId)
    {
        for (AARVSpecSpawnPoint* point : SpecService::SpawnPoints(aWorld))
            if (SpecService::IsFree(*point) && point->getSpecId() == aId)
                return point;
        return nullptr;
    }

    template <class T>
    T* Own(std::vector<std::unique_ptr<T>>& aOwned)
    {
        // Each object has its own heap allocation, so the returned pointer stays valid when the
        // vector grows. The vector must outlive every use of it.
        aOwned.push_back(std::make_unique<T>());
        return aOwned.back().get();
    }

    // Request texts live as long as the request.
    wchar_t* Hold(std::vector<std::unique_ptr<FString>>& aTexts, const FString& aText)
    {
        // The text is copied into its own heap object, because the pointer handed out must survive
        // growth of the vector, even for short strings stored inside the string object.
        aTexts.push_back(std::make_unique<FString>(aText));
        return aTexts.back()->data();
    }
}

namespace SpecCommands
{
    // Returns false only when the request fails; an answer without a list counts as an empty one.
    bool LoadSpawnPoints(UWorld& aWorld)
    {
        FContentServiceScope scope;
        unrpc__Point3D mins;
        unrpc__Point3D maxs;
        SpecService::RequestBox(aWorld, mins, maxs);
        FString worldName = GetBaseMapName(aWorld);
        unrpc__SpawnPointGetResponse response;
        if (GContentServiceProxy.SpawnPointGet(worldName.data(), &mins, &maxs, response) != 0)
        {
            ReportContentServiceFault(true);
            return false;
        }
        if (response.spawnPoints == nullptr)
            return true;
        for (const unrpc__SpawnPoint* record : response.spawnPoints->spawnPoint)
        {
            // A point already in the world is left as it is, so loading again neither doubles it
            // nor overwrites local edits. It also catches an id that appears twice in one answer.
            if (record == nullptr || record->id == 0 || FindFreeSpawnPoint(aWorld, record->id) != nullptr)
                continue;
            const char* setProblem = SpecService::NameProblem(record->spawnSetName);
            const char* tableProblem = SpecService::NameProblem(record->spawnTableName);
            if (setProblem != nullptr || tableProblem != nullptr)
            {
                // If both names are refused, only the set name's problem is logged.
                debugf("Warning", "Content service: spawn point %llu dropped: its spawn %s name is not taken (%s)",
                       static_cast<unsigned long long>(record->id), setProblem != nullptr ? "set" : "table",
                       setProblem != nullptr ? setProblem : tableProblem);
                continue;
            }
            const FVector location = SpecService::ToEngine(record->x, record->y, record->z);
            // The record has a single orientation value, so only yaw is set; pitch and roll are 0.
            const FRotator rotation{0, OrientationToYaw(record->orientation), 0};
            AActor* spawned = aWorld.SpawnActor(AARVSpecSpawnPoint::StaticClass(), NAME_None, location, rotation);
            if (spawned == nullptr || !spawned->IsA(AARVSpecSpawnPoint::StaticClass()))
                continue;
            auto* point = static_cast<AARVSpecSpawnPoint*>(spawned);
            point->SpawnSetName = SpecService::Text(record->spawnSetName);
            point->SpawnTableName = SpecService::Text(record->spawnTableName);
            point->setSpecId(record->id);
            // Only a record the service marks as checked out can be edited, and SaveSpawnPoints
            // sends only editable points as updates.
            point->SetEditable(record->checkedOut);
        }
        return true;
    }

    // Nothing is sent until all points are sorted. Returns true when every needed request
    // succeeded; an empty list sends no request.
    bool SaveSpawnPoints(UWorld& aWorld)
    {
        FContentServiceScope scope;
        std::vector<std::unique_ptr<FString>> texts;
        std::vector<std::unique_ptr<unrpc__SpawnPoint>> saveOwned;
        std::vector<std::unique_ptr<unrpc__SpawnPointCreateData>> createOwned;
        unrpc__SpawnPoints saves;
        unrpc__SpawnPointCreates creates;
        // Runs parallel to creates.spawnPoint: entry i is the actor behind creation i, which is
        // how the new ids find their actors.
        std::vector<AARVSpecSpawnPoint*> created;
        for (AARVSpecSpawnPoint* point : SpecService::SpawnPoints(aWorld))
        {
            if (!SpecService::IsFree(*point))
                continue;
            std::uint64_t id = point->getSpecId();
            // Looks for the id among the updates gathered so far. If two editable points carry id
            // 12, the first becomes the update of 12 and the second loses its id and is created as
            // new.
            if (id != 0 && std::any_of(saves.spawnPoint.begin(), saves.spawnPoint.end(),
                                       [id](const unrpc__SpawnPoint* aSave) { return aSave->id == id; }))
            {
                // A copy of a saved point: it becomes a record of its own.
                point->setSpecId(0);
                id = 0;
            }
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            SpecService::ToService(point->Location, x, y, z);
            if (id != 0)
            {
                // A point that is not editable is left as the service holds it.
                if (!point->bEditable)
                    continue;
                unrpc__SpawnPoint* save = Own(saveOwned);
                save->id = id;
                save->spawnSetName = Hold(texts, point->SpawnSetName);
                save->spawnTableName = Hold(texts, point->SpawnTableName);
                save->x = x;
                save->y = y;
                save->z = z;
                save->orientation = YawToOrientation(point->Rotation.Yaw);
                save->checkedOut = false;
                saves.spawnPoint.push_back(save);
                continue;
            }
            unrpc__SpawnPointCreateData* create = Own(createOwned);
            create->spawnSetName = Hold(texts, point->SpawnSetName);
            create->spawnTableName = Hold(texts, point->SpawnTableName);
            create->x = x;
            create->y = y;
            create->z = z;
            create->orientation = YawToOrientation(point->Rotation.Yaw);
            creates.spawnPoint.push_back(create);
            // Must be added together with the creation above, or the ids would go to the wrong
            // actors.
            created.push_back(point);
        }

        if (!aWorld.DeletedSpawnPointIds.empty())
        {
            std::vector<std::unique_ptr<unrpc__SpawnPointID>> idOwned;
            unrpc__SpawnPointIds ids;
            std::vector<std::uint64_t> seen;
            for (const std::uint64_t deleted : aWorld.DeletedSpawnPointIds)
            {
                // The same id may be queued more than once; it is sent only once per request.
                if (std::find(seen.begin(), seen.end(), deleted) != seen.end())
                    continue;
                seen.push_back(deleted);
                unrpc__SpawnPointID* entry = Own(idOwned);
                entry->id = deleted;
                ids.spawnPoint.push_back(entry);
            }
            unrpc__SpawnPointDeleteResponse response;
            if (GContentServiceProxy.SpawnPointDelete(&ids, response) != 0)
            {
                ReportContentServiceFault(false);
                // The queue is still full at this point, so the next save sends the deletions
                // again. Creations and updates have not been sent yet.
                return false;
            }
            // Emptied before the creations go out, so a failure further down does not cause these
            // deletions to be repeated.
            aWorld.DeletedSpawnPointIds.clear();
        }
        if (!creates.spawnPoint.empty())
        {
            unrpc__SpawnPointCreateResponse response;
            if (GContentServiceProxy.SpawnPointCreate(&creates, response) != 0)
            {
                ReportContentServiceFault(false);
                return false;
            }
            if (response.spawnPoints != nullptr)
            {
                const auto& ids = response.spawnPoints->spawnPoint;
                // Ids are matched by position: the third id goes to the third created point. The
                // loop stops at the shorter list, and a null entry leaves its point without an id
                // but does not shift the others.
                for (std::size_t i = 0; i < ids.size() && i < created.size(); ++i)
                    if (ids[i] != nullptr)
                        created[i]->setSpecId(ids[i]->id);
            }
        }
        // The created points already have their ids here, so if this request fails, the next save
        // treats them as existing records and does not create them twice.
        if (!saves.spawnPoint.empty())
        {
            unrpc__SpawnPointSaveResponse response;
            if (GContentServiceProxy.SpawnPointSave(&saves, response) != 0)
            {
                ReportContentServiceFault(false);
                return false;
            }
        }
        return true;
    }
}
