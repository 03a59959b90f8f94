// The map manager: every marker ("blip") the game's maps show, and which
// maps must be redrawn.
//
// Blips come from the server's map-info messages (mission waypoints and
// pings, keyed by system type, system and key) and from the interaction
// flags of nearby entities (vendors, trainers, bankers, mission givers).
// Each blip sits in at most one of eight categories; each category is shown
// or hidden per map system (minimap, world map, galaxy map). Once a frame,
// before the interface draws (Event_UI_PreRender), the manager follows the
// moving entities, expires timed blips and queues one update event per map
// system whose content changed.
//
// One of the local player's feature objects (PlayerFeatureSet makes it
// through the factory the world start-up installs); it owns the Minimap.
// What it reads of the entities comes through a host. Game thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "platform/engine/UnMath.h"
#include "world/Minimap.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class Event_NetIn_MapInfo;
class Event_NetIn_ResetMapInfo;
struct Event_Entity_InteractionUpdate;
struct Event_Entity_Destroyed;
struct Event_Map_Unloaded;
struct Event_World_ConstantsChanged;
struct Event_UI_PreRender;
class GameEntitySubject;

enum EMapCategory : std::int32_t
{
    MAPCATEGORY_None = -2,
    MAPCATEGORY_Squad = 0,
    MAPCATEGORY_Team = 1,
    MAPCATEGORY_POI = 2,
    MAPCATEGORY_Service = 3,
    MAPCATEGORY_Mission = 4,
    MAPCATEGORY_PlayerToken = 5,
    MAPCATEGORY_Deployable = 6,
    MAPCATEGORY_Ping = 7,
    MAPCATEGORY_NUM = 8,
};

enum EMapSystem : std::int32_t
{
    MAPSYSTEM_Minimap = 0,
    MAPSYSTEM_WorldMap = 1,
    MAPSYSTEM_GalaxyMap = 2,
};

enum EMapIconType : std::int32_t
{
    MAPICON_None = 0,
    MAPICON_MissionTurnIn = 1,
    MAPICON_MissionWaypoint = 2,
    MAPICON_GivesAStory = 3,
    MAPICON_GivesBStory = 4,
    MAPICON_Trainer = 5,
    MAPICON_VendorConsumable = 6,
    MAPICON_VendorGeneral = 7,
    MAPICON_VendorArmor = 8,
    MAPICON_VendorWeapons = 9,
    MAPICON_Bank = 10,
    MAPICON_Auction = 11,
    MAPICON_Pet = 12,
    MAPICON_Player = 13,
    MAPICON_Leader = 14,
    MAPICON_Ping = 15,
};

class MapBlip final : public DRX::CountedBase
{
public:
    std::int32_t mCategory = MAPCATEGORY_None;
    std::int32_t mIcon = MAPICON_None;
    FVector mLocation;
    std::int32_t mWorldId = -1;
    // The server's system id of a map-info blip (a mission waypoint's
    // mission); 0 for the others.
    std::uint32_t mSystemId = 0;
};
using MapBlipRef = DRX::RefCountedObj<MapBlip>;

// What the map manager reads of the entities and the world.
class MapManagerHost
{
public:
    virtual ~MapManagerHost() = default;
    // The local player's entity id; none without one.
    virtual std::optional<std::int32_t> localPlayerEntityId() = 0;
    // The local player's entity location (engine units); none without one.
    virtual std::optional<FVector> localPlayerLocation() = 0;
    // The interaction flags of a game entity; none when it is not one.
    virtual std::optional<std::uint64_t> interactionFlags(std::int32_t aEntityId) = 0;
    // The location of an entered entity; none when there is no such entity.
    virtual std::optional<FVector> entityLocation(std::int32_t aEntityId) = 0;
    // The current world id of the world constants.
    virtual std::int32_t currentWorldId() = 0;
    // The engine's seconds of the last frame.
    virtual float deltaSeconds() = 0;

    static MapManagerHost& Program();
};

class MapManager
{
public:
    using MapInfoKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

    struct Category
    {
        std::uint8_t mSystems = 0x7; // bit s: shown in map system s
        std::int32_t mCategory = 0;
        std::vector<MapBlipRef> mBlips;
    };

