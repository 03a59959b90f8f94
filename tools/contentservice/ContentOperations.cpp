// The 21 operations of the content service on its store.
#include "tools/contentservice/ContentService.h"
#include "tools/contentservice/ContentWire.h"

#include "platform/engine/UnObjectPath.h"

#include "schemas/gsoap/SoapDocumentFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <chrono>
#include <thread>

using namespace UnRPC;

namespace
{
    // Records one request may carry: far above any chunked world's.
    constexpr std::size_t MaxRecordsPerRequest = 100000;
    // A mob look's name as designers type it, with room to spare.
    constexpr std::size_t MaxAvatarSetNameLength = 256;

    // A fault the test asked for, or SOAP_OK to go on.
    int Injected(struct soap* aSoap, const char* aOperation)
    {
        // Operations return a non-zero result of this at once, so an injected fault reaches the
        // client like a real one. The lookup uses the bare operation name, the same text that
        // --fault takes before the equals sign.
        switch (InjectedFault(aOperation))
        {
        case EInjectedFault::Fault:
            return soap_receiver_fault(aSoap, "Injected fault", GContentService().FaultDetail.c_str());
        // Only a flag: the operation still runs in full and stores its changes, and CuttingSend
        // later drops the bytes past CutOffBytes. An answer of 1200 bytes is under the limit of
        // 1500 and still goes out whole. The serve loop clears the flag before the next request.
        case EInjectedFault::CutOff:
            GContentService().bCutOffAnswer = true;
            return SOAP_OK;
        // The sleep holds the only thread, so no other connection is served meanwhile. Afterwards
        // the operation goes on as usual. main limits HangSeconds to the service's own run time.
        case EInjectedFault::Hang:
            std::this_thread::sleep_for(std::chrono::seconds(GContentService().HangSeconds));
            return SOAP_OK;
        // None and Refuse end here. Refuse is acted on earlier, in RefusingParse.
        default:
            return SOAP_OK;
        }
    }

    // The world name as a file name; a Fault naming it otherwise.
    int CheckWorld(struct soap* aSoap, const wchar_t* aWorld)
    {
        const std::wstring world = ContentWire::Text(aWorld);
        // A null result means the name has no problem. Operations run this check before the name
        // reaches the store or SetCurrentWorld, and LoadCurrentWorld applies the same rule to the
        // name it reads back.
        if (FObjectPath::ElementProblem(world) == nullptr)
            return SOAP_OK;
        return soap_sender_fault(aSoap, "Bad world name", ("World name \"" + DRX::narrow(world) + "\" is refused").c_str());
    }

    // Writes one world to disk and turns a failure into a SOAP fault carrying the store's own
    // error text. Callers change the world in memory first and call this last, returning its
    // result as theirs if it is not SOAP_OK.
    int Saved(struct soap* aSoap, const std::wstring& aWorld)
    {
        std::string error;
        if (GContentService().Store.Save(aWorld, error))
            return SOAP_OK;
        return soap_receiver_fault(aSoap, "Not stored", error.c_str());
    }

    bool InBox(const FStoredPoint3D& aPoint, const unrpc__Point3D* aMins, const unrpc__Point3D* aMaxs)
    {
        // A request that lacks either corner is not filtered at all.
        if (aMins == nullptr || aMaxs == nullptr)
            return true;
        // A zero box is a world without chunk levels: everything.
        if (aMins->x == 0 && aMins->y == 0 && aMins->z == 0 && aMaxs->x == 0 && aMaxs->y == 0 && aMaxs->z == 0)
            return true;
        // Both bounds are inclusive. With corners (0,0,0) and (10,10,10), the point (10,5,0) is
        // inside and (10.5,5,0) is not. A box whose minimum exceeds its maximum on some axis holds
        // nothing.
        return aMins->x <= aPoint.X && aPoint.X <= aMaxs->x && aMins->y <= aPoint.Y && aPoint.Y <= aMaxs->y &&
               aMins->z <= aPoint.Z && aPoint.Z <= aMaxs->z;
    }

