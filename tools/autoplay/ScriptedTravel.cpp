// The scripted player's ring travel (ScriptedPlayer.h): the Ring Keypad
// found by turning round (it stands behind the ring the character arrived
// by) with Tab between turns, Ringside dialled on the keypad window, a walk
// back into the ring when the dial opened it without taking the character
// across, the second map once it shows, and the way back the same way from
// Ringside's keypad.
#include "tools/autoplay/ScriptedPlayer.h"

#include "entities/GameEntityManager.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"
#include "ui/script/ScriptUnitApi.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    const char* const Keypad = "Ring Keypad";
    const char* const KeypadWindow = "RKPWindow";
    const char* const KeypadRows = "RKPWindow/List";
    const char* const KeypadOrigin = "RKPWindow/Origin";
    const char* const KeypadDial = "RKPWindow/Dial";
    const char* const Hud = "HUD";
    // The keypad window's names of the sample world's two rings.
    const char* const FarRing = "Ringside";
    const char* const HomeRing = "Base Arcway";
    const char* const FarMap = "Maps/Ringside";
    // Seconds the dial's answer may take before the character walks into
    // the ring (the server takes it across on the answer, or once it
    // walks through the open ring).
    constexpr double DialAnswerSeconds = 2.0;
    // Engine units from the ring's middle that count as inside it (the
    // crossing takes 5 m).
    constexpr float RingReach = 100.0f;
    // The character's facing in turns (the script API's unit orientation):
    // half a turn, give or take a few frames' turning.
    constexpr float HalfTurn = 0.5f;
    constexpr float TurnSlack = 0.03f;
    // Engine units from the ring where the walk back stops: the keypad
    // behind it in sight, the ring still ahead.
    constexpr float KeypadInSight = 200.0f;
    // Seconds the loading screen may stay after the travel.
    constexpr double LoadingSeconds = 10.0;
    // Frames the character stands on one spot after arriving.
    constexpr int ArrivedFrames = 5;

    // aTo less aFrom, in turns, the shorter way round (-0.5 to 0.5).
    float TurnBetween(float aFrom, float aTo)
    {
        return std::fmod(aTo - aFrom + 1.5f, 1.0f) - 0.5f;
    }

    // How far the facing turned from aFrom, in turns (0 to a half).
    float TurnedFrom(float aFrom)
    {
        const float turned = std::fmod(ARVScript::unitOrientation(GameEntityManager::UnitPlayer) - aFrom + 1.0f, 1.0f);
        return std::min(turned, 1.0f - turned);
    }

}

int ScriptedPlayer::RingTurnKey(float aFacing, float aWanted, float aTurnSign, int aTurning)
{
    constexpr float QuarterTurn = 0.25f;
    const float error = TurnBetween(aFacing, aWanted);
    if (std::fabs(error) < TurnSlack)
        return 0;
    if (aTurning != 0 && std::fabs(error) > QuarterTurn)
        return aTurning;
    return error * aTurnSign > 0.0f ? 1 : -1;
}

namespace
{
    // The place of this map's ring: the sample maps name its actor
    // "Arcway_<address>".
    std::optional<FVector> RingInMap()
    {
        ULevel* level = GWorld != nullptr ? ULevel::GetPersistentLevel(GWorld) : nullptr;
        if (level == nullptr)
            return std::nullopt;
        for (const AActor* actor : level->GetActors())
            if (actor != nullptr && actor->GetName().rfind(L"Arcway_", 0) == 0)
                return actor->Location;
        return std::nullopt;
    }
}

bool ScriptedPlayer::crossingBegan() const
{
    // The crossing's map order places the character with its arrival facing
    // and shows the loading screen at once; the map itself changes frames
    // later, after the travel. Keys still held then would turn the placed
    // character.
    return MapShown() != mMapBefore || (!mLoadingAtDial && Loading());
}

bool ScriptedPlayer::steerIntoRing()
{
    const std::optional<FVector> at = CharacterAt();
    if (crossingBegan() || !mRingAt || !at)
        return true;
    return walkTo(*mRingAt, RingReach);
}

