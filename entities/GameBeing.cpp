/*
 * Gives an entity the state of a being: body set and components, stats, name, target and movement.
 * Event handlers are registered in connectEvents and removed in disconnectEvents, which also drops
 * the target watches. Setters store the new value and then update the pawn or request an
 * appearance, for which createAppearanceJob picks the kind of job. Hostility, the show-names
 * option and the local player's identity come from GameEntityServices. The pawn may be absent, so
 * code that needs it goes through beingPawn and tests for null.
 */
#include "entities/GameBeing.h"

#include "entities/AppearanceBackend.h"
#include "entities/BaseAppearanceJob.h"
#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityServices.h"
#include "events/CacheEvents.h"
#include "events/FrameworkEvents.h"
#include "events/SystemEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnPawn.h"

GameBeing::GameBeing() = default;

GameBeing::~GameBeing()
{
    mStats.clear();
    mComponentList.clear();
    mBeingName.clear();
}

// A static mesh name is enough by itself, but a body set must also wait for its tint data. A being
// with only a body set is therefore not ready until the tint has arrived.
bool GameBeing::isReadyForAppearance() const
{
    return hasAppearance() && (!mStaticMeshName.empty() || (!mBodySetName.empty() && mReceivedTintData));
}

DRX::RefCountedObj<BaseAppearanceJob> GameBeing::createAppearanceJob(AppearanceBackend& aBackend)
{
    // Without both a body set and tint there is nothing to composite, so the base class decides
    // which job, if any, to make.
    if (mBodySetName.empty() || !mReceivedTintData)
        return GameEntity::createAppearanceJob(aBackend);
    // Merged in a copy so that the client's additions never leak into mComponentList. As a set it
    // drops duplicates: {a, b} with {b, c} gives {a, b, c}.
    ComponentSet components = mComponentList;
    components.insert(mClientComponents.begin(), mClientComponents.end());
    return aBackend.createCompositedJob(mTint, mEntityId, mBodySetName, components);
}

// Each connection here needs its counterpart in disconnectEvents. The per-entity ones are keyed by
// mEntityId, so the id must be the same at both times.
void GameBeing::connectEvents()
{
    GameEntity::connectEvents();
    ConnectForEntity(mEntityId, this, &GameBeing::onBeingAppearance);
    ConnectForEntity(mEntityId, this, &GameBeing::onLevelUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onTargetUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onBeingNameUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onBeingNameIDUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onMeleeRangeUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onStateFieldUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onStatUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onStatBaseUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onAlignmentUpdate);
    ConnectForEntity(mEntityId, this, &GameBeing::onFactionUpdate);
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameBeing::onWorldConstantsChanged);
    hub.Connect(this, &GameBeing::onFrameStart);
    hub.Connect(this, &GameBeing::onShowNamesChanged);
}

void GameBeing::disconnectEvents()
{
    DisconnectForEntity(mEntityId, this, &GameBeing::onBeingAppearance);
    DisconnectForEntity(mEntityId, this, &GameBeing::onLevelUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onTargetUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onBeingNameUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onBeingNameIDUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onMeleeRangeUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onStateFieldUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onStatUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onStatBaseUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onAlignmentUpdate);
    DisconnectForEntity(mEntityId, this, &GameBeing::onFactionUpdate);
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameBeing::onWorldConstantsChanged);
    hub.Disconnect(this, &GameBeing::onFrameStart);
    hub.Disconnect(this, &GameBeing::onShowNamesChanged);
    disconnectNameText();
    // Each watch is released with the old id as an argument, so the member may be reset only after
    // the call.
    watchEntity(BeingPawn::WatchSlot::Target, NULL_ENTITY, mTargetId);
    mTargetId = NULL_ENTITY;
    watchEntity(BeingPawn::WatchSlot::ScriptTarget, NULL_ENTITY, mScriptTargetId);
    mScriptTargetId = NULL_ENTITY;
    // The base class goes last, the reverse of connectEvents, so its connections outlast those of
    // this class.
    GameEntity::disconnectEvents();
}

void GameBeing::clearAppearance()
{
    GameEntity::clearAppearance();
    mComponentList.clear();
}

bool GameBeing::hasAppearance() const
{
    return !mBodySetName.empty() || GameEntity::hasAppearance();
}