    // The limit itself is allowed: 100000 records pass and 100001 are refused. Callers check this
    // before they change the store, so an oversized request leaves no trace.
    int TooMany(struct soap* aSoap, std::size_t aCount)
    {
        if (aCount <= MaxRecordsPerRequest)
            return SOAP_OK;
        return soap_sender_fault(aSoap, "Too many records", "The request holds more records than the service takes.");
    }
}

namespace UnRPC
{
    int unrpc__GetCurrentlySelected(struct soap* aSoap, unrpc__GetCurrentlySelectedResponse& aResponse)
    {
        // The selection is an empty list, but it must be allocated so that the answer has an
        // element to send. Memory from the soap_new functions belongs to the context, and the
        // serve loop frees it after the answer with soap_destroy.
        aResponse.specSelection = soap_new_unrpc__SpecSelectionList(aSoap);
        return Injected(aSoap, "GetCurrentlySelected");
    }

    // The arguments are accepted and dropped, so GetCurrentlySelected goes on answering with an
    // empty list.
    int unrpc__SetCurrentlySelected(struct soap* aSoap, ULONG64, wchar_t*, wchar_t*, unrpc__SetCurrentlySelectedResponse&)
    {
        return Injected(aSoap, "SetCurrentlySelected");
    }

    int unrpc__SpawnPointCheckout(struct soap* aSoap, unrpc__SpawnPointNameIds* aSpawnPoints, unrpc__SpawnPointCheckoutResponse&)
    {
        if (const int fault = Injected(aSoap, "SpawnPointCheckout"))
            return fault;
        // Sets the flag that SpawnPointDelete and SpawnPointSave insist on. Ids the store does not
        // hold are passed over without a fault, and this operation writes nothing to disk.
        if (aSpawnPoints != nullptr)
            for (const unrpc__SpawnPointNameID* entry : aSpawnPoints->spawnPoint)
                if (entry != nullptr)
                    if (auto [world, point] = GContentService().Store.FindSpawnPoint(entry->id); point != nullptr)
                        point->bCheckedOut = true;
        return SOAP_OK;
    }

    // Works entry by entry and saves after each one, unlike SpawnPointSave, which checks the whole
    // list first. With 7 checked out and 8 not, a request for both deletes and saves 7, then
    // answers with the fault for 8.
    int unrpc__SpawnPointDelete(struct soap* aSoap, unrpc__SpawnPointIds* aSpawnPoints, unrpc__SpawnPointDeleteResponse&)
    {
        if (const int fault = Injected(aSoap, "SpawnPointDelete"))
            return fault;
        if (aSpawnPoints == nullptr)
            return SOAP_OK;
        for (const unrpc__SpawnPointID* entry : aSpawnPoints->spawnPoint)
        {
            if (entry == nullptr)
                continue;
            // Looked up afresh for each entry, because erasing a point moves those behind it and
            // makes earlier pointers stale.
            auto [world, point] = GContentService().Store.FindSpawnPoint(entry->id);
            // An unknown id is skipped rather than refused, so repeating a delete that already
            // succeeded succeeds again.
            if (point == nullptr)
                continue;
            if (!point->bCheckedOut)
                return soap_receiver_fault(aSoap, "Not checked out",
                                           ("Spawn point " + std::to_string(entry->id) + " is not checked out").c_str());
            // The erase invalidates point, so nothing after this may use it. The lambda compares
            // against a copy of the requested id, not against the point being removed.
            std::erase_if(GContentService().Store.World(world).SpawnPoints,
                          [id = entry->id](const FStoredSpawnPoint& aPoint) { return aPoint.Id == id; });
            if (const int error = Saved(aSoap, world))
                return error;
        }
        return SOAP_OK;
    }