void ScriptedPlayer::startSteering()
{
    mTurnSign = 0.0f;
    mTurning = 1;
    mSteerFrom = ARVScript::unitOrientation(GameEntityManager::UnitPlayer);
    Driver::hold(SDL_SCANCODE_D, true);
}

void ScriptedPlayer::stopSteering()
{
    for (const SDL_Scancode key : {SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W})
        Driver::hold(key, false);
}

bool ScriptedPlayer::steerTowards(const FVector& aAt, const FVector& aTo)
{
    const FVector to = aTo - aAt;
    const float facing = ARVScript::unitOrientation(GameEntityManager::UnitPlayer);
    if (mTurnSign == 0.0f)
    {
        // D held since the walk began: its sign shows once the facing moved.
        const float turned = TurnBetween(mSteerFrom, facing);
        if (std::fabs(turned) < 0.005f)
            return false;
        mTurnSign = turned > 0.0f ? 1.0f : -1.0f;
    }
    const float wanted = std::fmod(std::atan2(to.Y, to.X) / (2.0f * static_cast<float>(M_PI)) + 1.0f, 1.0f);
    const bool walking = std::fabs(TurnBetween(facing, wanted)) < 2.0f * TurnSlack;
    mTurning = RingTurnKey(facing, wanted, mTurnSign, mTurning);
    Driver::hold(SDL_SCANCODE_D, mTurning > 0);
    Driver::hold(SDL_SCANCODE_A, mTurning < 0);
    Driver::hold(SDL_SCANCODE_W, walking);
    return walking;
}

void ScriptedPlayer::addWalkIntoRing()
{
    add("Walking into the ring",
        [this] {
            if (crossingBegan())
                return true;
            if (!mHoldingWalk)
            {
                mRingAt = RingInMap();
                mHoldingWalk = true;
                mApproach = {};
                startSteering();
                debugf("Autoplay", "The ring is dialled; walking into it from %s", CharacterPlace().c_str());
                return false;
            }
            return steerIntoRing();
        },
        [this](std::string& aWhy) {
            stopWalking();
            if (mHoldingWalk && !mRingAt && !crossingBegan())
            {
                aWhy = "this map has no ring to walk into";
                return false;
            }
            if (mHoldingWalk && !crossingBegan())
                debugf("Autoplay", "The character walked into the ring: %s", CharacterPlace().c_str());
            mHoldingWalk = false;
            return true;
        },
        0);
}

void ScriptedPlayer::addKeypadDial(const std::string& aRing)
{
    addInteract(Keypad);
    add("The ring keypad", [aRing] { return Driver::shows(KeypadWindow) && RowWith(Driver::rows(KeypadRows), aRing) >= 0; },
        [this, aRing](std::string& aWhy) {
            logKeypadMovieSound();
            debugf("Autoplay", "The keypad window shows %s", Logged(Driver::text(KeypadOrigin)).c_str());
            for (const std::string& row : Driver::rows(KeypadRows))
                debugf("Autoplay", "The keypad knows %s", Logged(row).c_str());
            const auto row = static_cast<std::size_t>(RowWith(Driver::rows(KeypadRows), aRing));
            return Driver::clickRow(KeypadRows, row, aWhy);
        });
    add("Dialling " + aRing, [aRing] { return Chosen(KeypadRows, aRing); },
        [this](std::string& aWhy) {
            mMapBefore = MapShown();
            mLoadingAtDial = Loading();
            mDialledAt = OS::Seconds();
            return Driver::click(KeypadDial, aWhy);
        });
}

