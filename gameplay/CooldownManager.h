// CooldownManager: the local player's cooldowns as the player sees them.
//
// A graph of nodes keyed by (kind, id): action-bar slots (0), abilities (2),
// item types (4) and shared cooldown groups, the monikers (8). A node's own
// timer comes from the server's timer updates; what it shows is the longest
// of its own timer and those of the nodes it draws from (a slot from what it
// holds, an item from its ability, an ability from its monikers). When a
// timer starts, gets longer or runs out, every node that shows it and has
// its notify flag set is announced through its kind's callback; a cooldown
// that only got shorter is not announced.
//
// Made by the local player's feature set (the start-up installs the
// factory); nodes are never removed, and the links form no cycles (slot to
// ability or item, item to ability, ability to moniker). The timer length is
// the completion minus the server time when the update arrived, not the
// update's "TotalTime": a cooldown the server re-sends part-way shows what
// is left of it as its whole. Game thread only.
#pragma once

#include "entities/ServerTimerQueue.h"
#include "entities/localplayer/PlayerFeatures.h"

#include <cstdint>
#include <map>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class Event_NetIn_TimerUpdate;
struct Event_Sys_FrameStart;

class CooldownManager final : public CooldownManagerBase
{
public:
    // Both outlive the manager; handlers are connected on aHub.
    explicit CooldownManager(DRX::EventSignal& aHub, const ServerClock& aClock = ServerClock::World());
    ~CooldownManager() override;
    CooldownManager(const CooldownManager&) = delete;
    CooldownManager& operator=(const CooldownManager&) = delete;

    // The timer key: kind in the low 32 bits, id in the high ones.
    static std::int64_t Key(std::int32_t aKind, std::int32_t aId);

    void addNode(std::int32_t aId, std::int32_t aKind, bool aNotify) override;
    // Nothing when node A does not exist; node B is made (notify off) when
    // it does not.
    void linkNodes(std::int32_t aKindA, std::int32_t aIdA, std::int32_t aKindB, std::int32_t aIdB) override;
    CooldownTimes getCooldown(std::int32_t aKind, std::int32_t aId) const override;
    bool hasNode(std::int32_t aKind, std::int32_t aId) const { return mNodes.count(Key(aKind, aId)) != 0; }
    bool isNotifying(std::int32_t aKind, std::int32_t aId) const;

    // Walks the node and everything that draws from it, announcing the
    // notifying ones whose cooldown ended or got longer than aPrevious.
    void notify(std::int32_t aKind, std::int32_t aId, const CooldownTimes& aPrevious);

    void onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void* aSubject);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);

private:
    struct Node
    {
        bool mNotify = false;
        std::vector<std::int64_t> mDependents;
        std::vector<std::int64_t> mSources;
    };

    CooldownTimes displayed(std::int64_t aKey) const;

    DRX::EventSignal& mHub;
    ServerTimerQueue mTimers;
    std::map<std::int64_t, Node> mNodes;
};