bool GameBeing::isHostile() const
{
    return GameEntityServices::Get().isHostile(*this);
}

// The hide flag, the show-names option being off and being the local player each rule the display
// out; otherwise only server entities get it.
bool GameBeing::wantsFloatingInfo() const
{
    if ((mFlags & FlagHideFloatingInfo) != 0)
        return false;
    if (!GameEntityServices::Get().isShowNamesEnabled())
        return false;
    if (isLocalPlayerBeing())
        return false;
    return isServerEntity();
}

bool GameBeing::isTargetable() const
{
    constexpr std::uint64_t FlagUntargetable = 0x2;
    // Tests one bit whatever the others hold: flags of 0x3 make the being untargetable, flags of
    // 0x5 do not.
    return (mFlags & FlagUntargetable) == 0 && isVisibleAndPositioned();
}

// Gives null for the null id, before the entity manager exists, for an unknown entity and for one
// that is not a being.
GameBeing* GameBeing::find(std::int32_t aEntityId)
{
    EntityManager* manager = EntityManager::Instance();
    if (manager == nullptr || aEntityId == NULL_ENTITY)
        return nullptr;
    return dynamic_cast<GameBeing*>(manager->getEntity(aEntityId, false));
}

const GameBeing::Stat* GameBeing::getStat(std::int32_t aStatId) const
{
    const auto found = mStats.find(aStatId);
    // The pointer leads into mStats, so use it at once and do not keep it across changes to the
    // stats.
    return found != mStats.end() ? &found->second : nullptr;
}

void GameBeing::setAppearance(const std::wstring& aBodySetName, const ComponentSet& aComponentList)
{
    const AppearanceTransaction transaction(*this);
    setBodySetName(aBodySetName);
    // A caller may pass mComponentList itself to change only the body set; the copy onto itself is
    // then skipped.
    if (&aComponentList != &mComponentList)
        mComponentList = aComponentList;
    // Asked for on every call, even when body set and components are the same as before.
    requestAppearance("GameBeing::setAppearance");
}

void GameBeing::setBeingName(const std::wstring& aName)
{
    if (aName == mBeingName)
        return;
    mBeingName = aName;
    // Runs before the pawn is tested, so that floating info created here receives the name too.
    // The test is still needed, as there may be no pawn or no info afterwards.
    createFloatingInfo();
    if (BeingPawn* pawn = beingPawn(); pawn != nullptr && pawn->hasFloatingInfo())
        pawn->setFloatingInfoName(mBeingName);
}

void GameBeing::setMovingBackwards(bool aMovingBackwards)
{
    // An unchanged value returns early and spares the pawn a movement update.
    if (aMovingBackwards == mMovingBackwards)
        return;
    mMovingBackwards = aMovingBackwards;
    updatePawnMovement();
}

void GameBeing::toggleWalking()
{
    // Flips only the walking bit, so a second call restores the first state.
    mStateField ^= StateWalking;
    updatePawnMovement();
}

void GameBeing::setCrouchingForEditor(bool aCrouching)
{
    checkMsg(GIsPlayInEditorWorld, "GIsPlayInEditorWorld");
    // Tested again after checkMsg so that the state stays untouched outside play-in-editor even if
    // the check lets execution continue.
    if (!GIsPlayInEditorWorld)
        return;
    // Sets or clears the bit instead of flipping it, so repeating a call with the same value
    // changes nothing.
    mStateField = aCrouching ? (mStateField | StateCrouching) : (mStateField & ~StateCrouching);
}

void GameBeing::setStateBit8ForEditor(bool aSet)
{
    checkMsg(GIsPlayInEditorWorld, "GIsPlayInEditorWorld");
    if (!GIsPlayInEditorWorld)
        return;
    mStateField = aSet ? (mStateField | StateAnimSetSelector) : (mStateField & ~StateAnimSetSelector);
}

BeingPawn* GameBeing::beingPawn() const
{
    // Null both without a pawn and with a pawn of another class.
    return dynamic_cast<BeingPawn*>(mPawn);
}

bool GameBeing::isLocalPlayerBeing() const
{
    const std::int32_t local = GameEntityServices::Get().getLocalPlayerEntityId();
    // The null id is excluded first; otherwise a being that has no id would pass for the player
    // while there is no local player.
    return local != NULL_ENTITY && local == mEntityId;
}