void ScriptedPlayer::addRingSteps()
{
    // The keypad stands behind the ring the character came by: it turns
    // round (D held for half a turn) and walks back towards the ring, the
    // camera swinging round behind it, until the keypad is in sight.
    add("Turning round (D held)", {},
        [this](std::string&) {
            mTurnFrom = ARVScript::unitOrientation(GameEntityManager::UnitPlayer);
            Driver::hold(SDL_SCANCODE_D, true);
            return true;
        });
    add("Letting go of D", [this] { return TurnedFrom(mTurnFrom) >= HalfTurn - TurnSlack; },
        [](std::string&) {
            Driver::hold(SDL_SCANCODE_D, false);
            debugf("Autoplay", "The character turned round: it faces %.2f turns",
                   ARVScript::unitOrientation(GameEntityManager::UnitPlayer));
            return true;
        },
        0);
    // Steered and stepping round what is in its way (ScriptedApproach.cpp):
    // it may stand a little off the walk's end after the walks up to beings.
    add("Walking back towards the ring (W held)", {},
        [this](std::string&) {
            mApproach = {};
            startSteering();
            return true;
        });
    add("Near the ring", [this] { return walkTo(mWalkFrom, KeypadInSight); },
        [this](std::string&) {
            stopWalking();
            debugf("Autoplay", "The character stopped near the ring at %s", CharacterPlace().c_str());
            return true;
        },
        0);
    addTargeting(Keypad);
    addKeypadDial(FarRing);
    add("The ring answers", [this] { return crossingBegan() || OS::Seconds() - mDialledAt >= DialAnswerSeconds; },
        [this](std::string&) {
            if (crossingBegan())
                debugf("Autoplay", "The dial took the character across at once");
            return true;
        },
        0);
    addRingOpenShot();
    addRingCountdownStep();
    addWalkIntoRing();
    add("In Ringside",
        [this] {
            const std::optional<FVector> at = CharacterAt();
            if (MapShown() != FarMap || !at || !Driver::shows(Hud))
                return false;
            mStillFrames = (*at - mLastPlace).Size() < 0.01f ? mStillFrames + 1 : 0;
            mLastPlace = *at;
            return mStillFrames >= ArrivedFrames;
        },
        [this](std::string&) {
            debugf("Autoplay", "The world shows %s; the character stands at %s", MapShown().c_str(), CharacterPlace().c_str());
            mDialledAt = OS::Seconds();
            return true;
        });
    // The loading screen goes once the world's beings are in; a screen that
    // stays is named, and the session goes on beneath it.
    add("Ringside shows", [this] { return !Loading() || OS::Seconds() - mDialledAt >= LoadingSeconds; },
        [this](std::string&) {
            if (Loading())
            {
                debugf("Autoplay", "The loading screen still covers Ringside after %.0f s", LoadingSeconds);
                screenshot("RingsideLoading", "Ringside under the loading screen");
            }
            else
                screenshot("Ringside", "the second map");
            return true;
        },
        ScreenshotSettleFrames);

    // The way back: Ringside's own keypad (the sample map's target went
    // with that map), the home ring dialled, and the walk into Ringside's ring.
    add("The crossing cleared the target", {},
        [](std::string& aWhy) {
            if (Driver::shows("TargetFrame"))
            {
                aWhy = "the target frame still shows " + Logged(Driver::text("TargetName")) + " from the other map";
                return false;
            }
            debugf("Autoplay", "The target frame shows no target after the crossing");
            return true;
        });
    addTargeting(Keypad);
    addKeypadDial(HomeRing);
    add("The ring home answers", [this] { return crossingBegan() || OS::Seconds() - mDialledAt >= DialAnswerSeconds; },
        [](std::string&) { return true; }, 0);
    addWalkIntoRing();
    add("Back in the sample world",
        [this] {
            // The loading screen's time counts from the dial.
            return MapShown() != mMapBefore && Driver::shows(Hud) && CharacterAt() &&
                   (!Loading() || OS::Seconds() - mDialledAt >= LoadingSeconds);
        },
        [](std::string&) {
            debugf("Autoplay", "The world shows %s again%s", MapShown().c_str(),
                   Loading() ? "; the loading screen still covers it" : "");
            debugf("Autoplay", "The character came out of the ring facing %.3f of a turn",
                   ARVScript::unitOrientation(GameEntityManager::UnitPlayer));
            return true;
        });
}
