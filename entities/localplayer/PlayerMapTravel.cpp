/*
 * Carries out the server's map orders and gathers the names for ring transporter lists. A map
 * order places the pawn, camera and controller, travels if the map is a different one, then shows
 * the loading screen and waits. Later events finish the work: the loaded world sends the ready
 * message, the loaded level reports the textures, and the finished appearance job moves the pawn
 * to the spawn point. Flags record which load subscriptions are live and whether that last
 * placement is still due. The transporter part is independent of travel: it holds a list back
 * until all its regions are named.
 */
#include "entities/localplayer/PlayerMapTravel.h"

#include "entities/BWCoordinates.h"
#include "entities/EntityEventHelpers.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/PlayerMapTravelHost.h"
#include "entities/PlayerProxyState.h"
#include "entities/ServerClock.h"

#include "common/DRXFileSystem.h"
#include "common/DRXLog.h"
#include "common/DRXLogText.h"
#include "common/DRXPropertyList.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/FrameworkEvents.h"
#include "events/UITravelEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/BWFilter.h"
#include "platform/engine/UnPawn.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace
{
    // A filter restarted by a placement takes it as having arrived just
    // before now, so that its first output shows it.
    constexpr float FilterResetLead = 0.001f;

    void QueueTaskComplete(std::int32_t aTask)
    {
        auto done = std::make_unique<Event_LoadScreen_TaskComplete>();
        done->mTask = aTask;
        QueueOwned(std::move(done));
    }

    // The engine's pre- and post-move hooks around a direct placement.
    void PlaceActor(AActor& aActor, const FVector& aLocation, const FRotator& aRotation)
    {
        // Location and Rotation are written straight into the actor, so both writes have to stay
        // between the two hooks.
        aActor.PreNetReceive();
        aActor.Location = aLocation;
        aActor.Rotation = aRotation;
        aActor.PostNetReceive();
    }

    // The path as it may go into the log: escaped, cut short.
    std::string Printable(std::string_view aText)
    {
        // The limit counts the path's bytes before escaping, so the logged text can be longer. A
        // path of 350 bytes shows its first 300 and then the dots; one of exactly 300 shows whole.
        constexpr std::size_t MaxShown = 300;
        return DRX::logText(aText.substr(0, MaxShown)) + (aText.size() > MaxShown ? "..." : "");
    }

    // Copies a region's four values; writes aText as its display name when
    // the region is named by aTextId. False while it has no display name.
    bool ResolveRegion(DRX::TypedPropertyTree& aRegion, std::int32_t aTextId, const std::wstring& aText,
                       RingTransporterRegion& aRecord)
    {
        aRegion.getProperty("RegionId", aRecord.mRegionId, 0);
        aRegion.getProperty("WorldId", aRecord.mWorldId, 0);
        aRegion.getProperty("DisplayName", aRecord.mDisplayName, 0);
        // The name is written into the region's own record, not just into aRecord, because that
        // record is shared with the other waiting copies of the list.
        if (aRecord.mDisplayName == aTextId)
            aRegion.setProperty("DisplayNameString", DRX::WString(aText.begin(), aText.end()));
        DRX::WString name;
        // True for a name written just now and also for one that an earlier answer left in the
        // shared record.
        const bool named = aRegion.getProperty("DisplayNameString", name);
        aRecord.mDisplayNameString.assign(name.begin(), name.end());
        return named;
    }
}

PlayerMapTravel::PlayerMapTravel(PlayerProxyState& aProxy, PlayerMapTravelHost& aHost, const ServerClock& aClock)
    : mProxy(aProxy), mHost(aHost), mClock(aClock),
      mRegionNames(this, &PlayerMapTravel::onRegionNameReady, &PlayerMapTravel::onRegionNameError)
{
}

PlayerMapTravel::~PlayerMapTravel()
{
    // The load subscriptions may outlive the permanent ones when the owner
    // never disconnected; no delivery may reach a freed object.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    if (mWorldLoadedSubscribed)
        hub.Disconnect(this, &PlayerMapTravel::onWorldLoaded);
    disconnectLoadingLevel();
}

void PlayerMapTravel::connectEvents()
{
    // The owner has to pair this with disconnectEvents, because the destructor drops only the two
    // load subscriptions.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &PlayerMapTravel::onClientMapLoad);
    hub.Connect(this, &PlayerMapTravel::onSpaceQueueReady);
    hub.Connect(this, &PlayerMapTravel::onSpaceQueued);
}

