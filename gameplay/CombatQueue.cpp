/*
 * Turns each effect-results message of the server into an Entry, keeps the entries in one list and
 * posts them only from the front, so a result whose ability record is missing holds back those
 * behind it. New results, ready or failed ability records and frame starts all lead to flush,
 * which posts, waits or drops at the head. A posted result leaves as a queued Event_UI_UnitCombat,
 * which the queue also listens for: isReleasing compares mPosted with mHeard to tell whether the
 * interface has caught up.
 */
#include "gameplay/CombatQueue.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/CookedFeatureRecords.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/GameEntityBase.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/CacheEvents.h"
#include "events/EventSignal.h"
#include "events/SystemEvents.h"
#include "events/UIUnitEvents.h"
#include "input/SystemOptionManager.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"

#include <algorithm>
#include <memory>

namespace
{
    template <class Tree, class T>
    bool Required(const Tree& aTree, const char* aName, T& aValue, const char* aExpression)
    {
        // The false result lets callers chain reads with || and stop at the first property that is
        // missing; aExpression is only the text for the failed check.
        const bool found = aTree.getProperty(aName, aValue);
        checkMsg(found, aExpression);
        return found;
    }

    // An 8-bit field of the server, sign-extended; a failed check when missing.
    bool Required8(const DRX::TypedPropertyTree& aTree, const char* aName, std::int32_t& aValue,
                   const char* aExpression)
    {
        char narrow = 0;
        const bool found = aTree.getProperty(aName, narrow);
        checkMsg(found, aExpression);
        // The cast through int8_t gives the same value whether plain char is signed or not: byte
        // 0xFF becomes -1 and 0x7F stays 127.
        aValue = static_cast<std::int8_t>(narrow);
        return found;
    }

    bool ConcernsLocalPlayer(std::int32_t aSourceId, std::int32_t aTargetId)
    {
        const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        if (proxy == nullptr)
            return false;
        const GameEntityBase* bound = proxy->getEntity();
        const GameEntityBase* controlled = proxy->getControlledEntity();
        // 0 stands for an entity the proxy does not have. The loop skips it, so a result with
        // source or target 0 never matches an absent entity.
        const std::int32_t ids[] = {bound != nullptr ? bound->getEntityId() : 0,
                                    controlled != nullptr ? controlled->getEntityId() : 0};
        for (const std::int32_t id : ids)
        {
            if (id != 0 && (aSourceId == id || aTargetId == id))
                return true;
        }
        return false;
    }
}

bool CombatQueue::Entry::isReady() const
{
    return LibCategoryRegistry::getElement<Ability>(mAbilityId).get() != nullptr;
}

void CombatQueue::Entry::post() const
{
    // The unique_ptr keeps the event until Emit has returned; release then leaves it to the event
    // manager, so it must not be deleted here.
    auto combat = std::make_unique<Event_UI_UnitCombat>();
    combat->mSourceId = mSourceId;
    combat->mTargetId = mTargetId;
    combat->mAbilityId = mAbilityId;
    combat->mResultCode = mResultCode;
    combat->mStatResults = mStatResults;
    ARVEventManager::GetInstance().Emit(combat.get());
    combat.release();
}

// Null arguments are replaced here, so the other methods call mConcernsPlayer and mClock without a
// null check. The hub is given a pointer to this object, so a handler connected here needs its
// Disconnect in the destructor.
CombatQueue::CombatQueue(DRX::EventSignal& aHub, PlayerTest aConcernsPlayer, Clock aClock)
    : mHub(aHub), mConcernsPlayer(aConcernsPlayer != nullptr ? aConcernsPlayer : &ConcernsLocalPlayer),
      mClock(aClock != nullptr ? aClock : &OS::Seconds)
{
    mHub.Connect(this, &CombatQueue::onEffectResults);
    mHub.Connect(this, &CombatQueue::onAbilityReady);
    mHub.Connect(this, &CombatQueue::onAbilityError);
    mHub.Connect(this, &CombatQueue::onFrameStart);
    mHub.Connect(this, &CombatQueue::onCombatHeard);
}

CombatQueue::~CombatQueue()
{
    mHub.Disconnect(this, &CombatQueue::onEffectResults);
    mHub.Disconnect(this, &CombatQueue::onAbilityReady);
    mHub.Disconnect(this, &CombatQueue::onAbilityError);
    mHub.Disconnect(this, &CombatQueue::onFrameStart);
    mHub.Disconnect(this, &CombatQueue::onCombatHeard);
}

bool CombatQueue::playerOnly() const
{
    // Looked up per result: the options load after the player's features
    // are made. Until they are there, every result is shown. The value in
    // force, not one the options window proposes and may still revert.
    auto option = SystemOptionManager::GetInstance().findOptionAs<SystemOptionBool>(L"internal", L"playerOnlySCT");
    return option.get() != nullptr && option->getValue();
}

void CombatQueue::dropFront(const char* aWhy)
{
    // Counted first, so the logged number includes this result. The message reads the front entry,
    // so the pop comes last, and the caller must make sure the list is not empty.
    ++mTimedOut;
    if (appLogRepeat(mTimedOut, 4))
        debugf("Warning", "Combat result of ability %d dropped: %s (%llu so far)", mPending.front()->mAbilityId, aWhy,
               static_cast<unsigned long long>(mTimedOut));
    mPending.pop_front();
}

