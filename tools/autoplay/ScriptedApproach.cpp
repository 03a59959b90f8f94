// The scripted player's walks up to a being and back (ScriptedPlayer.h):
// turned towards the target's place with A or D and walked there with W
// until it stands within a word's reach; something in the way (a rock, a
// hut's wall) holds it back, and it backs off and steps aside a moment.
// The walk back ends where the first walk up set out, turned to the facing
// it had then, with the view dragged round behind it.
#include "tools/autoplay/ScriptedPlayer.h"

#include "entities/GameEntityManager.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"
#include "ui/script/ScriptUnitApi.h"

#include <cmath>
#include <functional>
#include <string>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    // Engine units from the target within which the character asks it:
    // well inside the server's interaction range of 4 m.
    constexpr float WordsReach = 250.0f;
    // Engine units from where the walk back ends that count as there.
    constexpr float BackReach = 40.0f;
    // Engine units a walk must gain on its goal within HeldBackSeconds, or
    // it counts as held back and steps aside for StepAsideSeconds.
    constexpr float Progress = 20.0f;
    constexpr double HeldBackSeconds = 0.8;
    // Stepping aside: S held, then Q or E, for longer at each try.
    constexpr double BackOffSeconds = 0.3;
    constexpr double StepAsideSeconds = 0.5;
    // The view of before, within a hundredth of a turn, dragged back a
    // drag at a time.
    constexpr float ViewSlack = 0.01f;
    constexpr double DragEvery = 0.2;

    FVector TargetAt() { return ARVScript::unitPosition(GameEntityManager::UnitTarget); }
}

void ScriptedPlayer::stopWalking()
{
    stopSteering();
    for (const SDL_Scancode key : {SDL_SCANCODE_S, SDL_SCANCODE_Q, SDL_SCANCODE_E})
        Driver::hold(key, false);
}

bool ScriptedPlayer::walkTo(const FVector& aTo, float aReach)
{
    const std::optional<FVector> at = CharacterAt();
    if (!at)
        return false;
    const double now = OS::Seconds();
    const float distance = (aTo - *at).Size2D();
    if (distance < aReach)
    {
        stopWalking();
        return true;
    }
    if (now < mApproach.asideUntil)
    {
        // Stepping aside: back off first, then sideways, the facing kept.
        const bool backing = now < mApproach.asideUntil - StepAsideSeconds * mApproach.asides;
        Driver::hold(SDL_SCANCODE_S, backing);
        Driver::hold(mApproach.asides % 2 == 1 ? SDL_SCANCODE_E : SDL_SCANCODE_Q, !backing);
        return false;
    }
    for (const SDL_Scancode key : {SDL_SCANCODE_S, SDL_SCANCODE_Q, SDL_SCANCODE_E})
        Driver::hold(key, false);
    // Only a walk that gains nothing is held back; turning on the spot is not.
    if (!steerTowards(*at, aTo) || mApproach.nearestAt == 0.0 || distance < mApproach.nearest - Progress)
    {
        mApproach.nearest = distance;
        mApproach.nearestAt = now;
    }
    else if (now - mApproach.nearestAt > HeldBackSeconds)
    {
        // Each time longer, and to the other side.
        ++mApproach.asides;
        debugf("Autoplay", "Something holds the character back at %s; it steps aside", CharacterPlace().c_str());
        stopSteering();
        mApproach.asideUntil = now + BackOffSeconds + StepAsideSeconds * mApproach.asides;
        mApproach.nearestAt = 0.0;
    }
    return false;
}

void ScriptedPlayer::addApproach(std::function<std::string()> aWhom)
{
    add("Walking up to the target",
        [this, aWhom] {
            if (mApproach.leg == 0)
            {
                const std::optional<FVector> at = CharacterAt();
                if (!at || !Targets(aWhom()))
                    return false;
                if (!mApproach.away)
                {
                    mApproach.from = *at;
                    mApproach.facing = ARVScript::unitOrientation(GameEntityManager::UnitPlayer);
                    mApproach.away = true;
                }
                mApproach.leg = 1;
                mApproach.nearestAt = 0.0;
                mApproach.asides = 0;
                debugf("Autoplay", "Walking up to %s from %s, %.0f units away", Logged(aWhom()).c_str(),
                       CharacterPlace().c_str(), (TargetAt() - *at).Size2D());
                startSteering();
                return false;
            }
            return walkTo(TargetAt(), WordsReach);
        },
        [this, aWhom](std::string&) {
            mApproach.leg = 0;
            debugf("Autoplay", "The character stands before %s at %s", Logged(aWhom()).c_str(), CharacterPlace().c_str());
            return true;
        },
        0);
}

void ScriptedPlayer::addWalkBack()
{
    add("Walking back",
        [this] {
            if (mApproach.leg == 0)
            {
                mApproach.leg = 1;
                mApproach.nearestAt = 0.0;
                mApproach.asides = 0;
                startSteering();
                return false;
            }
            if (mApproach.leg == 1)
            {
                if (!walkTo(mApproach.from, BackReach))
                    return false;
                mApproach.leg = 2;
                return false;
            }
            if (mApproach.leg == 2)
            {
                // On the spot, the facing of before with A or D.
                const float facing = ARVScript::unitOrientation(GameEntityManager::UnitPlayer);
                mTurning = RingTurnKey(facing, mApproach.facing, mTurnSign, mTurning);
                Driver::hold(SDL_SCANCODE_D, mTurning > 0);
                Driver::hold(SDL_SCANCODE_A, mTurning < 0);
                if (mTurning == 0)
                    mApproach.leg = 3;
                return false;
            }
            // The view dragged round behind the character, as it stood
            // before any look round (turning on the spot leaves it where the
            // walk swung it); a drag shows a frame later.
            const double now = OS::Seconds();
            const float off = std::fmod(mApproach.facing - mViewTurns + 1.5f, 1.0f) - 0.5f;
            if (std::fabs(off) < ViewSlack)
                return true;
            if (now - mApproach.draggedAt >= DragEvery)
            {
                mApproach.draggedAt = now;
                DragView(off * TurnPixels);
            }
            return false;
        },
        [this](std::string&) {
            const float off = std::fmod(mApproach.facing - mViewTurns + 1.5f, 1.0f) - 0.5f;
            debugf("Autoplay", "The character walked back to %s, %.0f units from where it set out; the view is "
                   "%.3f of a turn off its facing then", CharacterPlace().c_str(),
                   (CharacterAt().value_or(FVector()) - mApproach.from).Size2D(), std::fabs(off));
            mApproach = {};
            return true;
        },
        0);
}
