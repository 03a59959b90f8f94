/*
 * Tracks one owner's abilities from request to use. A requested id waits in mPending until the
 * cache broadcasts its record or an error; onElementReady then files the record in the two maps
 * and the arrival order, and the broadcast that empties mPending also queues a set update for the
 * interface. Uses go through useAbility, which either queues the server request at once or parks
 * the id in mGroundTargetAbility until onGroundTargetingEnd supplies the point. The handlers rely
 * on an id being marked pending before the cache is asked.
 */
#include "gameplay/AbilitySet.h"

#include "cooked/CookedFeatureRecords.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/BWCoordinates.h"
#include "entities/EntityEventHelpers.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/EntityEvents.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"

#include <memory>

namespace
{
    // The record as the ground-target marker asks for it.
    class GroundTargetOf final : public GroundTargetingAbility
    {
    public:
        explicit GroundTargetOf(const Ability& aAbility) : mAbility(aAbility) {}
        std::int32_t getTargetType() const override { return mAbility.getTargetType(); }
        std::int32_t getTargetCollectionMethod() const override { return mAbility.getTargetCollectionMethod(); }
        std::int32_t getAERadius() const override { return mAbility.getAERadius(); }
        std::int32_t getMinRange() const override { return mAbility.getMinRange(); }
        std::int32_t getMaxRange() const override { return mAbility.getMaxRange(); }

    private:
        // Borrowed: the adapter must not outlive the ability. useAbility keeps it on the stack for
        // the one beginGroundTargeting call.
        const Ability& mAbility;
    };
}

AbilitySet::AbilitySet(std::int32_t aSetKind, std::int32_t aOwnerId, bool aRegistersCooldowns,
                       CooldownManagerBase* aCooldowns)
    : AbilitySetBase(aSetKind, aOwnerId, aRegistersCooldowns), mCooldowns(aCooldowns)
{
    // These two stay connected for the set's whole life and hear of records other sets asked for,
    // which is why the handlers test mPending. The targeting handler is connected only while a
    // ground use waits.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &AbilitySet::onElementReady);
    hub.Connect(this, &AbilitySet::onElementError);
}

AbilitySet::~AbilitySet()
{
    clear();
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &AbilitySet::onElementReady);
    hub.Disconnect(this, &AbilitySet::onElementError);
    // Covers a set destroyed while its ground targeting is still open; without it the hub would be
    // left with a handler on a dead object.
    hub.Disconnect(this, &AbilitySet::onGroundTargetingEnd);
}

AbilitySet* AbilitySet::LocalPlayer()
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    return proxy != nullptr ? dynamic_cast<AbilitySet*>(proxy->getFeatures().getAbilitySet()) : nullptr;
}

void AbilitySet::clear()
{
    mArrivalOrder.clear();
    mByName.clear();
    mById.clear();
    // Emptying mPending also makes the set ignore answers still on their way, since onElementReady
    // accepts only pending ids.
    mPending.clear();
    mCooldownPending.clear();
    mGroundTargetAbility = 0;
}

void AbilitySet::refresh()
{
    // Goes round requestAbility, which returns early for ids the set holds. mCooldownPending is
    // left alone, so a refreshed record does not register its cooldown nodes a second time.
    for (const std::int32_t id : mArrivalOrder)
    {
        mPending.insert(id);
        LibCategoryRegistry::requestElement<Ability>(id);
    }
}

CooldownManagerBase* AbilitySet::cooldowns() const
{
    if (mCooldowns != nullptr)
        return mCooldowns;
    // Looked up at each call and not stored, so a set built before the player proxy exists still
    // finds the manager later.
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    return proxy != nullptr ? proxy->getFeatures().getCooldownManager() : nullptr;
}

void AbilitySet::requestAbility(std::int32_t aAbilityId)
{
    // An id that is pending but not yet held passes this test and is asked for again; the sets
    // absorb the repeated insert.
    if (aAbilityId <= 0 || findAbility(aAbilityId) != nullptr)
        return;
    // Registration has to wait for the record, because the monikers to link are read from it.
    if (registersCooldowns())
        mCooldownPending.insert(aAbilityId);
    mPending.insert(aAbilityId);
    LibCategoryRegistry::requestElement<Ability>(aAbilityId);
}

const Ability* AbilitySet::findAbility(std::int32_t aAbilityId) const
{
    const auto found = mById.find(aAbilityId);
    // The pointer is borrowed from the set: clear or a refreshed record may release the object
    // behind it. Callers that keep an ability longer use findAbilityRef.
    return found != mById.end() ? found->second.get() : nullptr;
}

DRX::RefCountedObj<Ability> AbilitySet::findAbilityRef(std::int32_t aAbilityId) const
{
    const auto found = mById.find(aAbilityId);
    return found != mById.end() ? found->second : DRX::RefCountedObj<Ability>();
}

const Ability* AbilitySet::findAbilityByName(const std::wstring& aName) const
{
    const auto found = mByName.find(aName);
    return found != mByName.end() ? found->second.get() : nullptr;
}

void AbilitySet::queueSetUpdate() const
{
    auto update = std::make_unique<Event_UI_AbilitySetUpdate>();
    update->mSetKind = getSetKind();
    update->mOwnerId = getOwnerId();
    QueueOwned(std::move(update));
}

