/*
 * Keeps map markers in step with server messages and entity events, and tells the map systems when
 * to redraw. A blip is held by reference from two sides: an index (by entity id or by map-info
 * key) through which the handlers find it, and the list of its category, which nextShownBlip walks
 * for display. Taking a marker away therefore means leaving both. Changes do not notify a map
 * directly: they set bits in mDirtySystems through markSystemsDirty, and update() turns the bits
 * into one call per system and clears them. Timed blips are also held in mLifetimes, which
 * update() counts down.
 */
#include "world/MapManager.h"

#include "common/DRXPropertyList.h"
#include "entities/EntityManager.h"
#include "entities/GameEntity.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "entities/LocalPlayerLink.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/GameEntitySubject.h"
#include "events/MapChangeNotifiers.h"
#include "events/UIModuleEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnLog.h"
#include "world/GameWorldConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
    const GameEntityBase* LocalPlayerEntity()
    {
        GameEntityManager* manager = GameEntityManager::Instance();
        const LocalPlayerLink* player = manager != nullptr ? manager->getLocalPlayer() : nullptr;
        return player != nullptr ? player->getEntity() : nullptr;
    }

    // Answers from the live entity managers. A missing manager, player or entity becomes an empty
    // optional, so the map manager never handles a null entity.
    class ProgramMapManagerHost final : public MapManagerHost
    {
    public:
        std::optional<std::int32_t> localPlayerEntityId() override
        {
            const GameEntityBase* entity = LocalPlayerEntity();
            return entity != nullptr ? std::optional<std::int32_t>(entity->getEntityId()) : std::nullopt;
        }
        std::optional<FVector> localPlayerLocation() override
        {
            const GameEntityBase* entity = LocalPlayerEntity();
            return entity != nullptr ? std::optional<FVector>(entity->getLocation()) : std::nullopt;
        }
        std::optional<std::uint64_t> interactionFlags(std::int32_t aEntityId) override
        {
            GameEntityManager* manager = GameEntityManager::Instance();
            const GameEntity* entity = manager != nullptr ? manager->findGameEntity(aEntityId) : nullptr;
            return entity != nullptr ? std::optional<std::uint64_t>(entity->getInteractionType()) : std::nullopt;
        }
        std::optional<FVector> entityLocation(std::int32_t aEntityId) override
        {
            const GameEntityBase* entity = EntityManager::FindEntity(aEntityId, false);
            return entity != nullptr ? std::optional<FVector>(entity->getLocation()) : std::nullopt;
        }
        std::int32_t currentWorldId() override { return GameWorldConstants::GetInstance().worldId(); }
        float deltaSeconds() override { return static_cast<float>(GDeltaTime); }
    };

    bool Differs(const FVector& aA, const FVector& aB)
    {
        // Compares per axis, so a step under 0.0001 units counts as standing still. Callers store
        // the new position only when this returns true, so slow drift adds up against the old
        // position until it passes the threshold.
        return std::fabs(aA.X - aB.X) >= 1e-4f || std::fabs(aA.Y - aB.Y) >= 1e-4f || std::fabs(aA.Z - aB.Z) >= 1e-4f;
    }
}

MapManagerHost& MapManagerHost::Program()
{
    // Built on first use and alive until the program exits, so the reference a MapManager keeps
    // from its default argument stays valid.
    static ProgramMapManagerHost host;
    return host;
}

