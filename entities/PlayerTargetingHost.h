// PlayerTargetingHost: what the local player's targeting needs outside the
// entity model: the target indicator and the ground target (engine objects
// of the player character and the world), and the engine's view of the
// first local player with the search of the pawns it shows.
//
// Every operation has a neutral default (no engine objects, nothing in
// view), so PlayerTargetingHost itself is a valid host that does nothing.
// PlayerTargetingEngineHost implements it on the engine; tests record the
// calls. Game thread only.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <vector>

class APawn;
class GameBeing;

class PlayerTargetingHost
{
public:
    // Told by the target indicator that its target entity left the world.
    class TargetLostListener
    {
    public:
        virtual void onTargetLost() = 0;

    protected:
        ~TargetLostListener() = default;
    };

    virtual ~PlayerTargetingHost() = default;

    // Makes the target indicator and the ground target (with its decal)
    // when they are missing; aListener hears the indicator until the
    // objects are forgotten.
    virtual void createTargetObjects(TargetLostListener& aListener) { (void)aListener; }
    // Lets both objects go (the garbage collector reclaims them); a
    // forgotten indicator reports nothing more.
    virtual void forgetTargetObjects() {}

    // The target indicator follows the entity of aTargetId (0: none);
    // nothing without an indicator.
    virtual void setIndicatorTarget(std::int32_t aTargetId) { (void)aTargetId; }

    virtual bool hasGroundTarget() const { return false; }
    // The ground target's active flag: its reticule is shown while the
    // player aims.
    virtual void setGroundTargetActive(bool aActive) { (void)aActive; }
    // The reticule's width and height and the distances it may lie from
    // the player, world units.
    virtual void configureGroundTarget(float aWidth, float aHeight, float aMaxRange, float aMinRange)
    {
        (void)aWidth;
        (void)aHeight;
        (void)aMaxRange;
        (void)aMinRange;
    }
    // aBeing's pawn aims at the ground target.
    virtual void attachGroundTarget(GameBeing& aBeing) { (void)aBeing; }
    // The end of an aim: the reticule is pulled into range and shown or
    // hidden by the active flag; then its decal (made when missing) gives
    // where the ability lands. Zero without a ground target.
    virtual FVector finishGroundTarget() { return FVector(); }

    // The game pawns within aRadius engine units of aCenter whose collision
    // cylinder lies in the first local player's view of the game viewport,
    // in the level's order; empty without a view or a level.
    virtual std::vector<APawn*> findPawnsInView(const FVector& aCenter, float aRadius)
    {
        (void)aCenter;
        (void)aRadius;
        return {};
    }
};