void AbilitySet::onElementReady(const Event_Cache_ElementReady<std::int32_t, Ability>* aEvent, void*)
{
    // An event counts only if it has the ability category, a key this set waits for and a record.
    // One without a record leaves the id pending.
    if (aEvent->mCategory != Ability::CategoryId || mPending.count(aEvent->mKey) == 0 ||
        aEvent->mElement.get() == nullptr)
        return;
    const DRX::RefCountedObj<Ability>& ability = aEvent->mElement;
    // A refreshed ability keeps its place in the arrival order.
    if (mById.count(ability->getId()) == 0)
        mArrivalOrder.push_back(aEvent->mKey);
    // Two abilities of the same name share one entry here, and the later arrival takes it; both
    // can still be found by id.
    mByName[ability->getName()] = ability;
    // Must come after the arrival-order test, which reads mById to tell a new id from a refreshed
    // one.
    mById[ability->getId()] = ability;
    // The erase both tests and clears the mark, so one request registers the nodes at most once.
    if (mCooldownPending.erase(aEvent->mKey) != 0)
        registerCooldowns(*ability);
    // Has to precede the emptiness test below. With 5 and 9 pending, the arrival of 5 queues an
    // ability update alone; that of 9 queues an ability update and then the set update.
    mPending.erase(aEvent->mKey);
    auto update = std::make_unique<Event_UI_AbilityUpdate>();
    update->mSetKind = getSetKind();
    update->mAbilityId = ability->getId();
    QueueOwned(std::move(update));
    if (mPending.empty())
        queueSetUpdate();
}

void AbilitySet::onElementError(const Event_Cache_ElementError<std::int32_t, Ability>* aEvent, void*)
{
    // The erase doubles as the test for an id this set waits for. A held ability whose refresh
    // fails keeps its old record, as the maps are not touched.
    if (aEvent->mCategory != Ability::CategoryId || mPending.erase(aEvent->mKey) == 0)
        return;
    mCooldownPending.erase(aEvent->mKey);
    // An error can be the last answer of a batch, so it must be able to finish the set update as
    // well.
    if (mPending.empty())
        queueSetUpdate();
}

void AbilitySet::registerCooldowns(const Ability& aAbility)
{
    CooldownManagerBase* manager = cooldowns();
    if (manager == nullptr)
        return;
    // The ability's own node goes in before the links, which name it by kind and id.
    manager->addNode(aAbility.getId(), CooldownManagerBase::KindAbility, true);
    for (const std::int32_t moniker : aAbility.getMonikers())
        manager->linkNodes(CooldownManagerBase::KindAbility, aAbility.getId(), CooldownManagerBase::KindMoniker,
                           moniker);
}

void AbilitySet::useAbility(const Ability* aAbility, std::int32_t aTargetId)
{
    // Unknown ids and names end here, since the two wrappers below pass on the null their lookup
    // gives.
    if (aAbility == nullptr)
        return;
    if (aAbility->getTargetType() == Ability::TargetGround)
    {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        // Disconnecting first keeps a single connection when a second ground ability is used while
        // the first still waits; the newer id then replaces the older.
        hub.Disconnect(this, &AbilitySet::onGroundTargetingEnd);
        hub.Connect(this, &AbilitySet::onGroundTargetingEnd);
        // The handler and the id are in place before targeting begins, so an end reported during
        // that call would still find them. aTargetId plays no part on this path.
        mGroundTargetAbility = aAbility->getId();
        if (GameProxyPlayer* proxy = GameProxyPlayer::GetInstance())
        {
            const GroundTargetOf target(*aAbility);
            proxy->beginGroundTargeting(&target);
        }
        return;
    }
    auto use = std::make_unique<Event_NetOut_UseAbility>();
    use->setProperty("AbilityID", aAbility->getId());
    use->setProperty("TargetID", aTargetId);
    QueueEvent(std::move(use));
}

void AbilitySet::useAbilityById(std::int32_t aAbilityId, std::int32_t aTargetId)
{
    useAbility(findAbility(aAbilityId), aTargetId);
}

void AbilitySet::useAbilityByName(const std::wstring& aName, std::int32_t aTargetId)
{
    useAbility(findAbilityByName(aName), aTargetId);
}

void AbilitySet::onGroundTargetingEnd(const Event_Player_GroundTargetingEnd* aEvent, void*)
{
    // One targeting answers one use, so the handler removes itself before anything else, also when
    // the player cancels.
    ARVEventManager::GetInstance().Disconnect(this, &AbilitySet::onGroundTargetingEnd);
    // Takes the id and resets it to 0 in one step, so a cancelled targeting leaves no id behind
    // for a later end event.
    const std::int32_t abilityId = std::exchange(mGroundTargetAbility, 0);
    if (abilityId <= 0 || aEvent->mCancelled)
        return;
    // The event's location is in the client's coordinates and the request carries the server's, so
    // it is converted before the properties are set.
    const FVector server =
        UnrealToBWPosition(FVector(aEvent->mLocation[0], aEvent->mLocation[1], aEvent->mLocation[2]));
    auto use = std::make_unique<Event_NetOut_useAbilityOnGroundTarget>();
    use->setProperty("AbilityID", abilityId);
    use->setProperty("LocationX", server.X);
    use->setProperty("LocationY", server.Y);
    use->setProperty("LocationZ", server.Z);
    QueueEvent(std::move(use));
}