void PlayerMapTravel::disconnectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PlayerMapTravel::onClientMapLoad);
    hub.Disconnect(this, &PlayerMapTravel::onSpaceQueueReady);
    hub.Disconnect(this, &PlayerMapTravel::onSpaceQueued);
    // Clearing the flag keeps the destructor from disconnecting a second time and lets a later map
    // order subscribe again.
    if (mWorldLoadedSubscribed)
    {
        hub.Disconnect(this, &PlayerMapTravel::onWorldLoaded);
        mWorldLoadedSubscribed = false;
    }
    disconnectLoadingLevel();
}

void PlayerMapTravel::connectEntityEvents(std::int32_t aEntityId)
{
    ARVEventManager::GetInstance().Connect(this, &PlayerMapTravel::onRingTransporterList);
    // Only the appearance event is tied to the entity, so disconnectEntityEvents has to be given
    // the same id as was used here.
    ConnectForEntity(aEntityId, this, &PlayerMapTravel::onAppearanceJobCompleted);
}

void PlayerMapTravel::disconnectEntityEvents(std::int32_t aEntityId)
{
    ARVEventManager::GetInstance().Disconnect(this, &PlayerMapTravel::onRingTransporterList);
    DisconnectForEntity(aEntityId, this, &PlayerMapTravel::onAppearanceJobCompleted);
}

void PlayerMapTravel::connectLoadingLevel()
{
    // One task 5 per load, however many orders arrive while it shows.
    if (mLoadingLevelSubscribed)
        return;
    ARVEventManager::GetInstance().Connect(this, &PlayerMapTravel::onLoadingLevelPostLoad);
    mLoadingLevelSubscribed = true;
}

void PlayerMapTravel::disconnectLoadingLevel()
{
    // Returning early when nothing is subscribed lets the destructor, disconnectEvents and the
    // post-load handler call this without checking first.
    if (!mLoadingLevelSubscribed)
        return;
    ARVEventManager::GetInstance().Disconnect(this, &PlayerMapTravel::onLoadingLevelPostLoad);
    mLoadingLevelSubscribed = false;
}

// Returns null for a usable path, otherwise the reason as a clause for the log. The path is
// checked one folder name at a time: "Zones/Cave" gives "Zones" from 0 up to the slash at 5, then
// "Cave" from 6, where no further slash is found and the result is null.
const char* PlayerMapTravel::mapPathProblem(std::string_view aMapPath)
{
    if (aMapPath.empty())
        return "it is empty";
    if (aMapPath.size() > MaxMapPathLength)
        return "it is too long";
    // Characters that would change what the travel address says (host, port,
    // options, escapes) or that no map name holds.
    constexpr std::string_view UrlSpecial = "?#%:;&=+@!$'\"()*,[]<>{}|^`~ \t";
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = aMapPath.find('/', start);
        const std::string_view part = aMapPath.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                                            : end - start);
        // Catches a leading slash, a double slash and also a trailing one: for "Zones/" the second
        // round starts at 6, the length of the text, where substr is still valid and gives an
        // empty part.
        if (part.empty())
            return "it is absolute or has an empty folder name";
        if (part == ".")
            return "it has a \".\" folder name";
        if (const char* problem = DRX::pathComponentProblem(part))
            return problem;
        if (part.find_first_of(UrlSpecial) != std::string_view::npos)
            return "it holds a character that is special in addresses";
        if (end == std::string_view::npos)
            return nullptr;
        start = end + 1;
    }
}

