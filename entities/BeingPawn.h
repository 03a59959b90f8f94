// BeingPawn: what a being needs of the game pawn that shows it. The game
// pawn (built with the player character, above the entity model) derives
// from it besides APawn; a being finds it on its pawn by a cross cast, and a
// pawn that is no BeingPawn simply has none of these slots.
//
// The slots hold other engine actors, which the pawn keeps alive for the
// garbage collector. The floating information is the name plate with health
// and focus meters above a being's head; the pawn owns its component.
// Game thread only.
#pragma once

#include "platform/engine/Core.h"

#include <string>
#include <vector>

class AActor;
class APawn;
class GameBeing;

class BeingPawn
{
public:
    // The two other beings a being follows: its target and the one level
    // scripting watches.
    enum class WatchSlot
    {
        Target,
        ScriptTarget,
    };

    virtual APawn* getWatchedPawn(WatchSlot aSlot) const = 0;
    virtual void setWatchedPawn(WatchSlot aSlot, APawn* aPawn) = 0;
    // The point ground targeting and level scripting aim at; null for none.
    virtual AActor* getAimPoint() const = 0;
    virtual void setAimPoint(AActor* aAimPoint) = 0;

    // The engine actor's gravity operation: engine units per second squared,
    // stored in the world information of the current level.
    virtual void setGravity(float aGravityZ) = 0;
    // Rebuilds the animation sets from the being's state bit 0x8 and its
    // melee-range test (both read as "no" without a being).
    virtual void applyBodySetAnimSets(const GameBeing* aBeing) = 0;
    // The pawn's turning in place: reset where it turns (placed, moved by
    // the server), or switched off (previews); nothing without turning nodes.
    virtual void resetTurnInPlace() {}
    virtual void clearTurnInPlaceState() {}
    // A being at 0 health lies down: its death animation plays once and its
    // last pose is held, also over a new appearance; back above 0 it stands
    // again. A pawn without the animation stays as it is.
    virtual void showFallen(bool aFallen) { (void)aFallen; }

    virtual bool hasFloatingInfo() const = 0;
    // Makes the floating-information component: with the particle system
    // named aParticleSystem (empty: the class's own template) as its
    // template, attached at the skeletal mesh's "BeingName" socket or,
    // without one, aHeight engine units above the pawn's origin.
    virtual void createFloatingInfo(const FString& aParticleSystem, float aHeight) = 0;
    // Takes the component away (detached, left to the collector); nothing
    // without one.
    virtual void destroyFloatingInfo() = 0;
    // The component's displays; nothing without a component.
    virtual void setFloatingInfoName(const std::wstring& aName) = 0;
    virtual void setFloatingInfoHealth(float aCurrent, float aMax) = 0;
    virtual void setFloatingInfoFocus(float aCurrent, float aMax) = 0;
    virtual void refreshFloatingInfoLevel() = 0;

protected:
    ~BeingPawn() = default;
};
