// PlayerMapTravel: the local player's map travel and loading, the part of the
// local player proxy that follows the server's map orders.
//
// The server says which map the client shows and where the local player
// stands in it (Event_NetIn_onClientMapLoad). The order puts the bound
// entity's pawn, the local controller and the camera there, keeps the spot as
// the local player's spawn point, travels the engine when the map path
// changed, shows the loading screen, and waits for the engine world to load
// before it tells the server the client is ready. The loading screen waits
// for numbered tasks; this object completes tasks 3 (the bound entity's
// appearance), 4 (world loaded) and 5 (level loaded, textures streamed). It
// also relays the space-queue notices and the ring-transporter list, whose
// region names are fetched as cooked texts first.
//
// A server map path becomes part of a travel address only when it is a
// relative "/"-separated path of plain names (mapPathProblem); a bad one is
// logged and travels nowhere, while the rest of the order still applies.
//
// Subscriptions: connectEvents/disconnectEvents (the order and the two
// space-queue notices, no subject), connectEntityEvents/
// disconnectEntityEvents (the ring-transporter list, and appearance jobs with
// the bound entity as subject), and two that come and go with a load
// (Event_World_Loaded from an order to the world's load, Event_Level_PostLoad
// while the loading screen shows). The region-name listener is subscribed
// for this object's lifetime. Events it queues are owned by the hub and have
// no subject. Game thread only.
#pragma once

#include "entities/ServerClock.h"

#include "common/CookedDataListener.h"
#include "common/DRXPropertyTree.h"
#include "events/GameEntitySubject.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class CookedTextType;
class Event_NetIn_onClientMapLoad;
class Event_NetIn_onRingTransporterList;
class Event_NetIn_onSpaceQueueReady;
class Event_NetIn_onSpaceQueued;
class Event_World_Loaded;
class PlayerMapTravelHost;
class PlayerProxyState;
struct Event_AppearanceJob_Completed;
struct Event_Level_PostLoad;
template <class K, class T>
struct Event_Cache_ElementReady;
template <class K, class T>
struct Event_Cache_ElementError;

class PlayerMapTravel
{
public:
    // Longest server map path accepted, in bytes.
    static constexpr std::size_t MaxMapPathLength = 256;
    // The engine travels locally: the server only names the map.
    static constexpr const wchar_t* TravelHost = L"127.0.0.1";
    // A region name whose text cannot be loaded.
    static constexpr const wchar_t* UnknownRegionName = L"Unknown region";
    // The cooked-data category of texts.
    static constexpr std::int32_t TextCategory = 10;
    // The load-screen tasks completed here.
    static constexpr std::int32_t TaskAppearance = 3;
    static constexpr std::int32_t TaskWorldLoaded = 4;
    static constexpr std::int32_t TaskTexturesStreamed = 5;

    // aProxy, aHost and aClock (the movement filters' clock) outlive this
    // object. Subscribes nothing but the region-name listener.
    PlayerMapTravel(PlayerProxyState& aProxy, PlayerMapTravelHost& aHost,
                    const ServerClock& aClock = ServerClock::World());
    ~PlayerMapTravel();
    PlayerMapTravel(const PlayerMapTravel&) = delete;
    PlayerMapTravel& operator=(const PlayerMapTravel&) = delete;

    // Event_NetIn_onClientMapLoad, Event_NetIn_onSpaceQueueReady,
    // Event_NetIn_onSpaceQueued (in this order), no subject.
    void connectEvents();
    // Also drops the two load subscriptions when they are still there.
    void disconnectEvents();
    // Event_NetIn_onRingTransporterList (no subject), then
    // Event_AppearanceJob_Completed with aEntityId as subject.
    void connectEntityEvents(std::int32_t aEntityId);
    void disconnectEntityEvents(std::int32_t aEntityId);

    // Null when aMapPath may become part of a travel address: not empty, at
    // most MaxMapPathLength bytes, relative, "/"-separated names that are
    // each a safe path component and not ".", without URL-special characters
    // ("?#%:;&=+@" and the like) or blanks. Else what is wrong with it.
    static const char* mapPathProblem(std::string_view aMapPath);

