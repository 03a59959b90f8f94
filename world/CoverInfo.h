// CoverInfo: the local player's cover tracker. It keeps the cover space in
// step with the levels the engine adds and removes, and for each unit the
// scripts ask about, the cover nodes the unit stood at when it last moved,
// ordered by height category (lowest first).
//
// Life: made by the local player's feature set (installed by InstallCover)
// and deleted with it. Constructed, it follows the level notifications;
// once the player's cell entity exists it also follows entity destruction
// and control until control is lost. The node pointers of the lists are
// borrowed from the space: every change that deletes nodes of the space
// empties both maps, so a list never holds a deleted node. Game thread only.
#pragma once

#include "entities/localplayer/UnitCover.h"
#include "events/GameEntitySubject.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnMath.h"

#include <cstdint>
#include <map>
#include <vector>

namespace DRX
{
    class EventSignal;
    struct CoverNode;
}
struct Event_Entity_Destroyed;
struct Event_Entity_ProxyPlayerCellCreated;
struct Event_Player_EntityControl;

class CoverInfo final : public UnitCover, public FCallbackEventDevice
{
public:
    explicit CoverInfo(DRX::EventSignal& aHub);
    ~CoverInfo() override;
    CoverInfo(const CoverInfo&) = delete;
    CoverInfo& operator=(const CoverInfo&) = delete;

    bool updateCover(const GameBeing& aUnit) override;
    std::size_t getCoverCount(const GameBeing& aUnit) const override;
    std::optional<Node> getCoverNode(const GameBeing& aUnit, std::size_t aIndex) const override;
    bool getCoverAngles(const GameBeing& aUnit, std::size_t aIndex, float& aLo, float& aHi) const override;
    std::int32_t getUnitCoverHeight(const GameBeing& aUnit, const GameBeing& aAttacker) const override;

    // The unit's nodes of its last update (tests, the debug display).
    const std::vector<DRX::CoverNode*>* getCoverNodes(std::int32_t aEntityId) const;

    void onProxyPlayerCellCreated(const Event_Entity_ProxyPlayerCellCreated* aEvent, void* aSubject);
    void onEntityDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);
    void onEntityControl(const Event_Player_EntityControl* aEvent, void* aSubject);

    // Level added (a level), level removed (a level) or the whole world
    // cleaned up (no object).
    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType, UObject* aObject) override;

private:
    void clearUnits();
    void followEntities(bool aFollow);

    DRX::EventSignal& mHub;
    bool mFollowingEntities = false;
    std::map<std::int32_t, std::vector<DRX::CoverNode*>> mCovers;
    std::map<std::int32_t, FVector> mLastPositions; // engine locations
};

// Installs the feature set's cover tracker (over the program's event hub)
// and registers the cover classes with the engine, so that maps can place
// them. Idempotent.
void InstallCover();