    explicit MapManager(MapManagerHost& aHost = MapManagerHost::Program(),
                        MinimapHost& aMinimapHost = MinimapHost::Program());
    ~MapManager();
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    void markSystemsDirty(const MapBlipRef& aMapBlip);
    void setBlipIcon(const MapBlipRef& aMapBlip, std::int32_t aIcon);
    void removeFromCategory(const MapBlipRef& aMapBlip);
    void removeBlip(const MapBlipRef& aMapBlip);
    void setBlipCategory(const MapBlipRef& aMapBlip, std::int32_t aNewCategory);
    MapBlipRef createEntityBlip(std::int32_t aEntityId);
    MapBlipRef findEntityBlip(std::int32_t aEntityId) const;

    // aLocation in server coordinates (metres, y up); aLifetimeMs 0: no
    // timer. Null for a delete, and for a system type that has no category.
    MapBlipRef updateMapInfo(std::uint32_t aSysTypeId, std::uint32_t aSysId, std::uint32_t aKeyId,
                             std::int32_t aWorldId, const FVector& aLocation, std::uint32_t aLifetimeMs,
                             bool aDelete);

    // Category visibility per map system; the caller checks the ranges.
    void setCategoryVisible(std::int32_t aSystem, std::int32_t aCategory, bool aVisible);
    bool isCategoryVisible(std::int32_t aSystem, std::int32_t aCategory) const;

    const std::vector<Category>& getCategories() const { return mCategories; }
    const std::map<std::int32_t, MapBlipRef>& getEntityBlips() const { return mEntityBlips; }
    const std::map<MapInfoKey, MapBlipRef>& getMapInfoBlips() const { return mMapInfoBlips; }
    // Seconds left per timed blip.
    float lifetimeOf(const MapBlipRef& aMapBlip) const;
    bool hasLifetime(const MapBlipRef& aMapBlip) const;
    std::uint8_t getDirtySystems() const { return mDirtySystems; }

    // The blip iterator's walk: from category aGroup, blip aPosition on, the
    // next blip of world aWorldId in a category shown in map system aSystem
    // whose location falls on the minimap (aU, aV); aGroup and aPosition
    // then point just after it. Null at the end.
    const MapBlip* nextShownBlip(std::int32_t aSystem, std::int32_t aWorldId, std::int32_t& aGroup,
                                 std::size_t& aPosition, float& aU, float& aV) const;

    Minimap& minimap() { return *mMinimap; }
    const Minimap& minimap() const { return *mMinimap; }

    void onMapInfo(Event_NetIn_MapInfo* aEvent, void* aSubject);
    void onResetMapInfo(Event_NetIn_ResetMapInfo* aEvent, void* aSubject);
    void onInteractionUpdate(const Event_Entity_InteractionUpdate* aEvent, void* aSubject);
    void onEntityDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);
    void onMapUnloaded(const Event_Map_Unloaded* aEvent, void* aSubject);
    void onWorldConstantsChanged(const Event_World_ConstantsChanged* aEvent, void* aSubject);
    void onPreRender(const Event_UI_PreRender* aEvent, void* aSubject);

    // The interaction update of one entity (what the handler runs).
    void updateInteraction(std::int32_t aEntityId);
    // The per-frame pass (what the pre-render handler runs).
    void update();

private:
    struct InteractionRow
    {
        std::uint64_t mMask;
        std::int32_t mCategory;
        std::int32_t mIcon;
    };
    struct BlipLess
    {
        bool operator()(const MapBlipRef& aA, const MapBlipRef& aB) const { return aA.get() < aB.get(); }
    };

    MapManagerHost& mHost;
    std::unique_ptr<Minimap> mMinimap;
    std::vector<Category> mCategories;
    std::map<std::int32_t, MapBlipRef> mEntityBlips;
    std::map<MapInfoKey, MapBlipRef> mMapInfoBlips;
    std::map<std::int32_t, void (*)()> mSystemUpdateEvents;
    std::vector<InteractionRow> mInteractions;
    std::uint8_t mDirtySystems = 0;
    FVector mLastPlayerPosition;
    std::map<MapBlipRef, float, BlipLess> mLifetimes;
};