void PlayerMapTravel::onClientMapLoad(Event_NetIn_onClientMapLoad* aEvent, void*)
{
    std::string areaName;
    std::string mapPath;
    std::int32_t worldId = 0;
    DRX::Vector3 playerLocation;
    DRX::Vector3 playerRotation;
    const bool hasArea = aEvent->getProperty("areaName", areaName);
    checkMsg(hasArea, "aEvent->getProperty(\"areaName\", areaName)");
    const bool hasMap = aEvent->getProperty("mapPath", mapPath);
    checkMsg(hasMap, "aEvent->getProperty(\"mapPath\", mapPath)");
    const bool hasWorld = aEvent->getProperty("WorldID", worldId);
    checkMsg(hasWorld, "aEvent->getProperty(\"WorldID\", WorldID)");
    const bool hasLocation = aEvent->getProperty("Location", playerLocation);
    checkMsg(hasLocation, "aEvent->getProperty(\"Location\", playerLocation )");
    const bool hasDirection = aEvent->getProperty("Direction", playerRotation);
    checkMsg(hasDirection, "aEvent->getProperty(\"Direction\", playerRotation )");
    // An incomplete order ends here before anything has changed: no placement, no travel, and a
    // stored arrival rotation has not been taken.
    if (!hasArea || !hasMap || !hasWorld || !hasLocation || !hasDirection)
        return;

    // Server directions are (roll, pitch, yaw).
    FRotator rotation = ServerToEngineRotation(playerRotation.z, playerRotation.y, playerRotation.x);
    // A ring crossing's arrival facing, given before the order, stands in
    // for the order's.
    std::int32_t pitch = 0;
    std::int32_t yaw = 0;
    std::int32_t roll = 0;
    if (mProxy.takeArrivalRotation(pitch, yaw, roll))
        rotation = FRotator{pitch, yaw, roll};
    placeForMapOrder(FVector(playerLocation.x, playerLocation.y, playerLocation.z), rotation);
    // The pawn may not exist yet, or may be replaced by the load, so the placement is owed until
    // onAppearanceJobCompleted manages it.
    mSpawnPlacementPending = true;

    // When the order names the current map, the short circuit skips travelTo and the rest runs as
    // for any accepted order. Only a refused path leaves through refuseMapOrder, before the
    // loading screen and the subscription.
    if (mapPath != mCurrentMapPath && !travelTo(mapPath))
    {
        refuseMapOrder();
        return;
    }

    showLoadingScreen(true);
    // A second order may arrive before the first load ends. The flag keeps it to one subscription,
    // so that one loaded world sends one ready message.
    if (!mWorldLoadedSubscribed)
    {
        mWorldLoadedSubscribed = true;
        ARVEventManager::GetInstance().Connect(this, &PlayerMapTravel::onWorldLoaded);
    }
    mHost.setLocalControllerWaiting();
}

void PlayerMapTravel::placeForMapOrder(const FVector& aServerLocation, const FRotator& aRotation)
{
    // A missing entity and one that is not a GameBeing both end up without a pawn; the camera and
    // the controller are placed all the same.
    auto* being = dynamic_cast<GameBeing*>(mProxy.getEntity());
    APawn* pawn = being != nullptr ? being->getPawn() : nullptr;
    FVector location;
    if (pawn != nullptr)
    {
        // The filter is restarted before the move and again after the move hooks and the turn
        // reset have run. At server time 12.5 each restart passes 12.499.
        if (pawn->Filter != nullptr)
            pawn->Filter->Reset(mClock.getServerTime() - FilterResetLead);
        // The height offset depends on the pawn, and the result is also used for the controller
        // below, so the two end up at the same point.
        location = ServerToEngineLocation(aServerLocation, PawnHeightOffset(pawn));
        PlaceActor(*pawn, location, aRotation);
        mHost.resetTurnInPlace(*pawn);
        if (pawn->Filter != nullptr)
            pawn->Filter->Reset(mClock.getServerTime() - FilterResetLead);
    }
    else
    {
        location = ServerToEngineLocation(aServerLocation, NoPawnHeightOffset);
    }
    // The camera takes yaw before pitch, the reverse of FRotator's order, and gets no roll.
    mHost.setPlayerCameraYawPitch(static_cast<float>(aRotation.Yaw), static_cast<float>(aRotation.Pitch));
    mHost.placeLocalController(location, aRotation);
}