    int unrpc__SpawnPointSave(struct soap* aSoap, unrpc__SpawnPoints* aSpawnPoints, unrpc__SpawnPointSaveResponse&)
    {
        if (const int fault = Injected(aSoap, "SpawnPointSave"))
            return fault;
        if (aSpawnPoints == nullptr)
            return SOAP_OK;
        if (const int error = TooMany(aSoap, aSpawnPoints->spawnPoint.size()))
            return error;
        // Every record is checked before any is stored.
        for (const unrpc__SpawnPoint* entry : aSpawnPoints->spawnPoint)
        {
            if (entry == nullptr)
                continue;
            auto [world, point] = GContentService().Store.FindSpawnPoint(entry->id);
            // An unknown id gets the same fault as a point that is not checked out, whereas
            // SpawnPointDelete ignores unknown ids.
            if (point == nullptr || !point->bCheckedOut)
                return soap_receiver_fault(aSoap, "Not checked out",
                                           ("Spawn point " + std::to_string(entry->id) + " is not checked out").c_str());
        }
        for (const unrpc__SpawnPoint* entry : aSpawnPoints->spawnPoint)
        {
            if (entry == nullptr)
                continue;
            // No null check is needed here: the first pass found every id, and nothing in between
            // removes a point.
            auto [world, point] = GContentService().Store.FindSpawnPoint(entry->id);
            // Only these four fields are overwritten. The id and the checked-out flag stay, so the
            // same point can be saved again without another checkout.
            point->SpawnSetName = ContentWire::Text(entry->spawnSetName);
            point->SpawnTableName = ContentWire::Text(entry->spawnTableName);
            point->Position = {entry->x, entry->y, entry->z};
            point->Orientation = entry->orientation;
            // Saved inside the loop because the entries may belong to different worlds. Three
            // points of one world therefore write that world three times.
            if (const int error = Saved(aSoap, world))
                return error;
        }
        return SOAP_OK;
    }

    int unrpc__SpawnPointCreate(struct soap* aSoap, unrpc__SpawnPointCreates* aSpawnPoints,
                                unrpc__SpawnPointCreateResponse& aResponse)
    {
        if (const int fault = Injected(aSoap, "SpawnPointCreate"))
            return fault;
        // Allocated before the early return below, so a request without points is answered with an
        // empty list rather than with none.
        aResponse.spawnPoints = soap_new_unrpc__SpawnPointIds(aSoap);
        if (aSpawnPoints == nullptr)
            return SOAP_OK;
        if (const int error = TooMany(aSoap, aSpawnPoints->spawnPoint.size()))
            return error;
        // Spawn points carry no world: they join the world the service was last asked about.
        const std::wstring world = GContentService().CurrentWorld;
        // The current world comes from SpawnPointGet or PointSetGet2, or from LoadCurrentWorld at
        // start. PointSetCreate2 names a world too but does not change it.
        if (world.empty())
            return soap_sender_fault(aSoap, "No world", "Spawn points join the world last loaded: load a world first.");
        for (const unrpc__SpawnPointCreateData* entry : aSpawnPoints->spawnPoint)
        {
            if (entry == nullptr)
                continue;
            // The braces fill the point by position, so a field added to or moved in
            // FStoredSpawnPoint has to be matched here.
            FStoredSpawnPoint point{GContentService().Store.NewId(), ContentWire::Text(entry->spawnSetName),
                                    ContentWire::Text(entry->spawnTableName), {entry->x, entry->y, entry->z},
                                    entry->orientation, true};
            GContentService().Store.World(world).SpawnPoints.push_back(point);
            // Ids are answered in request order, and null entries leave no gap: the entries A,
            // null, B give two ids, the second being B's.
            unrpc__SpawnPointID* id = soap_new_unrpc__SpawnPointID(aSoap);
            id->id = point.Id;
            aResponse.spawnPoints->spawnPoint.push_back(id);
        }
        // One save is enough, as all the new points went into the same world.
        return Saved(aSoap, world);
    }