void CombatQueue::onEffectResults(Event_NetIn_onEffectResults* aEvent, void*)
{
    auto entry = std::make_unique<Entry>();
    if (!Required(*aEvent, "SourceID", entry->mSourceId, "aEvent->getProperty( \"SourceID\", sourceID )") ||
        !Required(*aEvent, "TargetID", entry->mTargetId, "aEvent->getProperty( \"TargetID\", targetID )"))
        return;
    // Filtered as soon as both ids are known: a result turned away here is never queued and
    // requests no ability record. With the option off the player test is not run.
    if (playerOnly() && !mConcernsPlayer(entry->mSourceId, entry->mTargetId))
        return;
    std::int32_t effectId = 0;
    DRX::TypedPropertyList results;
    if (!Required(*aEvent, "AbilityID", entry->mAbilityId, "aEvent->getProperty( \"AbilityID\", abilityID )") ||
        !Required(*aEvent, "EffectID", effectId, "aEvent->getProperty( \"EffectID\", effectID )") ||
        !Required(*aEvent, "ResultCode", entry->mResultCode, "aEvent->getProperty( \"ResultCode\", resultCode )") ||
        !Required(*aEvent, "ClientEffectResultList", results,
                  "aEvent->getProperty( \"ClientEffectResultList\", resultList )"))
        return;
    // An empty list leaves mStatResults null, and the result is still queued and posted.
    if (results.begin() != results.end())
    {
        auto stats = std::make_unique<StatResults>();
        for (const auto& element : results)
        {
            DRX::TypedPropertyTree stat;
            element.getProperty(stat);
            StatResult result;
            // One stat with a missing field discards the whole result. Nothing has been queued
            // yet, so there is nothing to take back.
            if (!Required8(stat, "StatID", result.mStatId, "networkStat.getProperty( \"StatID\", statID )") ||
                !Required(stat, "Delta", result.mDelta, "networkStat.getProperty( \"Delta\", delta )") ||
                !Required8(stat, "DamageCode", result.mDamageCode,
                           "networkStat.getProperty( \"DamageCode\", damageCode )") ||
                !Required8(stat, "StatResultCode", result.mStatResultCode,
                           "networkStat.getProperty( \"StatResultCode\", statResultCode )"))
                return;
            stats->push_back(result);
        }
        entry->mStatResults = SharedRef<StatResults>(stats.release());
    }
    // Copied out because entry gives up its object to the list before the record is requested.
    const std::int32_t abilityId = entry->mAbilityId;
    entry->mArrivedAt = mClock();
    // Checked with the count before the append. If 256 entries wait and the bound refuses more,
    // the pop leaves 255 and the append makes it 256 again. This loss is not counted in mTimedOut.
    if (!mBound.room(mPending.size()))
        mPending.pop_front();
    mPending.emplace_back(entry.release());
    LibCategoryRegistry::requestElement<Ability>(abilityId);
    flush();
}

void CombatQueue::flush()
{
    // Read once, so all entries looked at in this pass are measured against the same time.
    const double now = mClock();
    while (!mPending.empty())
    {
        if (!mPending.front()->isReady())
        {
            // The age runs from arrival, not from reaching the front. At 15.0 an entry that
            // arrived at 6.0 has waited 9 seconds and ends the pass; one from 4.0 has waited 11,
            // is dropped, and the next entry is tried.
            if (now - mPending.front()->mArrivedAt < HeadSeconds)
                return;
            dropFront("its record did not come in time");
            continue;
        }
        // The copied reference keeps the entry alive after the pop, so the list no longer holds it
        // while it is posted.
        const SharedRef<Entry> front = mPending.front();
        mPending.pop_front();
        front->post();
        ++mPosted;
    }
}

// With 3 posted and 3 heard, a foreign result gives min(4, 3) = 3, so isReleasing does not stay
// true because mHeard ran ahead of mPosted.
void CombatQueue::onCombatHeard(const Event_UI_UnitCombat*, void*)
{
    // Another queue's results (a replaced feature set's) count too: never past what was posted.
    mHeard = std::min(mHeard + 1, mPosted);
}

void CombatQueue::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    // The frame event is what lets the time limit take effect when no result or record arrives to
    // call flush.
    if (!mPending.empty())
        flush();
}

void CombatQueue::onAbilityReady(const Event_Cache_ElementReady<std::int32_t, Ability>*, void*)
{
    // The event's key is not looked at: flush asks each front entry itself, and a record for an
    // entry further back changes nothing yet.
    flush();
}

void CombatQueue::onAbilityError(const Event_Cache_ElementError<std::int32_t, Ability>* aEvent, void*)
{
    // Removes every entry of the failed ability, wherever it stands in the list. One of them may
    // have been blocking the front, so flush then releases the ready entries behind it.
    mPending.remove_if([&](const SharedRef<Entry>& aEntry) { return aEntry->mAbilityId == aEvent->mKey; });
    flush();
}