    // Puts the pawn of the first local player's controller at the spawn point
    // the last map order kept, stops its turn-in-place animation and turns
    // the camera to the spawn yaw and pitch. False (nothing done) without a
    // local player, controller or pawn. The proxy's pawn creation uses it.
    bool placePawnAtSpawnPoint();
    // After the log-off's travel to the default map: no map path is current,
    // and a loading screen, when there is one, shows until the level loads.
    void onLogOffTravel();
    // The feature objects were made anew: no map path is current.
    void resetCurrentMapPath() { mCurrentMapPath.clear(); }

    const std::string& getCurrentMapPath() const { return mCurrentMapPath; }
    bool isSpawnPlacementPending() const { return mSpawnPlacementPending; }
    bool isWorldLoadedSubscribed() const { return mWorldLoadedSubscribed; }
    // Called once per completed appearance job of the bound entity (the
    // performance report counts them); none by default.
    void setAppearanceJobListener(std::function<void()> aListener) { mAppearanceJobListener = std::move(aListener); }
    // Called when a map order was refused (its path is unsafe) while the
    // client has no map of the server's to stay on: the proxy disconnects.
    void setRefusedMapListener(std::function<void()> aListener) { mRefusedListener = std::move(aListener); }

    void onClientMapLoad(Event_NetIn_onClientMapLoad* aEvent, void* aSubject);
    void onWorldLoaded(Event_World_Loaded* aEvent, void* aSubject);
    void onLoadingLevelPostLoad(const Event_Level_PostLoad* aEvent, void* aSubject);
    void onAppearanceJobCompleted(const Event_AppearanceJob_Completed* aEvent, GameEntitySubject aSubject);
    void onSpaceQueued(Event_NetIn_onSpaceQueued* aEvent, void* aSubject);
    void onSpaceQueueReady(Event_NetIn_onSpaceQueueReady* aEvent, void* aSubject);
    void onRingTransporterList(Event_NetIn_onRingTransporterList* aEvent, void* aSubject);

    // The region-name listener's callbacks, per waiting copy of a list.
    void onRegionNameReady(DRX::TypedPropertyTree* aList,
                           Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void* aSubject);
    void onRegionNameError(DRX::TypedPropertyTree* aList,
                           Event_Cache_ElementError<std::int32_t, CookedTextType>* aEvent, void* aSubject);

private:
    struct RegionTextKey
    {
        using ElementType = CookedTextType;
    };
    using RegionNameListener = CookedDataListener<RegionTextKey, DRX::TypedPropertyTree, PlayerMapTravel>;

    // The spawn placement of a map order: pawn, camera, local controller.
    void placeForMapOrder(const FVector& aServerLocation, const FRotator& aRotation);
    // False when the path is refused (nothing travels).
    bool travelTo(const std::string& aMapPath);
    // After a refused order: ready on the current map, or the refusal
    // listener when there is none.
    void refuseMapOrder();
    void showLoadingScreen(bool aWithAppearanceTask);
    void connectLoadingLevel();
    void disconnectLoadingLevel();
    void waitForRegionName(std::int32_t aTextId, const DRX::TypedPropertyTree& aList);
    // Writes aText into every region of aList named by aTextId; queues the
    // list's UI event when every region has its name.
    void onRegionNameResolved(const DRX::TypedPropertyTree& aList, std::int32_t aTextId, const std::wstring& aText);

    PlayerProxyState& mProxy;
    PlayerMapTravelHost& mHost;
    const ServerClock& mClock;
    bool mWorldLoadedSubscribed = false;
    bool mLoadingLevelSubscribed = false;
    bool mSpawnPlacementPending = false;
    // The map path of the last travel; empty before it and after log-off.
    std::string mCurrentMapPath;
    std::function<void()> mAppearanceJobListener;
    std::function<void()> mRefusedListener;
    RegionNameListener mRegionNames;
};