bool PlayerMapTravel::travelTo(const std::string& aMapPath)
{
    // The path comes from the server: only a plain relative map name may
    // become part of the address the engine travels to.
    if (const char* problem = mapPathProblem(aMapPath))
    {
        DRX_LOG_ERROR(DRX::Log::common(), "Map travel: the server's map path \"" << Printable(aMapPath)
                                                                                 << "\" was refused (" << problem << ")");
        return false;
    }
    mHost.pauseServerMessages();
    // "Zones/Cave" becomes TravelHost followed by "/Zones/Cave.umap". The separator and the
    // extension are added here, so the server's path must carry neither a leading slash nor the
    // extension.
    const FString url = FString(TravelHost) + L"/" + appFromUTF8(aMapPath) + L".umap";
    // The server messages are paused by now in the editor too. mCurrentMapPath is not set there,
    // so a repeated order for the same map comes through here again.
    if (!mHost.isGameEngine())
        return true; // the editor keeps its own map
    mHost.travelClient(url);
    // Recorded when the travel is requested, not when the load ends, so a repeated order during
    // the load does not start a second travel.
    mCurrentMapPath = aMapPath;
    return true;
}

void PlayerMapTravel::refuseMapOrder()
{
    // No load will come for the refused map: the server must not wait for
    // one, nor the player in front of a loading screen.
    if (!mCurrentMapPath.empty())
    {
        DRX_LOG_WARN(DRX::Log::common(), "Map travel: the client stays on its map \"" << Printable(mCurrentMapPath)
                                                                                        << "\" and reports ready there");
        // Does at once what an accepted order does in two steps, the second of them in
        // onWorldLoaded.
        mHost.setLocalControllerWaiting();
        auto ready = std::make_unique<Event_NetOut_ClientReady>();
        ready->emit(ARVEventManager::GetInstance(), true);
        ready.release(); // the hub owns it now
        return;
    }
    DRX_LOG_ERROR(DRX::Log::common(), "Map travel: no map to stay on; the client disconnects");
    // The disconnect itself is the listener's work; this class only reports that no map is left.
    if (mRefusedListener)
        mRefusedListener();
}

void PlayerMapTravel::showLoadingScreen(bool aWithAppearanceTask)
{
    if (!mHost.hasLoadingScreen())
        return;
    // Subscribed before the screen is shown, so that a level loaded while it comes up is not
    // missed.
    connectLoadingLevel();
    // This task is closed by onAppearanceJobCompleted, so it may be added only when an appearance
    // job will follow; the log-off travel passes false.
    if (aWithAppearanceTask)
        mHost.addLoadScreenTask(TaskAppearance);
    mHost.showLoadingScreen();
}

void PlayerMapTravel::onLogOffTravel()
{
    // Without this, an order for the map just left would compare equal in onClientMapLoad and no
    // travel would start. It also means that a refused order after a log-off finds no map to stay
    // on.
    mCurrentMapPath.clear();
    showLoadingScreen(false);
}

void PlayerMapTravel::onWorldLoaded(Event_World_Loaded*, void*)
{
    auto ready = std::make_unique<Event_NetOut_ClientReady>();
    ready->emit(ARVEventManager::GetInstance(), true);
    ready.release(); // the hub owns it now
    // The subscription serves one load: a world loaded later without a map order sends no ready
    // message.
    if (mWorldLoadedSubscribed)
    {
        ARVEventManager::GetInstance().Disconnect(this, &PlayerMapTravel::onWorldLoaded);
        mWorldLoadedSubscribed = false;
    }
    QueueTaskComplete(TaskWorldLoaded);
}

void PlayerMapTravel::onLoadingLevelPostLoad(const Event_Level_PostLoad*, void*)
{
    if (mHost.hasLoadingScreen())
    {
        // Streaming is finished before its task is reported, so the loading screen does not count
        // the textures as done too early.
        mHost.finishTextureStreaming();
        QueueTaskComplete(TaskTexturesStreamed);
    }
    // Dropped even when the loading screen has gone, so that the next showLoadingScreen can
    // subscribe afresh.
    disconnectLoadingLevel();
}

void PlayerMapTravel::onAppearanceJobCompleted(const Event_AppearanceJob_Completed*, GameEntitySubject)
{
    QueueTaskComplete(TaskAppearance);
    if (mAppearanceJobListener)
        mAppearanceJobListener();
    // If the pawn or the spawn point is missing, the flag stays set and the next finished job
    // tries again. Once placed, later appearance changes leave the player where they are.
    if (mSpawnPlacementPending && placePawnAtSpawnPoint())
        mSpawnPlacementPending = false;
}

