/*
 * Keeps, per entity id, the cover nodes found for a unit and the engine location they were found
 * at, and answers cover questions from them. Only updateCover searches the space; the queries read
 * its stored list, so a unit needs an update before they can tell anything about it. The angle and
 * height queries pair that list with the pawns' present positions. Level callbacks and hub events
 * change the space or drop entries.
 */
#include "world/CoverInfo.h"

#include "entities/BWCoordinates.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/EventSignal.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverSpace.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A unit is looked up again only past this move on some axis, engine units.
    constexpr float MoveTolerance = 0.0001f;
    constexpr float InverseTurn = 0.15915494309189535f; // 1 / 2π

    const AActor* ActorOf(const GameBeing& aUnit) { return aUnit.getPawn(); }

    FVector ServerPosition(const AActor& aActor) { return UnrealToBWPosition(aActor.Location, &aActor); }

    CoverSpace& Space() { return CoverSpace::GetInstance().getSpace(); }
}

CoverInfo::CoverInfo(DRX::EventSignal& aHub) : mHub(aHub)
{
    mHub.Connect(this, &CoverInfo::onProxyPlayerCellCreated);
    GCallbackEvent->Register(CALLBACK_LevelRemovedFromWorld, this);
    GCallbackEvent->Register(CALLBACK_LevelAddedToWorld, this);
}

CoverInfo::~CoverInfo()
{
    mHub.Disconnect(this, &CoverInfo::onProxyPlayerCellCreated);
    GCallbackEvent->Unregister(CALLBACK_LevelRemovedFromWorld, this);
    GCallbackEvent->Unregister(CALLBACK_LevelAddedToWorld, this);
    followEntities(false);
}

// The flag makes repeated calls harmless: a second cell event adds no second connection, and the
// destructor may call this when nothing was followed.
void CoverInfo::followEntities(bool aFollow)
{
    if (aFollow == mFollowingEntities)
        return;
    if (aFollow)
    {
        mHub.Connect(this, &CoverInfo::onEntityDestroyed);
        mHub.Connect(this, &CoverInfo::onEntityControl);
    }
    else
    {
        mHub.Disconnect(this, &CoverInfo::onEntityDestroyed);
        mHub.Disconnect(this, &CoverInfo::onEntityControl);
    }
    mFollowingEntities = aFollow;
}

// Both maps must go together. With a location left behind, updateCover would take an unmoved unit
// as up to date and leave it without nodes.
void CoverInfo::clearUnits()
{
    mCovers.clear();
    mLastPositions.clear();
}

void CoverInfo::onProxyPlayerCellCreated(const Event_Entity_ProxyPlayerCellCreated* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mEntityId < 1)
        return;
    followEntities(true);
    if (GWorld == nullptr)
        return;
    bool rebuilt = false;
    // addLevelCover stands left of the || so that it runs for each level; the other way round, the
    // first true would skip the levels after it.
    for (ULevel* level : GWorld->GetLevels())
        if (level != nullptr)
            rebuilt = addLevelCover(*level) || rebuilt;
    if (rebuilt)
        clearUnits();
}

void CoverInfo::onEntityDestroyed(const Event_Entity_Destroyed*, GameEntitySubject aSubject)
{
    mCovers.erase(aSubject.entityId());
    mLastPositions.erase(aSubject.entityId());
}

void CoverInfo::onEntityControl(const Event_Player_EntityControl* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mEntity == nullptr)
        followEntities(false);
}

void CoverInfo::Send(ECallbackEventType aType, UObject* aObject)
{
    // An object that is not a level also gives null here, so the last branch tests aObject itself:
    // only a removal without an object clears the whole space.
    ULevel* level = aObject != nullptr && aObject->IsA(ULevel::StaticClass()) ? static_cast<ULevel*>(aObject) : nullptr;
    if (aType == CALLBACK_LevelAddedToWorld && level != nullptr)
    {
        if (addLevelCover(*level))
            clearUnits();
    }
    else if (aType == CALLBACK_LevelRemovedFromWorld && level != nullptr)
    {
        // Once the chunk is gone the lists may point to deleted nodes, so nothing may read them
        // before clearUnits.
        Space().removeChunk(level->GetIndex());
        clearUnits();
    }
    else if (aType == CALLBACK_LevelRemovedFromWorld && aObject == nullptr)
    {
        CoverSpace::GetInstance().clearSpace();
        clearUnits();
    }
}

