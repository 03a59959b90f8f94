/*
 * Turns key actions, server orders and direct calls into changes of the local player's target, and
 * runs the aiming of abilities on the ground. User choices go through setTarget, which queues the
 * server request and then applies the local half; the current id is read back from the bound
 * being, so no copy of it is kept here. Aiming lasts from beginGroundTargeting to
 * endGroundTargeting. mEntityBound and mGroundTargetingActive share one cancel subscription, so
 * each flag changes only after the connect or disconnect step that goes with it.
 */
#include "entities/localplayer/PlayerTargeting.h"

#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/GamePlayer.h"
#include "entities/PlayerProxyState.h"
#include "entities/localplayer/TargetingFactions.h"

#include "events/CommandEvents.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace
{
    // The reticule is clamped to the range itself; rounding may put it a hair past.
    constexpr float RangeSlack = 1.02f;

    // Squares order the same way as distances, which is all cycling needs. A result must not be
    // compared with a plain length such as CycleRadius.
    float DistanceSquared(const FVector& aA, const FVector& aB)
    {
        const FVector d = aA - aB;
        return d.X * d.X + d.Y * d.Y + d.Z * d.Z;
    }
}

PlayerTargeting::PlayerTargeting(PlayerProxyState& aProxy, PlayerTargetingHost& aHost) : mProxy(aProxy), mHost(aHost)
{
}

PlayerTargeting::~PlayerTargeting()
{
    if (mGroundTargetingActive)
        disconnectGroundTargeting();
    if (mEntityBound)
        disconnectEntityEvents(0);
    // The engine host outlives this object and holds a pointer to it as its lost-target listener,
    // which must be dropped here.
    mHost.forgetTargetObjects();
}

void PlayerTargeting::connectEntityEvents(std::int32_t)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &PlayerTargeting::onCycleTargetForward);
    hub.Connect(this, &PlayerTargeting::onCycleTargetBackward);
    hub.Connect(this, &PlayerTargeting::onSetTarget);
    // One cancel handler for both uses, so one press does not end the
    // ground targeting and then clear the target too.
    if (!mEntityBound && !mGroundTargetingActive)
        hub.Connect(this, &PlayerTargeting::onCancelTarget);
    mEntityBound = true;
}

void PlayerTargeting::disconnectEntityEvents(std::int32_t)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PlayerTargeting::onCycleTargetForward);
    hub.Disconnect(this, &PlayerTargeting::onCycleTargetBackward);
    hub.Disconnect(this, &PlayerTargeting::onSetTarget);
    // During an aim the cancel handler stays connected; disconnectGroundTargeting removes it
    // later, because mEntityBound is false by then.
    if (mEntityBound && !mGroundTargetingActive)
        hub.Disconnect(this, &PlayerTargeting::onCancelTarget);
    mEntityBound = false;
}

void PlayerTargeting::createTargetObjects()
{
    // The listener base is private, so the conversion has to happen inside this class.
    mHost.createTargetObjects(*this);
}

void PlayerTargeting::forgetTargetObjects()
{
    mHost.forgetTargetObjects();
}

GameBeing* PlayerTargeting::boundBeing() const
{
    return dynamic_cast<GameBeing*>(mProxy.getEntity());
}

GameBeing* PlayerTargeting::controlledBeing() const
{
    return dynamic_cast<GameBeing*>(mProxy.getControlledEntity());
}

void PlayerTargeting::setTarget(std::int32_t aEntityId)
{
    const GameBeing* self = boundBeing();
    if (self == nullptr)
        return;
    std::int32_t targetId = aEntityId;
    if (const GameBeing* target = GameBeing::find(aEntityId))
    {
        if (!target->isTargetable())
            return;
    }
    else
    {
        // Turned into 0 before the comparison below, so a stale id arriving while there is no
        // target ends as 0 == 0 and queues nothing.
        targetId = 0;
    }
    if (targetId == self->getTargetId())
        return;
    auto request = std::make_unique<Event_NetOut_SetTargetID>();
    request->setProperty("aTargetID", targetId);
    QueueEvent(std::move(request));
    // The local half makes its own checks: with a bound being that is not targetable, the request
    // is still queued but the local target stays as it was.
    applyLocalTarget(targetId);
}

// Queues no request, so a target update from the server is not echoed back to it.
void PlayerTargeting::applyLocalTarget(std::int32_t aEntityId)
{
    GameBeing* self = boundBeing();
    if (self == nullptr || aEntityId == self->getTargetId() || !self->isTargetable())
        return;
    changeLocalTarget(*self, aEntityId);
}

