// PlayerTargeting: the local player's target, hostility test, interaction
// requests and ground targeting, the part of the local player proxy that
// the user interface, scripts, text commands, key actions and the server's
// game masters drive.
//
// The current target is kept by the bound being (GameBeing::getTargetId);
// setTarget is the one way to change it on the user's behalf (it tells the
// server), applyLocalTarget the local half (the server's own target
// updates). Cycling picks the next being in view by distance. Ground
// targeting is the mode in which an area ability waits for a click on the
// ground: inactive -> active (beginGroundTargeting with an area ability) ->
// inactive on the first released click (confirmed) or cancel action
// (cancelled); its click handler is subscribed only while it is active, and
// the cancel action, outside it, clears the target.
//
// Events it queues are owned by the hub and have no subject. The proxy
// calls connectEntityEvents / disconnectEntityEvents while an entity is
// bound; nothing is subscribed by the constructor. Game thread only.
#pragma once

#include "entities/localplayer/PlayerTargetingHost.h"

#include <cstdint>

class Event_Action_CancelTarget;
class Event_Action_CycleTargetBackward;
class Event_Action_CycleTargetForward;
class Event_Action_MouseClick;
class Event_NetIn_onSetTarget;
class GameBeing;
class PlayerProxyState;

// What ground targeting reads of an ability; the abilities of the gameplay
// features implement it.
class GroundTargetingAbility
{
public:
    // Target types and target collection methods of the ability records.
    static constexpr std::int32_t TargetTypeGround = 3;
    static constexpr std::int32_t CollectionAreaRadius = 2;

    virtual ~GroundTargetingAbility() = default;

    virtual std::int32_t getTargetType() const = 0;
    virtual std::int32_t getTargetCollectionMethod() const = 0;
    // World units; asked only of area-radius abilities.
    virtual std::int32_t getAERadius() const = 0;
    // World units, from the ability and the item it uses.
    virtual std::int32_t getMinRange() const = 0;
    virtual std::int32_t getMaxRange() const = 0;
};

class PlayerTargeting final : private PlayerTargetingHost::TargetLostListener
{
public:
    // Engine units around the local player searched by cycling.
    static constexpr float CycleRadius = 4000.0f;

    // aProxy and aHost outlive this object.
    PlayerTargeting(PlayerProxyState& aProxy, PlayerTargetingHost& aHost);
    // Ends ground targeting's subscriptions when it is still running and
    // lets the engine objects go.
    ~PlayerTargeting();
    PlayerTargeting(const PlayerTargeting&) = delete;
    PlayerTargeting& operator=(const PlayerTargeting&) = delete;

    // The key actions and the server's target orders, while aEntityId is
    // bound (none of them has a subject).
    void connectEntityEvents(std::int32_t aEntityId);
    void disconnectEntityEvents(std::int32_t aEntityId);

    // The target indicator and the ground target, made when missing (the
    // proxy's new pawn), and forgotten (map unload, the bound entity's end).
    void createTargetObjects();
    void forgetTargetObjects();

    // Targets the entered being of aEntityId on the user's behalf: an id
    // that is no entered being clears the target (0), an untargetable being
    // is ignored, the current target sends nothing.
    void setTarget(std::int32_t aEntityId);
    // The local half: the bound being's target, the indicator, and
    // Event_Player_TargetChange; nothing for the current target or while the
    // bound being is not targetable.
    void applyLocalTarget(std::int32_t aEntityId);
    // Asks the server to interact with aEntityId.
    void interact(std::int32_t aEntityId);
    // Whether aBeing is hostile to the local player; false while the bound
    // entity is no player.
    bool isHostile(const GameBeing& aBeing) const;
    // An entity became hidden: it stops being the target.
    void onEntityHidden(std::int32_t aEntityId);
    // The map changes: its beings go with it, so the target is cleared (and
    // the server told) even while the bound being is between maps and not
    // targetable. Nothing without a target.
    void clearTargetForMapChange();
    // Targets the next being in view (forward: farther; backward: nearer),
    // wrapping around at the end.
    void cycleTarget(bool aForward);

    // Starts ground targeting for aAbility (target type ground, check
    // "abilityInfo->getTargetType()==ARV::ETargetType::TargetGround");
    // ignored while it runs or without an ability.
    void beginGroundTargeting(const GroundTargetingAbility* aAbility);
    // Ends it, queuing Event_Player_GroundTargetingEnd; nothing while it is
    // not running.
    void endGroundTargeting(bool aCancelled);
    bool isGroundTargetingActive() const { return mGroundTargetingActive; }

    void onSetTarget(Event_NetIn_onSetTarget* aEvent, void* aSubject);
    void onCycleTargetForward(Event_Action_CycleTargetForward* aEvent, void* aSubject);
    void onCycleTargetBackward(Event_Action_CycleTargetBackward* aEvent, void* aSubject);
    void onGroundTargetClick(Event_Action_MouseClick* aEvent, void* aSubject);
    // Ends ground targeting when it runs, else clears the target.
    void onCancelTarget(Event_Action_CancelTarget* aEvent, void* aSubject);

private:
    void onTargetLost() override;
    // The bound being's target, the indicator and Event_Player_TargetChange.
    void changeLocalTarget(GameBeing& aSelf, std::int32_t aEntityId);
    GameBeing* boundBeing() const;
    GameBeing* controlledBeing() const;
    void disconnectGroundTargeting();

    PlayerProxyState& mProxy;
    PlayerTargetingHost& mHost;
    bool mGroundTargetingActive = false;
    // The range of the ability being aimed (engine units; 0: any).
    float mGroundMaxRange = 0.0f;
    bool mEntityBound = false; // between connectEntityEvents and disconnectEntityEvents
};