    int unrpc__SpawnPointGet(struct soap* aSoap, wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                             unrpc__SpawnPointGetResponse& aResponse)
    {
        if (const int fault = Injected(aSoap, "SpawnPointGet"))
            return fault;
        if (const int error = CheckWorld(aSoap, aWorldName))
            return error;
        // Loading a world also chooses where SpawnPointCreate will put new points. This has to
        // follow CheckWorld, since SetCurrentWorld writes the name to the run folder.
        SetCurrentWorld(ContentWire::Text(aWorldName));
        std::vector<FStoredSpawnPoint> inside;
        for (const FStoredSpawnPoint& point : GContentService().Store.World(GContentService().CurrentWorld).SpawnPoints)
            if (InBox(point.Position, aMins, aMaxs))
                inside.push_back(point);
        // The answer is serialized after this function returns and may point into the strings of
        // these copies. They are moved into the service's Answer because a local vector would be
        // gone by then.
        GContentService().Answer.SpawnPoints = std::move(inside);
        aResponse.spawnPoints = ContentWire::ToWire(aSoap, GContentService().Answer.SpawnPoints);
        return SOAP_OK;
    }

    int unrpc__PointSetGet(struct soap* aSoap, wchar_t*, unrpc__Point3D*, unrpc__Point3D*, unrpc__PointSetGetResponse& aResponse)
    {
        // This older form always answers with an empty list; the stored sets are handed out by
        // PointSetGet2.
        aResponse.pointSets = soap_new_unrpc__PointSetList(aSoap);
        return Injected(aSoap, "PointSetGet");
    }

    int unrpc__PointSetGet2(struct soap* aSoap, wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                            unrpc__PointSetGet2Response& aResponse)
    {
        if (const int fault = Injected(aSoap, "PointSetGet2"))
            return fault;
        if (const int error = CheckWorld(aSoap, aWorldName))
            return error;
        SetCurrentWorld(ContentWire::Text(aWorldName));
        std::vector<FStoredPointSet> inside;
        // One point inside the box is enough, and the set is then returned whole. For a box from 0
        // to 10 on each axis, a set with points at (5,5,5) and (50,5,5) comes back with both. A
        // set without points has no place to test, so it is always returned; otherwise one fresh
        // from PointSetCreate2 could not be found.
        for (const FStoredPointSet& set : GContentService().Store.World(GContentService().CurrentWorld).PointSets)
            if (set.Points.empty() || std::any_of(set.Points.begin(), set.Points.end(), [&](const FStoredSetPoint& aPoint) {
                    return InBox(aPoint.Location, aMins, aMaxs);
                }))
                inside.push_back(set);
        GContentService().Answer.PointSets = std::move(inside);
        // The world name passed here is the service's own string, which outlives this call as the
        // copied sets do.
        aResponse.pointSets = ContentWire::ToWire(aSoap, GContentService().Answer.PointSets, GContentService().CurrentWorld);
        return SOAP_OK;
    }

    int unrpc__PointSetDelete(struct soap* aSoap, ULONG64 aPointSetId, unrpc__PointSetDeleteResponse&)
    {
        if (const int fault = Injected(aSoap, "PointSetDelete"))
            return fault;
        auto [world, set] = GContentService().Store.FindPointSet(aPointSetId);
        // Deleting an unknown set counts as success. Point sets need no checkout; only the
        // read-only flag protects them.
        if (set == nullptr)
            return SOAP_OK;
        if (set->bReadOnly)
            return soap_receiver_fault(aSoap, "Read-only", ("Point set " + DRX::narrow(set->Name) + " is read-only").c_str());
        // The erase makes set stale, so the lambda compares with the id from the request and the
        // name is used only before this step.
        std::erase_if(GContentService().Store.World(world).PointSets,
                      [aPointSetId](const FStoredPointSet& aSet) { return aSet.Id == aPointSetId; });
        return Saved(aSoap, world);
    }