// True means a search ran, even if it found nothing; false means no pawn or no move, and the old
// list stays.
bool CoverInfo::updateCover(const GameBeing& aUnit)
{
    const AActor* actor = ActorOf(aUnit);
    if (actor == nullptr)
        return false;
    const FVector location = actor->Location;
    const std::int32_t id = aUnit.getEntityId();
    const auto last = mLastPositions.find(id);
    if (last != mLastPositions.end())
    {
        // The move is measured from the last search, not the last call, so small steps add up: two
        // of 0.00006 along X make 0.00012 and search again.
        const FVector moved = last->second - location;
        if (std::fabs(moved.X) < MoveTolerance && std::fabs(moved.Y) < MoveTolerance &&
            std::fabs(moved.Z) < MoveTolerance)
            return false;
    }
    mLastPositions[id] = location;
    std::vector<DRX::CoverNode*>& nodes = mCovers[id];
    nodes.clear();
    Space().findCoverNodes(ServerPosition(*actor), nodes);
    // Equal heights keep the order the search gave. Indices and getUnitCoverHeight rely on this
    // order.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const DRX::CoverNode* aA, const DRX::CoverNode* aB) { return aA->height < aB->height; });
    return true;
}

// Null means never updated or since dropped; an empty list means no cover was found. The pointer
// goes stale when the entry is erased.
const std::vector<DRX::CoverNode*>* CoverInfo::getCoverNodes(std::int32_t aEntityId) const
{
    const auto found = mCovers.find(aEntityId);
    return found != mCovers.end() ? &found->second : nullptr;
}

std::size_t CoverInfo::getCoverCount(const GameBeing& aUnit) const
{
    const auto* nodes = getCoverNodes(aUnit.getEntityId());
    return nodes != nullptr ? nodes->size() : 0;
}

std::optional<UnitCover::Node> CoverInfo::getCoverNode(const GameBeing& aUnit, std::size_t aIndex) const
{
    const auto* nodes = getCoverNodes(aUnit.getEntityId());
    if (nodes == nullptr || aIndex >= nodes->size())
        return std::nullopt;
    const DRX::CoverNode& node = *(*nodes)[aIndex];
    return Node{node.height, node.halfWidth, node.x, node.z};
}

bool CoverInfo::getCoverAngles(const GameBeing& aUnit, std::size_t aIndex, float& aLo, float& aHi) const
{
    const auto* nodes = getCoverNodes(aUnit.getEntityId());
    const AActor* actor = ActorOf(aUnit);
    if (nodes == nullptr || aIndex >= nodes->size() || actor == nullptr)
        return false;
    const DRX::CoverNode& node = *(*nodes)[aIndex];
    float lo = 0.0f;
    float hi = 0.0f;
    // A unit in front of the node's own cover sees no edges of it.
    if (!coverAngles(node, ServerPosition(*actor), lo, hi))
        return false;
    // Radians from the node's facing become turns with its yaw added: yaw π/2 and lo -π/4 give
    // 0.25 - 0.125 = 0.125. The sum is not wrapped.
    aLo = lo * InverseTurn + node.yaw * InverseTurn;
    aHi = hi * InverseTurn + node.yaw * InverseTurn;
    return true;
}

std::int32_t CoverInfo::getUnitCoverHeight(const GameBeing& aUnit, const GameBeing& aAttacker) const
{
    const AActor* unit = ActorOf(aUnit);
    const AActor* attacker = ActorOf(aAttacker);
    const auto* nodes = getCoverNodes(aUnit.getEntityId());
    if (unit == nullptr || attacker == nullptr || nodes == nullptr)
        return -1;
    const FVector unitPosition = ServerPosition(*unit);
    const FVector attackerPosition = ServerPosition(*attacker);
    // Lowest first, so the first match is the lowest shielding height. When only a linked node
    // shields, the listed node's height is still the one returned.
    for (const DRX::CoverNode* node : *nodes)
        if (coverShieldsOrLinks(*node, attackerPosition, unitPosition))
            return node->height;
    return -1;
}

void InstallCover()
{
    RegisterCoverClasses();
    // The hub is fetched when a tracker is made, not at installation.
    GameplayFeature<UnitCover>::install([]() -> UnitCover* { return new CoverInfo(ARVEventManager::GetInstance()); },
                                        [](UnitCover* aCover) { delete aCover; });
}