// Checks nothing itself: both callers have already ruled out a missing being and an unchanged
// target.
void PlayerTargeting::changeLocalTarget(GameBeing& aSelf, std::int32_t aEntityId)
{
    aSelf.setTargetWatch(aEntityId);
    mHost.setIndicatorTarget(aEntityId);
    auto change = std::make_unique<Event_Player_TargetChange>();
    change->mTargetId = aEntityId;
    QueueOwned(std::move(change));
}

void PlayerTargeting::clearTargetForMapChange()
{
    GameBeing* self = boundBeing();
    if (self == nullptr || self->getTargetId() == 0)
        return;
    auto request = std::make_unique<Event_NetOut_SetTargetID>();
    request->setProperty("aTargetID", std::int32_t{0});
    QueueEvent(std::move(request));
    // Called directly because applyLocalTarget, and so setTarget, would keep the old target while
    // the bound being is not targetable.
    changeLocalTarget(*self, 0);
}

void PlayerTargeting::onSetTarget(Event_NetIn_onSetTarget* aEvent, void*)
{
    std::int32_t entityId = 0;
    aEvent->getProperty("aEntityId", entityId);
    // A server order takes the user's route, so targetability is checked and a changed target is
    // also requested back from the server.
    setTarget(entityId);
}

void PlayerTargeting::onEntityHidden(std::int32_t aEntityId)
{
    const GameBeing* self = boundBeing();
    if (self != nullptr && self->getTargetId() == aEntityId)
        setTarget(0);
}

void PlayerTargeting::onTargetLost()
{
    // Runs inside the indicator's own report and can re-enter it, since setTarget(0) may lead to
    // setIndicatorTarget(0).
    setTarget(0);
}

void PlayerTargeting::interact(std::int32_t aEntityId)
{
    auto request = std::make_unique<Event_NetOut_Interact>();
    request->setProperty("OverrideTarget", aEntityId);
    QueueEvent(std::move(request));
}

bool PlayerTargeting::isHostile(const GameBeing& aBeing) const
{
    const auto* player = dynamic_cast<const GamePlayer*>(mProxy.getEntity());
    if (player == nullptr)
        return false;
    return TargetingFactions::IsHostile(*player, aBeing);
}

void PlayerTargeting::cycleTarget(bool aForward)
{
    const GameBeing* self = boundBeing();
    if (self == nullptr || self->getPawn() == nullptr)
        return;
    const FVector origin = self->getLocation();
    const std::int32_t currentId = self->getTargetId();
    // Stays 0 without a current target. Forward then takes the nearest being; backward finds
    // nothing below 0 and wraps to the farthest.
    float current = 0.0f;
    if (currentId != 0)
    {
        if (const auto* target = dynamic_cast<const GameEntity*>(EntityManager::FindEntity(currentId, false)))
            current = DistanceSquared(origin, target->getLocation());
    }

    // Strict comparisons: of equal distances the first visited wins.
    std::optional<std::pair<float, std::int32_t>> best;
    // The nearest step past the current target, while best is the wrap-around choice. With beings
    // at 10, 20 and 30 units (100, 400, 900 squared) and the one at 20 targeted, forward takes 900
    // and backward 100; with the one at 30 targeted, forward finds no next and wraps to 100.
    std::optional<std::pair<float, std::int32_t>> next;
    for (const APawn* pawn : mHost.findPawnsInView(origin, CycleRadius))
    {
        const GameBeing* being = pawn != nullptr ? GameBeing::find(pawn->EntityID) : nullptr;
        // isHostile is not asked, so beings it would refuse for other reasons than this state are
        // still cycled through.
        if (being == nullptr || being->isNotHostileState() || !being->isTargetable())
            continue;
        const std::int32_t id = being->getEntityId();
        // Leaving out the current target makes a wrap-around move on; when it is the only
        // candidate, nothing is chosen and it stays.
        if (id == currentId || being == self)
            continue;
        const float d = DistanceSquared(origin, being->getLocation());
        if (aForward)
        {
            if (!best || d < best->first)
                best.emplace(d, id);
            if (d > current && (!next || d < next->first))
                next.emplace(d, id);
        }
        else
        {
            if (!best || d > best->first)
                best.emplace(d, id);
            if (d < current && (!next || d > next->first))
                next.emplace(d, id);
        }
    }
    const auto& chosen = next ? next : best;
    if (chosen)
        setTarget(chosen->second);
}

void PlayerTargeting::onCycleTargetForward(Event_Action_CycleTargetForward*, void*)
{
    cycleTarget(true);
}

void PlayerTargeting::onCycleTargetBackward(Event_Action_CycleTargetBackward*, void*)
{
    cycleTarget(false);
}