    int unrpc__PointSetCreate(struct soap* aSoap, wchar_t*, wchar_t*, wchar_t*, unrpc__PointSetCreateResponse&)
    {
        // Asked first, so that a configured fault still takes precedence over the fixed refusal
        // below.
        if (const int fault = Injected(aSoap, "PointSetCreate"))
            return fault;
        return soap_receiver_fault(aSoap, "Not supported", "Point sets are created with their shape (PointSetCreate2).");
    }

    int unrpc__PointSetCreate2(struct soap* aSoap, wchar_t* aName, wchar_t* aType, wchar_t* aWorldName,
                               unrpc__PointSetCreateData2* aData, unrpc__PointSetCreate2Response& aResponse)
    {
        if (const int fault = Injected(aSoap, "PointSetCreate2"))
            return fault;
        if (const int error = CheckWorld(aSoap, aWorldName))
            return error;
        const std::wstring world = ContentWire::Text(aWorldName);
        // The new set starts without points; they arrive later through PointSetCommit2, which
        // finds the set by the id answered here.
        FStoredPointSet set;
        set.Id = GContentService().Store.NewId();
        set.Name = ContentWire::Text(aName);
        set.Type = ContentWire::Text(aType);
        // Without data the shape, height and radius keep the defaults of FStoredPointSet.
        if (aData != nullptr)
        {
            set.Shape = ContentWire::Text(aData->shape);
            // The optional keeps an absent height apart from a height of zero: a null pointer
            // gives nullopt, while a pointer to 0 gives 0. The radius is handled the same way.
            set.Height = aData->height != nullptr ? std::optional<float>(*aData->height) : std::nullopt;
            set.Radius = aData->radius != nullptr ? std::optional<float>(*aData->radius) : std::nullopt;
        }
        GContentService().Store.World(world).PointSets.push_back(set);
        // A second copy is kept for the answer, together with the world name, because the local
        // set and world end with this call before the answer is sent.
        GContentService().Answer.PointSets = {set};
        GContentService().Answer.World = world;
        aResponse.pointSet2 = ContentWire::ToWire(aSoap, GContentService().Answer.PointSets.front(), GContentService().Answer.World);
        return Saved(aSoap, world);
    }

    int unrpc__PointSetCommit(struct soap* aSoap, unrpc__PointSet*, unrpc__PointSetCommitResponse&)
    {
        // As in PointSetCreate, a configured fault comes before the fixed refusal.
        if (const int fault = Injected(aSoap, "PointSetCommit"))
            return fault;
        return soap_receiver_fault(aSoap, "Not supported", "Point sets are committed with their shape (PointSetCommit2).");
    }

    int unrpc__PointSetCommit2(struct soap* aSoap, unrpc__PointSet2* aPointSet, unrpc__PointSetCommit2Response&)
    {
        if (const int fault = Injected(aSoap, "PointSetCommit2"))
            return fault;
        if (aPointSet == nullptr)
            return soap_sender_fault(aSoap, "No point set", "The commit carries no point set.");
        if (const int error = TooMany(aSoap, aPointSet->point.size()))
            return error;
        // The set is found by id alone, and the world that holds it is the one saved at the end,
        // so a commit cannot move a set to another world.
        auto [world, set] = GContentService().Store.FindPointSet(aPointSet->id);
        if (set == nullptr)
            return soap_receiver_fault(aSoap, "Unknown point set", ("Point set " + std::to_string(aPointSet->id) + " is unknown").c_str());
        if (set->bReadOnly)
            return soap_receiver_fault(aSoap, "Read-only", ("Point set " + DRX::narrow(set->Name) + " is read-only").c_str());
        // Converted into a separate object, so a commit with an incomplete point leaves the stored
        // set as it was. A good commit replaces the set whole: if points 5 and 6 are stored and
        // the request carries 5 and a point with id 0, then 5 stays, 6 is gone and the other gets
        // a new id.
        FStoredPointSet committed;
        if (!ContentWire::PointSet(*aPointSet, committed))
            return soap_sender_fault(aSoap, "Incomplete point", "A point lacks its location or orientation.");
        // The stored set was found writable above, and this keeps a commit from turning it
        // read-only.
        committed.bReadOnly = false;
        // The service gives new points their ids.
        for (FStoredSetPoint& point : committed.Points)
            if (point.Id == 0)
                point.Id = GContentService().Store.NewId();
        *set = std::move(committed);
        // The answer carries no ids, so a client learns those of its new points from PointSetGet2.
        return Saved(aSoap, world);
    }