bool PlayerMapTravel::placePawnAtSpawnPoint()
{
    APawn* pawn = mHost.getLocalControllerPawn();
    FVector location;
    FRotator rotation;
    // The spawn point is not asked for without a pawn, and a false result means that nothing was
    // moved.
    if (pawn == nullptr || !mHost.getSpawnPoint(location, rotation))
        return false;
    // Unlike the location in a map order, the spawn point is used as it is, with no conversion and
    // no height offset.
    PlaceActor(*pawn, location, rotation);
    mHost.resetTurnInPlace(*pawn);
    mHost.setPlayerCameraYawPitch(static_cast<float>(rotation.Yaw), static_cast<float>(rotation.Pitch));
    return true;
}

void PlayerMapTravel::onSpaceQueued(Event_NetIn_onSpaceQueued*, void*)
{
    QueueOwned(std::make_unique<Event_UI_SpaceQueued>());
}

void PlayerMapTravel::onSpaceQueueReady(Event_NetIn_onSpaceQueueReady*, void*)
{
    QueueOwned(std::make_unique<Event_UI_SpaceQueueReady>());
}

void PlayerMapTravel::onRingTransporterList(Event_NetIn_onRingTransporterList* aEvent, void*)
{
    // Every waiting copy shares the event's data, so a name written through
    // one is seen by all: the last name to arrive completes the list.
    const DRX::TypedPropertyTree list(*aEvent);
    DRX::TypedPropertyTree region;
    list.getProperty("aRegion", region);
    DRX::TypedPropertyList regions;
    list.getProperty("aRegionList", regions);
    std::int32_t textId = 0;
    region.getProperty("DisplayName", textId, 0);
    // Each region gets its own wait and its own copy of the list: a region with two list entries
    // makes three waits.
    waitForRegionName(textId, list);
    for (const auto& element : regions)
    {
        DRX::TypedPropertyTree entry;
        element.getProperty(entry);
        std::int32_t entryTextId = 0;
        entry.getProperty("DisplayName", entryTextId, 0);
        waitForRegionName(entryTextId, list);
    }
}

void PlayerMapTravel::waitForRegionName(std::int32_t aTextId, const DRX::TypedPropertyTree& aList)
{
    // The wait is registered before the request, so that an answer arriving during the request
    // already finds it. The heap copy is left to mRegionNames; the two handlers only read through
    // the pointer and do not delete it.
    mRegionNames.wait(aTextId, new DRX::TypedPropertyTree(aList));
    mHost.requestRegionName(aTextId);
}

void PlayerMapTravel::onRegionNameReady(DRX::TypedPropertyTree* aList,
                                        Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void*)
{
    // An answer without an element still resolves the id, with an empty text.
    const std::wstring text = aEvent->mElement ? mHost.getCookedText(*aEvent->mElement) : std::wstring();
    onRegionNameResolved(*aList, aEvent->mKey, text);
}

void PlayerMapTravel::onRegionNameError(DRX::TypedPropertyTree* aList,
                                        Event_Cache_ElementError<std::int32_t, CookedTextType>* aEvent, void*)
{
    // A failed lookup writes a substitute name, because a region left without one would hold back
    // the whole list.
    onRegionNameResolved(*aList, aEvent->mKey, UnknownRegionName);
}

void PlayerMapTravel::onRegionNameResolved(const DRX::TypedPropertyTree& aList, std::int32_t aTextId,
                                           const std::wstring& aText)
{
    DRX::TypedPropertyTree region;
    aList.getProperty("aRegion", region);
    DRX::TypedPropertyList regions;
    aList.getProperty("aRegionList", regions);
    // The event is rebuilt from the shared records on each answer and thrown away while a name is
    // missing. With ids 7, 8 and 9 answered in the order 8, 7, 9, the first two passes queue
    // nothing and the third queues the full list.
    auto names = std::make_unique<Event_UI_onRingTransporterList>();
    bool complete = ResolveRegion(region, aTextId, aText, names->mRegion);
    for (const auto& element : regions)
    {
        DRX::TypedPropertyTree entry;
        element.getProperty(entry);
        RingTransporterRegion record;
        // ResolveRegion has to stay on the left of the &&: on the right it would be skipped once
        // complete is false, and the entries after the first unnamed one would get neither their
        // name nor their values.
        complete = ResolveRegion(entry, aTextId, aText, record) && complete;
        names->mRegionList.push_back(std::move(record));
    }
    if (complete)
        QueueOwned(std::move(names));
}