MapManager::MapManager(MapManagerHost& aHost, MinimapHost& aMinimapHost)
    : mHost(aHost), mMinimap(std::make_unique<Minimap>(aMinimapHost))
{
    // The index in mCategories must equal the category value, because the other methods index the
    // vector directly with mCategory.
    for (std::int32_t category = 0; category < MAPCATEGORY_NUM; ++category)
    {
        Category record;
        record.mCategory = category;
        mCategories.push_back(std::move(record));
    }
    checkMsg(mCategories.size() == MAPCATEGORY_NUM, "mCategories.size() == MAPCATEGORY_NUM");
    // update() looks these up with operator[] and calls the result unchecked, so each map system
    // needs an entry; a missing one would be inserted as a null function pointer.
    mSystemUpdateEvents = {{MAPSYSTEM_Minimap, &notifyMinimapUpdated},
                           {MAPSYSTEM_WorldMap, &notifyWorldMapUpdated},
                           {MAPSYSTEM_GalaxyMap, &notifyGalaxyMapUpdated}};
    checkMsg(mSystemUpdateEvents.size() == MAPSYSTEM_NUM, "mSystemUpdateEvents.size() == MAPSYSTEM_NUM");
    // A row applies when any bit of its mask is set, so either bit of 0x22000000 gives the turn-in
    // icon. The order of the rows does not matter, since updateInteraction compares the matches
    // themselves.
    mInteractions = {
        {0x80, MAPCATEGORY_Service, MAPICON_Trainer},
        {0x4, MAPCATEGORY_Service, MAPICON_Auction},
        {0x2, MAPCATEGORY_Service, MAPICON_Bank},
        {0x8000, MAPCATEGORY_Service, MAPICON_VendorConsumable},
        {0x10000, MAPCATEGORY_Service, MAPICON_VendorGeneral},
        {0x2000, MAPCATEGORY_Service, MAPICON_VendorArmor},
        {0x4000, MAPCATEGORY_Service, MAPICON_VendorWeapons},
        {0x800000, MAPCATEGORY_Mission, MAPICON_GivesAStory},
        {0x8000000, MAPCATEGORY_Mission, MAPICON_GivesBStory},
        {0x22000000, MAPCATEGORY_Mission, MAPICON_MissionTurnIn},
    };
    // Connected last, so that a handler finds the categories, the callbacks and the interaction
    // table filled.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &MapManager::onMapInfo);
    hub.Connect(this, &MapManager::onResetMapInfo);
    hub.Connect(this, &MapManager::onInteractionUpdate);
    hub.Connect(this, &MapManager::onEntityDestroyed);
    hub.Connect(this, &MapManager::onMapUnloaded);
    hub.Connect(this, &MapManager::onWorldConstantsChanged);
    hub.Connect(this, &MapManager::onPreRender);
}

MapManager::~MapManager()
{
    // The handlers go first, so that no event reaches the manager while its containers are being
    // emptied.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &MapManager::onPreRender);
    hub.Disconnect(this, &MapManager::onWorldConstantsChanged);
    hub.Disconnect(this, &MapManager::onMapUnloaded);
    hub.Disconnect(this, &MapManager::onEntityDestroyed);
    hub.Disconnect(this, &MapManager::onInteractionUpdate);
    hub.Disconnect(this, &MapManager::onResetMapInfo);
    hub.Disconnect(this, &MapManager::onMapInfo);
    mEntityBlips.clear();
    mMapInfoBlips.clear();
    mLifetimes.clear();
    mCategories.clear();
    mMinimap.reset();
}

void MapManager::markSystemsDirty(const MapBlipRef& aMapBlip)
{
    checkMsg(aMapBlip.get() != nullptr, "NULL != aMapBlip");
    if (!aMapBlip || aMapBlip->mCategory < 0 || aMapBlip->mCategory >= MAPCATEGORY_NUM)
        return;
    // Adds the systems that show the blip's category. With mSystems 0x5 (world map hidden) this
    // sets the minimap and galaxy map bits and leaves the world map's as it was. A blip without a
    // category marks nothing.
    mDirtySystems |= mCategories[static_cast<std::size_t>(aMapBlip->mCategory)].mSystems;
}

void MapManager::setBlipIcon(const MapBlipRef& aMapBlip, std::int32_t aIcon)
{
    checkMsg(aMapBlip.get() != nullptr, "NULL != aMapBlip");
    if (!aMapBlip)
        return;
    aMapBlip->mIcon = aIcon;
    markSystemsDirty(aMapBlip);
}