    int unrpc__PointSetCheckout(struct soap* aSoap, ULONG64, unrpc__PointSetCheckoutResponse&)
    {
        // Nothing is recorded: PointSetCommit2 and PointSetDelete look at the read-only flag, not
        // at a checkout.
        return Injected(aSoap, "PointSetCheckout");
    }

    int unrpc__PointSetBrowse(struct soap* aSoap, ULONG64 aPointSetId, unrpc__PointSetBrowseResponse&)
    {
        if (const int fault = Injected(aSoap, "PointSetBrowse"))
            return fault;
        // The lookup yields the world and the set as a pair, and a null set means the id is
        // unknown. The fault leaves the earlier selection in place.
        if (GContentService().Store.FindPointSet(aPointSetId).second == nullptr)
            return soap_receiver_fault(aSoap, "Unknown point set", ("Point set " + std::to_string(aPointSetId) + " is unknown").c_str());
        GContentService().BrowsedPointSet = aPointSetId;
        return SOAP_OK;
    }

    // The point number is ignored and the set is browsed as a whole. The work is passed to
    // PointSetBrowse, so a fault configured for that operation applies here too.
    int unrpc__PointSetBrowseToPoint(struct soap* aSoap, ULONG64 aPointSetId, int, unrpc__PointSetBrowseToPointResponse& aResponse)
    {
        unrpc__PointSetBrowseResponse browse;
        static_cast<void>(aResponse);
        return unrpc__PointSetBrowse(aSoap, aPointSetId, browse);
    }

    int unrpc__PointSetGetSelection(struct soap* aSoap, unrpc__PointSetGetSelectionResponse& aResponse)
    {
        aResponse.selection = soap_new_unrpc__PointSetSelection(aSoap);
        // Zero stands for no set browsed yet. After browsing set 42 the answer is valid with id
        // 42; before that it is not valid and the id is 0.
        aResponse.selection->valid = GContentService().BrowsedPointSet != 0;
        aResponse.selection->pointSetId = GContentService().BrowsedPointSet;
        return Injected(aSoap, "PointSetGetSelection");
    }

    int unrpc__AvatarSetCreate(struct soap* aSoap, wchar_t* aAvatarSetName, unrpc__ArrayOfIntegers* aColors,
                               wchar_t* aBodySetName, unrpc__ArrayOfString* aBodyComponents,
                               unrpc__AvatarSetCreateResponse& aResponse)
    {
        if (const int fault = Injected(aSoap, "AvatarSetCreate"))
            return fault;
        // The struct keyword is required: the operation has the same name as its request type, and
        // the function hides the type. The arguments are packed back into that record because
        // ContentWire::AvatarSet converts a whole request.
        struct unrpc__AvatarSetCreate request;
        request.avatarSetName = aAvatarSetName;
        request.colors = aColors;
        request.bodySetName = aBodySetName;
        request.bodyComponents = aBodyComponents;
        FStoredAvatarSet set = ContentWire::AvatarSet(request);
        // The name is the key under which a set is found and replaced, so an empty one is refused.
        // 256 characters pass and 257 do not.
        if (set.Name.empty() || set.Name.size() > MaxAvatarSetNameLength)
            return soap_sender_fault(aSoap, "Bad avatar set name", "An avatar set needs a name of 1 to 256 characters.");
        // Components and colours share one limit: 60000 of one and 50000 of the other are refused
        // together, although each alone would pass.
        if (const int tooMany = TooMany(aSoap, set.BodyComponents.size() + set.Colors.size()))
            return tooMany;
        FContentStore& store = GContentService().Store;
        // A copy of the full list, taken before the change, so that it can be undone if saving
        // fails.
        std::vector<FStoredAvatarSet> kept = store.AvatarSets;
        // Saving under a stored name replaces that set.
        if (FStoredAvatarSet* stored = store.FindAvatarSet(set.Name))
            *stored = std::move(set);
        else
            store.AvatarSets.push_back(std::move(set));
        std::string error;
        if (!store.SaveAvatarSets(error))
        {
            // Restoring the whole list undoes a replaced set and an appended one alike, and keeps
            // memory in step with what was last saved.
            store.AvatarSets = std::move(kept);
            return soap_receiver_fault(aSoap, "Not stored", error.c_str());
        }
        aResponse.responseCode = 0;
        return SOAP_OK;
    }

