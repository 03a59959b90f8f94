/*
 * Keeps one entity's list of timed effects in step with the server. A timer message creates an
 * entry, which mByInstance owns while mEffects (display order) and mAwaiting (no record yet) hold
 * raw pointers to it. The cooked record is requested at that moment, and its arrival attaches it
 * and starts the entry's timer. The frame handler pops expired timers and removes their entries.
 * An entry therefore has to leave both pointer lists before the map lets go of it.
 */
#include "gameplay/EffectSet.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/DBEffect.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/EntityEventHelpers.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/EffectEvents.h"
#include "events/SystemEvents.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"

#include <algorithm>

EffectInstance::EffectInstance(std::int32_t aEffectId, std::int32_t aInstanceId, float aTotalTime, float aCompletion)
    : mAwaitedId(aEffectId), mInstanceId(aInstanceId), mCompletion(aCompletion)
{
    // These two fields belong to the base class, so they can't be set in the initialiser list
    // above.
    mEffectId = aEffectId;
    mTotalTime = aTotalTime;
}

EffectInstance::~EffectInstance() = default;

std::wstring EffectInstance::getName() const { return mEffect.get() != nullptr ? mEffect->mName : std::wstring(); }
std::wstring EffectInstance::getDescription() const
{
    return mEffect.get() != nullptr ? mEffect->mDescription : std::wstring();
}
std::wstring EffectInstance::getIcon() const
{
    return mEffect.get() != nullptr ? mEffect->mIconLocation : std::wstring();
}
std::uint32_t EffectInstance::getFlags() const
{
    return mEffect.get() != nullptr ? mEffect->mFlags : DBEffect::FlagHidden;
}
bool EffectInstance::isChanneled() const { return mEffect.get() != nullptr && mEffect->mChanneled; }

bool EffectInstance::getUserData(const std::string& aName, std::string& aValue) const
{
    const auto found = mUserData.find(aName);
    if (found == mUserData.end())
        return false;
    // A missing name leaves aValue as the caller had it, so a caller that ignores the result has
    // to start from a sensible default.
    aValue = found->second;
    return true;
}

void EffectInstance::setUserData(const std::string& aName, const std::string& aValue) { mUserData[aName] = aValue; }

EffectSet::EffectSet(std::int32_t aOwnerId, const ServerClock& aClock)
    : mOwnerId(aOwnerId), mClock(aClock), mTimers(aClock)
{
    // The first two handlers hear only events whose subject is the owner. The record and frame
    // handlers go on the hub itself, because those events are not about one entity.
    ConnectForEntity(mOwnerId, this, &EffectSet::onTimerUpdate);
    ConnectForEntity(mOwnerId, this, &EffectSet::onEffectUserData);
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &EffectSet::onElementReady);
    hub.Connect(this, &EffectSet::onFrameStart);
}

EffectSet::~EffectSet()
{
    // Disconnecting comes first, so that no event reaches the set while its containers are being
    // emptied.
    DisconnectForEntity(mOwnerId, this, &EffectSet::onTimerUpdate);
    DisconnectForEntity(mOwnerId, this, &EffectSet::onEffectUserData);
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &EffectSet::onElementReady);
    hub.Disconnect(this, &EffectSet::onFrameStart);
    // The lists point into mByInstance: empty them first.
    mEffects.clear();
    mAwaiting.clear();
    mByInstance.clear();
}

EffectInstance* EffectSet::getInstance(std::int32_t aIndex) const
{
    if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mEffects.size())
        return nullptr;
    return mEffects[static_cast<std::size_t>(aIndex)];
}

EffectInstance* EffectSet::findEffect(std::int32_t aInstanceId) const
{
    const auto found = mByInstance.find(aInstanceId);
    return found != mByInstance.end() ? found->second.get() : nullptr;
}

float EffectSet::getTimeRemaining(std::int32_t aIndex) const
{
    const EffectInstance* instance = getInstance(aIndex);
    // The timer is looked up by instance id rather than by index, because indexes shift when an
    // earlier effect is removed.
    return instance != nullptr ? mTimers.getTimeRemaining(instance->mInstanceId) : 0.0f;
}

void EffectSet::queueUpdate() const
{
    auto update = std::make_unique<Event_UI_UnitEffectsUpdate>();
    update->mEntityId = mOwnerId;
    QueueOwned(std::move(update));
}