// Does nothing for a blip that has no category, so removing the same blip twice is harmless.
// aMapBlip must not refer to an element of mBlips itself: the erase shifts the elements, and the
// reference is used again afterwards.
void MapManager::removeFromCategory(const MapBlipRef& aMapBlip)
{
    checkMsg(aMapBlip.get() != nullptr, "NULL != aMapBlip");
    if (!aMapBlip || aMapBlip->mCategory < 0 || aMapBlip->mCategory >= MAPCATEGORY_NUM)
        return;
    std::erase(mCategories[static_cast<std::size_t>(aMapBlip->mCategory)].mBlips, aMapBlip);
    aMapBlip->mCategory = MAPCATEGORY_None;
}

void MapManager::removeBlip(const MapBlipRef& aMapBlip)
{
    // Marking comes first because it reads the category, which the removal resets to
    // MAPCATEGORY_None; in the other order no map would be redrawn.
    markSystemsDirty(aMapBlip);
    removeFromCategory(aMapBlip);
}

void MapManager::setBlipCategory(const MapBlipRef& aMapBlip, std::int32_t aNewCategory)
{
    checkMsg(aMapBlip.get() != nullptr, "NULL != aMapBlip");
    checkMsg(aNewCategory != MAPCATEGORY_None, "MAPCATEGORY_None != aNewCategory");
    if (!aMapBlip || aNewCategory < 0 || aNewCategory >= MAPCATEGORY_NUM)
        return;
    // A being's interaction update sets its category again and again; the
    // category's list is searched only when the blip really moves (a search
    // for each of a crowd's updates grows with the square of the crowd).
    if (aMapBlip->mCategory != aNewCategory)
    {
        removeFromCategory(aMapBlip);
        aMapBlip->mCategory = aNewCategory;
        mCategories[static_cast<std::size_t>(aNewCategory)].mBlips.push_back(aMapBlip);
    }
    // The icon is reset even when the category stays the same, so a caller sets the icon after the
    // category, never before.
    aMapBlip->mIcon = MAPICON_None;
    markSystemsDirty(aMapBlip);
}

// The new blip has no category yet and so is not shown; the caller assigns one, and update() fills
// in the location. An existing index entry for the id would be overwritten without leaving its
// category list, so look with findEntityBlip first.
MapBlipRef MapManager::createEntityBlip(std::int32_t aEntityId)
{
    MapBlipRef blip(new MapBlip);
    blip->mWorldId = mHost.currentWorldId();
    mEntityBlips[aEntityId] = blip;
    return blip;
}

MapBlipRef MapManager::findEntityBlip(std::int32_t aEntityId) const
{
    const auto found = mEntityBlips.find(aEntityId);
    return found != mEntityBlips.end() ? found->second : MapBlipRef();
}