    int unrpc__AvatarSetGet(struct soap* aSoap, unrpc__AvatarSetGetResponse& aResponse)
    {
        // The names are gathered in the service's Answer, because the wire list may point into
        // them until the answer is sent. They are cleared first, as the vector still holds those
        // of the previous call.
        std::vector<std::wstring>& names = GContentService().Answer.AvatarSetNames;
        names.clear();
        for (const FStoredAvatarSet& set : GContentService().Store.AvatarSets)
            names.push_back(set.Name);
        aResponse.avatarSetNames = ContentWire::ToWire(aSoap, names);
        return Injected(aSoap, "AvatarSetGet");
    }

    int unrpc__AvatarSetGetDetail(struct soap* aSoap, wchar_t* aSetName, unrpc__AvatarSetGetDetailResponse& aResponse)
    {
        const FStoredAvatarSet* set = GContentService().Store.FindAvatarSet(ContentWire::Text(aSetName));
        // A missing set is not a fault: the client is told through setExists, and the other fields
        // are left unset by this operation.
        aResponse.setExists = set != nullptr;
        if (set != nullptr)
        {
            // The stored set is turned into the same record that AvatarSetCreate receives, and all
            // but the name is handed over, since the client has just sent that.
            const struct unrpc__AvatarSetCreate record = ContentWire::ToWire(aSoap, *set);
            aResponse.colors = record.colors;
            aResponse.bodySetName = record.bodySetName;
            aResponse.bodyComponentNames = record.bodyComponents;
        }
        return Injected(aSoap, "AvatarSetGetDetail");
    }
}

void SetCurrentWorld(const std::wstring& aWorld)
{
    FContentService& service = GContentService();
    // Each load of a world comes through here, so an unchanged name returns before the file is
    // written again.
    if (service.CurrentWorld == aWorld)
        return;
    service.CurrentWorld = aWorld;
    // Without a run folder the world is kept in memory only.
    if (service.RunFolder.empty())
        return;
    std::string error;
    if (!DRX::replaceDocumentFile(service.RunFolder + "/" + CurrentWorldFile, DRX::narrow(aWorld), error))
        std::fprintf(stderr, "arv-contentservice: the current world is not kept: %s\n", error.c_str());
}

void LoadCurrentWorld()
{
    // RunFolder must be set before this is called, as the path is built from it; main does so once
    // the store has loaded.
    FContentService& service = GContentService();
    const std::string file = service.RunFolder + "/" + CurrentWorldFile;
    std::string text;
    std::string error;
    // A missing or unreadable file leaves the current world empty, and SpawnPointCreate then
    // refuses until a world is loaded.
    if (!std::filesystem::exists(file) || DRX::readDocumentFile(file, text, error) != EFileRead::Read)
        return;
    // Reverses the narrowing done by SetCurrentWorld. The text is not trimmed, so the file has to
    // hold the bare name.
    const std::wstring world = DRX::widen(text);
    // Only a name a request could have given.
    if (FObjectPath::ElementProblem(world) == nullptr)
        service.CurrentWorld = world;
}