void EffectSet::onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, GameEntitySubject)
{
    if (DRX::readInt8(*aEvent, "Type") != EffectTimerType)
        return;
    std::int32_t instanceId = 0;
    float completion = 0.0f;
    aEvent->getProperty("SecondaryId", instanceId);
    aEvent->getProperty("BigWorldTimeComplete", completion);
    // A repeated message for a known instance changes its completion and nothing else: the effect
    // id, total time and list position stay as first announced, and no list update is queued.
    if (EffectInstance* existing = findEffect(instanceId))
    {
        // The newest completion is the instance's own, so a record that
        // arrives later starts the timer where the server last put it.
        existing->mCompletion = completion;
        mTimers.addTimer(instanceId, completion);
        return;
    }
    // A new effect that is already over is refused: at server time 500, a completion of 500 is
    // dropped and 500.5 is accepted. This check follows the lookup above, so a known instance can
    // still be moved to a past completion.
    if (completion <= mClock.getServerTime() || !mBound.room(mByInstance.size()))
        return;
    float totalTime = 0.0f;
    std::int32_t sourceId = 0;
    std::int32_t effectId = 0;
    aEvent->getProperty("TotalTime", totalTime);
    aEvent->getProperty("SourceID", sourceId);
    aEvent->getProperty("ID", effectId);
    auto instance = std::make_unique<EffectInstance>(effectId, instanceId, totalTime, completion);
    // The raw pointer is taken before the move empties the unique_ptr. It stays valid in both
    // lists because the map moves only the owner, not the object.
    EffectInstance* added = instance.get();
    mByInstance.emplace(instanceId, std::move(instance));
    mEffects.push_back(added);
    mAwaiting.push_back(added);
    // Requested once the entry is in mAwaiting, since that is where onElementReady looks for it.
    LibCategoryRegistry::requestElement<DBEffect>(effectId);
}

void EffectSet::onElementReady(const Event_Cache_ElementReady<std::int32_t, DBEffect>* aEvent, void*)
{
    if (aEvent->mCategory != DBEffect::CategoryId || aEvent->mElement.get() == nullptr)
        return;
    const auto effectId = static_cast<std::int32_t>(aEvent->mElement->mEffectId);
    // One record can serve several entries: if instances 11 and 12 both wait for effect 40, the
    // same event completes both. The iterator advances either here or through erase, never both.
    for (auto it = mAwaiting.begin(); it != mAwaiting.end();)
    {
        EffectInstance* instance = *it;
        if (instance->mAwaitedId != effectId)
        {
            ++it;
            continue;
        }
        instance->mEffect = aEvent->mElement;
        instance->mAwaitedId = 0;
        // mCompletion may have been renewed since the entry was made, so the timer starts from the
        // latest value.
        mTimers.addTimer(instance->mInstanceId, instance->mCompletion);
        it = mAwaiting.erase(it);
        queueUpdate();
    }
}

void EffectSet::onEffectUserData(Event_NetIn_EffectUserData* aEvent, GameEntitySubject)
{
    std::int32_t instanceId = 0;
    aEvent->getProperty("InstanceId", instanceId);
    EffectInstance* instance = findEffect(instanceId);
    if (instance == nullptr)
        return;
    DRX::TypedPropertyList names;
    DRX::TypedPropertyList values;
    aEvent->getProperty("UserDataNames", names);
    aEvent->getProperty("UserDataValues", values);
    auto value = values.begin();
    // Names and values are paired by position and the shorter list ends the loop: three names with
    // two values set two pairs. A repeated name keeps its last value.
    for (auto name = names.begin(); name != names.end() && value != values.end(); ++name, ++value)
    {
        std::string key;
        std::string text;
        (*name).getProperty(key);
        (*value).getProperty(text);
        instance->setUserData(key, text);
    }
    // Sent after the loop, so listeners see the complete set of values at once.
    const Event_Effect_EffectWithUserDataApplied applied{instance};
    ARVEventManager::GetInstance().EmitImmediate(&applied, GameEntitySubject::FromEntityId(mOwnerId));
}

void EffectSet::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    if (mEffects.empty())
        return;
    bool removed = false;
    // Any key: an instance id of 0 or below expires like the others.
    std::int64_t key = 0;
    while (mTimers.popExpired(key))
    {
        // A timer whose instance is no longer in the map is popped and ignored. Keys were added
        // from 32-bit ids, so the narrowing loses nothing.
        if (EffectInstance* instance = findEffect(static_cast<std::int32_t>(key)))
        {
            removeEffect(instance);
            removed = true;
        }
    }
    // One update covers however many effects expired in this frame.
    if (removed)
        queueUpdate();
    const double now = mClock.getServerTime();
    // The comparison is strict: after an update at 10.0, one at 11.0 is too early and one at 11.1
    // is sent.
    if (now - mLastTooltipUpdate > TooltipInterval)
    {
        mLastTooltipUpdate = now;
        auto tooltips = std::make_unique<Event_UI_UnitEffectsTooltipsUpdate>();
        tooltips->mEntityId = mOwnerId;
        QueueOwned(std::move(tooltips));
    }
}

void EffectSet::removeEffect(EffectInstance* aInstance)
{
    if (const auto at = std::find(mEffects.begin(), mEffects.end(), aInstance); at != mEffects.end())
        mEffects.erase(at);
    if (const auto at = std::find(mAwaiting.begin(), mAwaiting.end(), aInstance); at != mAwaiting.end())
        mAwaiting.erase(at);
    const auto owned = mByInstance.find(aInstance->mInstanceId);
    if (owned == mByInstance.end())
        return;
    // Ownership moves to this local, so the instance is already gone from the set when listeners
    // are told, yet stays alive until they have returned.
    const std::unique_ptr<EffectInstance> instance = std::move(owned->second);
    mByInstance.erase(owned);
    if (instance->hasUserData())
    {
        const Event_Effect_EffectWithUserDataRemoved gone{instance.get()};
        ARVEventManager::GetInstance().EmitImmediate(&gone, GameEntitySubject::FromEntityId(mOwnerId));
    }
}