MapBlipRef MapManager::updateMapInfo(std::uint32_t aSysTypeId, std::uint32_t aSysId, std::uint32_t aKeyId,
                                     std::int32_t aWorldId, const FVector& aLocation, std::uint32_t aLifetimeMs,
                                     bool aDelete)
{
    // Turns server axes (y up, metres) into engine axes (Z up, hundredths of a metre): server (1,
    // 2, 3) becomes (300, 100, 200).
    const FVector location{aLocation.Z * 100.0f, aLocation.X * 100.0f, aLocation.Y * 100.0f};
    const MapInfoKey key{aSysTypeId, aSysId, aKeyId};
    if (aDelete)
    {
        // A delete of an absent key stores nothing (a blip without a
        // category would never show).
        const auto found = mMapInfoBlips.find(key);
        if (found != mMapInfoBlips.end())
        {
            // Must come before the erase, which destroys the reference passed here.
            removeBlip(found->second);
            mMapInfoBlips.erase(found);
        }
        return {};
    }
    std::int32_t category = MAPCATEGORY_None;
    std::int32_t icon = MAPICON_None;
    if (aSysTypeId == 0)
    {
        category = MAPCATEGORY_Mission;
        icon = MAPICON_MissionWaypoint;
    }
    else if (aSysTypeId == 1)
    {
        category = MAPCATEGORY_Ping;
        icon = MAPICON_Ping;
    }
    else
    {
        // No map shows this kind of marker.
        debugf("Warning", "Map info of unknown system type %u ignored", aSysTypeId);
        return {};
    }
    // A known key updates its blip in place, so references held elsewhere, including the key in
    // mLifetimes, still mean the same marker. A new key yields an empty reference that is filled
    // next, which is why unknown types have to return before this point.
    MapBlipRef& blip = mMapInfoBlips[key];
    if (!blip)
        blip = MapBlipRef(new MapBlip);
    blip->mLocation = location;
    blip->mWorldId = aWorldId;
    blip->mSystemId = aSysId;
    setBlipCategory(blip, category);
    setBlipIcon(blip, icon);
    // Milliseconds become seconds, so 5000 gives 5.0. A repeated message with a lifetime restarts
    // the countdown.
    if (aLifetimeMs > 0)
        mLifetimes[blip] = static_cast<float>(aLifetimeMs) * 0.001f;
    return blip;
}

void MapManager::setCategoryVisible(std::int32_t aSystem, std::int32_t aCategory, bool aVisible)
{
    if (aSystem < 0 || aSystem >= MAPSYSTEM_NUM || aCategory < 0 || aCategory >= MAPCATEGORY_NUM)
        return;
    std::uint8_t& systems = mCategories[static_cast<std::size_t>(aCategory)].mSystems;
    // System 1 gives bit 0x2: hiding it turns 0x7 into 0x5, and showing it again restores 0x7.
    const auto bit = static_cast<std::uint8_t>(1u << aSystem);
    systems = aVisible ? static_cast<std::uint8_t>(systems | bit) : static_cast<std::uint8_t>(systems & ~bit);
}

bool MapManager::isCategoryVisible(std::int32_t aSystem, std::int32_t aCategory) const
{
    if (aSystem < 0 || aSystem >= MAPSYSTEM_NUM || aCategory < 0 || aCategory >= MAPCATEGORY_NUM)
        return false;
    return (mCategories[static_cast<std::size_t>(aCategory)].mSystems & (1u << aSystem)) != 0;
}

// Returns 0 for a blip without a timer, but a running timer can also stand at exactly 0, as expiry
// needs a value below it. Use hasLifetime to tell them apart.
float MapManager::lifetimeOf(const MapBlipRef& aMapBlip) const
{
    const auto found = mLifetimes.find(aMapBlip);
    return found != mLifetimes.end() ? found->second : 0.0f;
}

bool MapManager::hasLifetime(const MapBlipRef& aMapBlip) const
{
    return mLifetimes.count(aMapBlip) != 0;
}

// The caller starts with group and position 0 and passes both back unchanged to continue. They are
// plain indexes, so adding or removing blips between calls can skip or repeat entries. aU and aV
// are written only when a blip is returned.
const MapBlip* MapManager::nextShownBlip(std::int32_t aSystem, std::int32_t aWorldId, std::int32_t& aGroup,
                                         std::size_t& aPosition, float& aU, float& aV) const
{
    if (aSystem < 0 || aSystem >= MAPSYSTEM_NUM)
        return nullptr;
    // Leaving a category, whether hidden or used up, also resets the position, so the next list is
    // read from its start.
    for (; aGroup >= 0 && aGroup < MAPCATEGORY_NUM; ++aGroup, aPosition = 0)
    {
        const Category& category = mCategories[static_cast<std::size_t>(aGroup)];
        if ((category.mSystems & (1u << aSystem)) == 0)
            continue;
        while (aPosition < category.mBlips.size())
        {
            // The position advances before the checks, so both a skipped and a returned blip are
            // already behind the next call.
            const MapBlip* blip = category.mBlips[aPosition++].get();
            if (blip == nullptr || blip->mWorldId != aWorldId)
                continue;
            if (const auto uv = mMinimap->worldToMinimap(blip->mLocation))
            {
                aU = uv->first;
                aV = uv->second;
                return blip;
            }
        }
    }
    return nullptr;
}

