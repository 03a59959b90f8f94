/*
 * Combines server timers into the cooldown each node shows and announces the changes. A timer
 * update notes what the node shows, replaces its timer and calls notify, which walks to the nodes
 * drawing on it; each frame start pops the ended timers and runs the same walk. The packed kind
 * and id serve as the key in both mNodes and mTimers. Nodes must be added before their updates
 * arrive, since an update for an unknown node is dropped.
 */
#include "gameplay/CooldownManager.h"

#include "common/DRXPropertyTree.h"
#include "events/EventSignal.h"
#include "events/SystemEvents.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>

namespace
{
    // A remaining time at or below this counts as over.
    constexpr float Ended = 0.0001f;

    std::int32_t KindOf(std::int64_t aKey) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(aKey)); }
    std::int32_t IdOf(std::int64_t aKey)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(aKey) >> 32));
    }

    void AddOnce(std::vector<std::int64_t>& aKeys, std::int64_t aKey)
    {
        if (std::find(aKeys.begin(), aKeys.end(), aKey) == aKeys.end())
            aKeys.push_back(aKey);
    }
}

CooldownManager::CooldownManager(DRX::EventSignal& aHub, const ServerClock& aClock) : mHub(aHub), mTimers(aClock)
{
    mHub.Connect(this, &CooldownManager::onTimerUpdate);
    mHub.Connect(this, &CooldownManager::onFrameStart);
}

CooldownManager::~CooldownManager()
{
    mHub.Disconnect(this, &CooldownManager::onTimerUpdate);
    mHub.Disconnect(this, &CooldownManager::onFrameStart);
}

// The casts to unsigned keep a negative kind from sign-extending over the id. Key(2, 7) is
// 0x0000000700000002, which KindOf and IdOf split back into 2 and 7.
std::int64_t CooldownManager::Key(std::int32_t aKind, std::int32_t aId)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(aId)) << 32) |
                                     static_cast<std::uint32_t>(aKind));
}

// An existing node keeps its links and only its flag changes, so a node first made by linkNodes
// can be added later.
void CooldownManager::addNode(std::int32_t aId, std::int32_t aKind, bool aNotify)
{
    mNodes[Key(aKind, aId)].mNotify = aNotify;
}

void CooldownManager::linkNodes(std::int32_t aKindA, std::int32_t aIdA, std::int32_t aKindB, std::int32_t aIdB)
{
    const std::int64_t keyA = Key(aKindA, aIdA);
    const std::int64_t keyB = Key(aKindB, aIdB);
    const auto nodeA = mNodes.find(keyA);
    if (nodeA == mNodes.end())
        return;
    AddOnce(nodeA->second.mSources, keyB);
    AddOnce(mNodes[keyB].mDependents, keyA); // made with notify off when new
}

bool CooldownManager::isNotifying(std::int32_t aKind, std::int32_t aId) const
{
    const auto node = mNodes.find(Key(aKind, aId));
    return node != mNodes.end() && node->second.mNotify;
}

CooldownTimes CooldownManager::getCooldown(std::int32_t aKind, std::int32_t aId) const
{
    return displayed(Key(aKind, aId));
}

// The two maxima are taken separately: an own timer with 3 left of 10 and a source with 5 left of
// 6 show 5 of 10.
CooldownTimes CooldownManager::displayed(std::int64_t aKey) const
{
    const auto node = mNodes.find(aKey);
    if (node == mNodes.end())
        return {};
    CooldownTimes times{mTimers.getTimeRemaining(aKey), mTimers.getTotalTime(aKey)};
    for (const std::int64_t source : node->second.mSources)
    {
        const CooldownTimes other = displayed(source);
        times.mRemaining = std::max(times.mRemaining, other.mRemaining);
        times.mTotal = std::max(times.mTotal, other.mTotal);
    }
    return times;
}

void CooldownManager::notify(std::int32_t aKind, std::int32_t aId, const CooldownTimes& aPrevious)
{
    const auto node = mNodes.find(Key(aKind, aId));
    if (node == mNodes.end())
        return;
    // A copy: a callback may add links, which may move the node's arrays.
    const std::vector<std::int64_t> dependents = node->second.mDependents;
    const bool notifying = node->second.mNotify;
    // Dependents are walked before the flag is tested, so a silent node still passes the change
    // on.
    for (const std::int64_t dependent : dependents)
        notify(KindOf(dependent), IdOf(dependent), aPrevious);
    if (!notifying)
        return;
    const CooldownTimes now = getCooldown(aKind, aId);
    // With 5 left before, 8 now is announced and 3 is not.
    if (now.mRemaining - Ended <= 0.0f || now.mRemaining > aPrevious.mRemaining)
        notifyCooldown(aKind, aId, now);
}

void CooldownManager::onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void*)
{
    const std::int32_t kind = DRX::readInt8(*aEvent, "Type");
    std::int32_t id = 0;
    float completion = 0.0f;
    aEvent->getProperty("ID", id);
    aEvent->getProperty("BigWorldTimeComplete", completion);
    if (!hasNode(kind, id))
        return;
    // Must be read before addTimer, or the new time would be compared with itself.
    const CooldownTimes previous = getCooldown(kind, id);
    mTimers.addTimer(Key(kind, id), completion);
    notify(kind, id, previous);
}

void CooldownManager::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    // Every ended timer, whatever its key: slot 0's key is 0 and a negative
    // id gives a negative key.
    std::int64_t key = 0;
    while (mTimers.popExpired(key))
        notify(KindOf(key), IdOf(key), {});
}