void PlayerTargeting::beginGroundTargeting(const GroundTargetingAbility* aAbility)
{
    if (mGroundTargetingActive || aAbility == nullptr)
        return;
    if (mHost.hasGroundTarget())
    {
        const bool groundType = aAbility->getTargetType() == GroundTargetingAbility::TargetTypeGround;
        checkMsg(groundType, "abilityInfo->getTargetType()==ARV::ETargetType::TargetGround");
        if (!groundType)
            return;
        // Refused before the radius is asked for and before anything is activated or connected, so
        // there is nothing to undo.
        if (aAbility->getTargetCollectionMethod() != GroundTargetingAbility::CollectionAreaRadius)
            return;
        mHost.setGroundTargetActive(true);
        const float radius = static_cast<float>(aAbility->getAERadius());
        mHost.configureGroundTarget(radius, radius, static_cast<float>(aAbility->getMaxRange()),
                                    static_cast<float>(aAbility->getMinRange()));
        if (GameBeing* controlled = controlledBeing())
            mHost.attachGroundTarget(*controlled);
    }
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &PlayerTargeting::onGroundTargetClick);
    if (!mEntityBound)
        hub.Connect(this, &PlayerTargeting::onCancelTarget);
    // The ability is not kept, so its range is copied for the check at the end of the aim. A
    // negative range such as -1 becomes 0, which that check reads as no limit.
    mGroundMaxRange = static_cast<float>(std::max(0, aAbility->getMaxRange()));
    mGroundTargetingActive = true;
}

void PlayerTargeting::onGroundTargetClick(Event_Action_MouseClick* aEvent, void*)
{
    bool released = false;
    aEvent->getProperty("released", released);
    // The press carries released as false and is passed over; the aim is confirmed on the release.
    if (released && mGroundTargetingActive && mHost.hasGroundTarget())
        endGroundTargeting(false);
}

void PlayerTargeting::onCancelTarget(Event_Action_CancelTarget*, void*)
{
    // The ground target being placed goes first; the target stays then.
    if (mGroundTargetingActive)
        endGroundTargeting(true);
    else
        setTarget(0);
}

void PlayerTargeting::endGroundTargeting(bool aCancelled)
{
    if (!mGroundTargetingActive)
        return;
    // Comes before finishGroundTarget, which shows or hides the reticule by this flag.
    if (mHost.hasGroundTarget())
        mHost.setGroundTargetActive(false);
    // Clearing the aim point also puts the target's pawn back in the
    // pawn's target slot; the target itself stays.
    if (GameBeing* controlled = controlledBeing())
        controlled->setAimPoint(nullptr);
    const FVector location = mHost.finishGroundTarget();
    auto end = std::make_unique<Event_Player_GroundTargetingEnd>();
    end->mCancelled = aCancelled;
    // The server refuses a spot that is not finite or beyond the ability's
    // range; such a spot is not sent, and the log says why.
    const GameBeing* self = controlledBeing();
    // Without a controlled being the spot is measured from itself, so a finite spot gives distance
    // 0 and passes the range test.
    const FVector origin = self != nullptr ? self->getLocation() : location;
    // Height is left out: an offset of (300, 400, 900) counts as 500.
    const float horizontal = std::hypot(location.X - origin.X, location.Y - origin.Y);
    const bool finite = std::isfinite(location.X) && std::isfinite(location.Y) && std::isfinite(location.Z);
    // A NaN distance is never greater than the limit, so the finite test has to stand beside the
    // range test. With a range of 500 the limit is 510: 505 passes and 515 is turned into a
    // cancel.
    if (!aCancelled && (!finite || (mGroundMaxRange > 0.0f && horizontal > mGroundMaxRange * RangeSlack)))
    {
        debugf("Warning", "The ground target (%g %g %g) is %s; the ability is not used", location.X, location.Y,
               location.Z, finite ? "beyond the ability's range" : "at no finite place");
        end->mCancelled = true;
    }
    // Filled in for a cancelled aim too and possibly not finite, so mCancelled has to be read
    // first.
    end->mLocation[0] = location.X;
    end->mLocation[1] = location.Y;
    end->mLocation[2] = location.Z;
    QueueOwned(std::move(end));
    disconnectGroundTargeting();
    mGroundTargetingActive = false;
}

void PlayerTargeting::disconnectGroundTargeting()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PlayerTargeting::onGroundTargetClick);
    // While an entity is bound the handler stays, as the cancel action then goes back to clearing
    // the target.
    if (!mEntityBound)
        hub.Disconnect(this, &PlayerTargeting::onCancelTarget);
}