void MapManager::onMapInfo(Event_NetIn_MapInfo* aEvent, void*)
{
    if (aEvent == nullptr)
        return;
    std::uint32_t systemTypeId = 0, systemId = 0, keyId = 0, lifetime = 0;
    std::int32_t worldId = 0;
    DRX::Vector3 bwLocation;
    std::uint8_t deleteBlip = 0;
    const char* missing = nullptr;
    // The chain stops at the first property that cannot be read, and that name goes into the log
    // line.
    if (!aEvent->getProperty("SysTypeID", systemTypeId))
        missing = "SysTypeID";
    else if (!aEvent->getProperty("SysID", systemId))
        missing = "SysID";
    else if (!aEvent->getProperty("KeyID", keyId))
        missing = "KeyID";
    else if (!aEvent->getProperty("WorldID", worldId))
        missing = "WorldID";
    else if (!aEvent->getProperty("Location", bwLocation))
        missing = "Location";
    else if (!aEvent->getProperty("Lifetime", lifetime))
        missing = "Lifetime";
    else if (!aEvent->getProperty("Delete", deleteBlip))
        missing = "Delete";
    if (missing != nullptr)
    {
        // A malformed server message changes no map.
        debugf("Warning", "Map info without \"%s\" dropped", missing);
        return;
    }
    // The location is passed on in server axes, since updateMapInfo converts it. Only the value 1
    // counts as a delete.
    updateMapInfo(systemTypeId, systemId, keyId, worldId, FVector{bwLocation.x, bwLocation.y, bwLocation.z}, lifetime,
                  deleteBlip == 1);
}

void MapManager::onResetMapInfo(Event_NetIn_ResetMapInfo*, void*)
{
    // Clearing the index alone would leave the blips on the maps, because the category lists hold
    // their own references.
    for (auto& [key, blip] : mMapInfoBlips)
        removeBlip(blip);
    mMapInfoBlips.clear();
}

void MapManager::onInteractionUpdate(const Event_Entity_InteractionUpdate* aEvent, void*)
{
    if (aEvent != nullptr)
        updateInteraction(aEvent->mEntityId);
}

void MapManager::updateInteraction(std::int32_t aEntityId)
{
    const std::optional<std::int32_t> playerId = mHost.localPlayerEntityId();
    if (playerId && *playerId == aEntityId)
        return;
    // No flags at all (not a game entity) leaves an existing blip untouched, unlike flags that
    // match no row, which remove it below.
    const std::optional<std::uint64_t> flags = mHost.interactionFlags(aEntityId);
    if (!flags)
        return;
    std::pair<std::int32_t, std::int32_t> best{MAPCATEGORY_None, MAPICON_None};
    bool found = false;
    for (const InteractionRow& row : mInteractions)
    {
        if ((row.mMask & *flags) == 0)
            continue;
        const std::pair<std::int32_t, std::int32_t> pair{row.mCategory, row.mIcon};
        // The smallest pair wins, category first and then icon. Flags 0x800080 match Trainer (3,
        // 5) and GivesAStory (4, 3), so the trainer is chosen although its icon number is higher.
        if (!found || pair < best)
            best = pair;
        found = true;
    }
    MapBlipRef blip = findEntityBlip(aEntityId);
    if (!blip)
    {
        if (best.first == MAPCATEGORY_None)
            return;
        blip = createEntityBlip(aEntityId);
    }
    if (best.first == MAPCATEGORY_None)
    {
        mEntityBlips.erase(aEntityId);
        removeBlip(blip);
        return;
    }
    // A blip just created passes both tests: its category is MAPCATEGORY_None (-2), below every
    // real one, and setBlipCategory has just reset its icon to 0.
    if (best.first >= blip->mCategory)
    {
        setBlipCategory(blip, best.first);
        if (best.second >= blip->mIcon)
            setBlipIcon(blip, best.second);
    }
}

void MapManager::onEntityDestroyed(const Event_Entity_Destroyed*, GameEntitySubject aSubject)
{
    const auto found = mEntityBlips.find(aSubject.entityId());
    if (found == mEntityBlips.end())
        return;
    // A copy, not a reference: it keeps the blip alive after its index entry is erased, so it can
    // still be taken out of its category.
    const MapBlipRef blip = found->second;
    mEntityBlips.erase(found);
    removeBlip(blip);
}

void MapManager::onMapUnloaded(const Event_Map_Unloaded*, void*)
{
    // Only entity blips end with the map; map-info blips stay until the server deletes or resets
    // them or their time runs out.
    for (auto& [id, blip] : mEntityBlips)
        removeBlip(blip);
    mEntityBlips.clear();
}

void MapManager::onWorldConstantsChanged(const Event_World_ConstantsChanged*, void*)
{
    const std::int32_t worldId = mHost.currentWorldId();
    // Entity blips belong to the world the player is in and are restamped. Map-info blips keep the
    // world id the server sent.
    for (auto& [id, blip] : mEntityBlips)
        blip->mWorldId = worldId;
}

void MapManager::onPreRender(const Event_UI_PreRender*, void*)
{
    update();
}

void MapManager::update()
{
    bool playerMoved = false;
    // Without a player the last position is kept and nothing counts as moved.
    if (const std::optional<FVector> player = mHost.localPlayerLocation())
    {
        if (Differs(*player, mLastPlayerPosition))
        {
            mLastPlayerPosition = *player;
            playerMoved = true;
        }
    }
    const float delta = mHost.deltaSeconds();
    for (auto it = mLifetimes.begin(); it != mLifetimes.end();)
    {
        it->second -= delta;
        // A timer ends on the first frame that takes it below zero: 0.5 seconds at 0.25 per frame
        // goes 0.25, 0, -0.25 and expires on the third. If the blip was already deleted,
        // removeBlip finds no category and only the timer entry goes.
        if (it->second < 0.0f)
        {
            removeBlip(it->first);
            it = mLifetimes.erase(it);
        }
        else
            ++it;
    }
    for (auto& [id, blip] : mEntityBlips)
    {
        bool blipMoved = false;
        // An entity that cannot be found keeps its blip at the last known location.
        if (const std::optional<FVector> location = mHost.entityLocation(id))
        {
            if (Differs(*location, blip->mLocation))
            {
                blip->mLocation = *location;
                blipMoved = true;
            }
        }
        // A moving player dirties the maps for blips that stand still too.
        if (blipMoved || playerMoved)
            markSystemsDirty(blip);
    }
    if (playerMoved)
    {
        for (auto it = mMapInfoBlips.begin(); it != mMapInfoBlips.end();)
        {
            // Blips that expired above lost their category but are still indexed by key; they are
            // dropped here, on a frame in which the player moves.
            if (it->second->mCategory == MAPCATEGORY_None)
            {
                it = mMapInfoBlips.erase(it);
                continue;
            }
            markSystemsDirty(it->second);
            ++it;
        }
    }
    for (std::int32_t system = 0; system < MAPSYSTEM_NUM; ++system)
    {
        // However many blips changed, each dirty system gets a single call per pass.
        if ((mDirtySystems & (1u << system)) != 0)
            mSystemUpdateEvents[system]();
    }
    mDirtySystems = 0;
}
