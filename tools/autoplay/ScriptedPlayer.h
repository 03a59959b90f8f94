// ScriptedPlayer: a person at the keyboard, for the sample session and the
// end-to-end tests. It looks at the interface's windows and uses them only
// through the window's input (InterfaceDriver.h): it types into the edit
// boxes, clicks buttons and list rows, presses bound keys and closes the
// window. Each step, what the screen showed and each screenshot's path go to
// the log ("Autoplay: ..."):
//
//   sign-in with a wrong password (the error line) -> sign-in -> world list ->
//   character list -> the delete question (Play behind it, Escape), then a
//   delete carried out -> (create the character when the list lacks it) ->
//   play it, a double click's second click as the screen changes -> the HUD,
//   a target by the targeting key, the world's draws and frame rate counted,
//   the target cleared by Escape -> a walk (W held over
//   a set distance; the character then put on the walk's exact end for the
//   screenshot) -> a look round for the mission giver, his mission taken
//   (unless left out, or the world has no giver) -> the Training Drone shot
//   with key 1 until it falls, its loot taken, the Combat Vest worn from the
//   bag, the mission's reward -> a trainer's ability learned and used with
//   key 2 -> the vendor asked from afar (refused in the chat), the loot sold
//   to it and bought back -> a way-mail sent and its reply read (each being
//   it asks walked up to first and back from after: the server answers only
//   within its reach) -> the Ring Keypad
//   dialled, the walk into the ring, Ringside, the way back -> a full chat
//   line
//   that keeps the options key -> Enter opens the chat input: a chat line and
//   its answer, a Chinese and Japanese line -> options and key bindings, one
//   changed in each, closed by the title bar -> the chat window dragged past
//   the screen's edge -> in the world until the engine has collected garbage
//   twice -> "/logoff" typed -> character list, its highlighted character
//   played again: the bar, the ability book, the minimap's marks, a shot
//   with key 1 -> "/logoff" again -> signed off to the sign-in screen ->
//   close the window
//
// What it knows of the world it learns as the interface does: the
// character's place and the target's from the script API's units, and where
// the target stands on the screen from the frame's view (View:worldToPixel).
// Two things a person sees or hears that no window shows, the Training
// Drone's scripted attack and a footstep's sound, are read from the engine's
// objects for the log; nothing the session does depends on them. Three more
// a person sees are read there too: which map the world shows, whether the
// loading screen covers it, and whether the world has a mission giver
// (whose steps are passed over without one). One thing it does that no
// person does: once the walk stands still it puts the character on the
// walk's exact end, so that the screenshot after it can be compared.
//
// Whatever showed before a change is logged too, so that a second session
// shows what the first one saved. Coming back to the sign-in screen after
// signing in (the server gone) ends the session with its message. A step that
// waits longer than its time-out ends it as failed. The window is closed at
// the end, as a person closes it; the program then exits with the session's
// result as its exit code. Game thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <CEGUI/Vector.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Event_Net_Disconnected;
struct Event_Sys_FrameStart;
struct Event_UI_PreRender;

class ScriptedPlayer
{
public:
    struct Settings
    {
        std::string server;           // the sign-in server's address, typed
        std::string account;          // typed into the sign-in screen
        std::string password;         // typed, never logged
        std::string wrongPassword = "not-the-password"; // the first attempt
        std::string world;            // the world's row to choose
        std::string character;        // played; created first when missing
        std::string chatLine = "Hello from the scripted player";
        double stepTimeout = 45.0;    // seconds a step may wait
        // Seconds spent in the world before logging off ("AUTOPLAY_LINGER=",
        // below the step time-out): time for a test to pull the server away.
        double linger = 0.0;
        // Whether the mission giver's steps play; "AUTOPLAY_MISSION=0"
        // leaves them out.
        bool mission = true;
        // "AUTOPLAY_CHECK_REFERENCES=1": the collector's reference check
        // every frame, each bad reference logged (ScriptedReferenceCheck.cpp).
        bool checkReferences = false;
        // Garbage collections the first visit stays in the world for
        // ("AUTOPLAY_COLLECTIONS=", at most MaxCollections; 0: no stay).
        int collections = 2;
    };

    enum class Result : int
    {
        Completed = 0,      // the whole session ran
        Failed = 2,         // a step failed or timed out
        ConnectionLost = 3, // back at the sign-in screen after signing in
    };

    explicit ScriptedPlayer(Settings aSettings);
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // Reads the settings from the command line ("AUTOPLAY_SERVER=",
    // "AUTOPLAY_ACCOUNT=", "AUTOPLAY_WORLD=", "AUTOPLAY_CHARACTER=",
    // "AUTOPLAY_LINGER=", "AUTOPLAY_MISSION=", "AUTOPLAY_CHECK_REFERENCES=",
    // "AUTOPLAY_COLLECTIONS=") and the
    // environment (ARV_AUTOPLAY_PASSWORD): the password stays off the command
    // line, where every user of the machine sees it.
    static bool ReadSettings(const FString& aCommandLine, Settings& aSettings, std::string& aError);
    // The turning key of the walk into a ring: +1 D, -1 A, 0 none (the
    // facing aims at the ring). Facings in turns; aTurnSign is the facing
    // change D gives, aTurning the key of the frame before. While the ring
    // is more than a quarter turn off that key stays: with the ring right
    // behind, the shorter way round flips from one frame to the next.
    static int RingTurnKey(float aFacing, float aWanted, float aTurnSign, int aTurning);

    bool finished() const { return mFinished; }
    Result result() const { return mResult; }

    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onNetDisconnected(const Event_Net_Disconnected* aEvent, void* aSubject);
    // Where the target stands on the screen in the frame being drawn, asked
    // as the interface's scripts ask: the target unit's place through the
    // script API, projected by the frame's view (View:worldToPixel).
    void onPreRender(const Event_UI_PreRender* aEvent, void* aSubject);
    // The target's pixel in the last frame drawn; false when none is
    // targeted or it stands behind the camera.
    bool targetOnScreen(CEGUI::Vector2f& aPixel) const;

private:
    // Frames a screen settles before its screenshot: a few drawn frames for
    // cached window textures, hover states and the fonts' glyphs.
    static constexpr int ScreenshotSettleFrames = 10;
    // Seconds between presses of the targeting key while it finds another
    // being first.
    static constexpr double TabEvery = 0.4;
    // The most collections a visit waits for: at the default interval of a
    // minute, ten keep the session within the quarter hour.
    static constexpr int MaxCollections = 10;

    struct Step
    {
        std::string name;
        // Waited for (every frame) before the step acts; empty: at once.
        std::function<bool()> ready;
        // Acts once ready; false ends the session as failed, with the reason.
        std::function<bool(std::string&)> act;
        // Frames to let the screen settle once ready (drawn, hover states).
        int settleFrames = 2;
        // Acted again every this many seconds while not ready (a key a
        // person presses again when nothing happened); 0: never.
        double repeatEvery = 0.0;
        std::function<void()> repeat;
        // Asked as the step comes up: true passes over it (a part of the
        // world that is not there, said in the log by an earlier step).
        std::function<bool()> skip;
        // Seconds it may wait to be ready, asked as it comes up; empty: the
        // settings' step time-out.
        std::function<double()> timeout;
    };

    void buildSession();
    // The fight and the training, after the walk (ScriptedCombat.cpp);
    // aAfterTheFight comes between the drone's fall and the training.
    void addCombatSteps(const std::function<void()>& aAfterTheFight);
    // The drone's loot taken, the vest worn from the bag, a sale bought
    // back at the vendor, a way-mail sent and its reply read
    // (ScriptedItems.cpp).
    void addLootSteps();
    void addVendorSteps();
    void addMailSteps();
    // The Crystal Console found by looking round, its minigame started
    // with Bea called in for help, seen and ended; then the facing of
    // before (ScriptedMinigame.cpp).
    void addMinigameSteps();
    // The ring keypad dialled, the walk to the ring, Ringside, and the way
    // back from Ringside's keypad (ScriptedTravel.cpp).
    void addRingSteps();
    // The experience the reward brought, and the open ring's time left (ScriptedProgress.cpp).
    void addExperienceSteps();
    void addRingCountdownStep();
    // The engine's effects seen (ScriptedEffects.cpp): Shock Field's field
    // once it came down, and the base ring opening after the dial (its
    // portal, the crates beside it, what sounded), each a screenshot.
    void addShockFieldShot();
    void addRingOpenShot();
    // In the world until two garbage collections ran since it was entered;
    // after the log-off the character list's highlighted character played
    // again, its bar, ability book and minimap looked at and a shot fired
    // with key 1, then a second log-off (ScriptedSecondVisit.cpp).
    // C once down, the crouched pose and the lowered camera shown, once up
    // again (ScriptedCrouch.cpp).
    void addCrouchSteps();
    // The game master's line-of-sight test at the Training Drone, shot and
    // taken away again (ScriptedSight.cpp).
    void addLineOfSightSteps();
    void addStayForCollections();
    void addSecondVisitSteps();
    // The keypad asked and aRing's row dialled.
    void addKeypadDial(const std::string& aRing);
    void logKeypadMovieSound();
    // Steps: when the dial has not taken the character across yet, it
    // turns to this map's ring (A or D) and walks into it (W), steering
    // as it goes, until the crossing begins.
    void addWalkIntoRing();
    // One frame of that walk; true once the character is in the ring or
    // the crossing began.
    bool steerIntoRing();
    // Whether the dialled ring's crossing began: the map changed, or the
    // loading screen came up over the map the ring was dialled from.
    bool crossingBegan() const;
    // Steering (ScriptedTravel.cpp): D held until its sign shows, then each
    // frame A or D towards aTo from aAt, W while the facing is on it (true
    // then); and every key let go.
    void startSteering();
    bool steerTowards(const FVector& aAt, const FVector& aTo);
    void stopSteering();
    // The walk up to the being the target frame names, until it stands
    // within a word's reach (ScriptedApproach.cpp), as a person walks up to
    // whom they ask: the server answers only within its interaction range.
    // The walk back goes to where the first walk up since the last walk
    // back set out from, turns to the facing it had then and drags the view
    // round behind it, so that the view stands as it stood for the steps
    // after it.
    void addApproach(std::function<std::string()> aWhom);
    void addApproach(const std::string& aWhom)
    {
        addApproach([aWhom] { return aWhom; });
    }
    void addWalkBack();
    // One frame of a walk to aTo: true once within aReach (keys let go).
    // Held back by something in the way, it steps aside a moment.
    bool walkTo(const FVector& aTo, float aReach);
    // Every key of a walk let go.
    void stopWalking();
    // The mission of the giver (being 2012): taken before the fight, its
    // reward chosen after it; passed over, said in the log, when the
    // settings leave it out or the world has no giver (ScriptedMission.cpp).
    void addMissionOfferSteps();
    void addMissionRewardSteps();
    // The character and the world round it (ScriptedWorldChecks.cpp): the
    // whole look chosen at creation, after the second head; the fallen
    // drone lying down, after the fight; its look worn, a crouch, the
    // world's edge and the way back from below it, before the log-off.
    void addWholeLookSteps();
    void addFallenDroneSteps();
    void addWorldEdgeSteps();
    // The frames counted for a few seconds, then the beings, the draws and
    // the frame rate of the world logged (ScriptedCrowd.cpp).
    void addDrawCount();
    // What the HUD and the chat tell (ScriptedPortraits.cpp): once aWhom
    // is the target, its portrait's place and a shot aShot of it (or that
    // none shows); the chat's lines about the rings, after the travel.
    void addTargetPortraitSteps(const std::string& aWhom, const std::string& aShot);
    void addRingChatSteps();
    // A being looked for (ScriptedLookRound.cpp): the view dragged round the
    // character a part at a time, Tab at each view, until the target frame
    // names aWhom(); then the view dragged back as it stood.
    struct LookRound
    {
        int tabs = 0;  // Tab presses at this view
        int steps = 0; // drags so far
        double began = -1.0;
        double tabbedAt = 0.0;
    };
    void addLookRound(const std::shared_ptr<LookRound>& aLook, std::function<std::string()> aWhom);
    void addTurnBack(const std::shared_ptr<LookRound>& aLook);
    // "/interact" to the giver and the greeting's first topic chosen.
    void addAskGiver(const std::string& aWhat);
    // Tab pressed (and aSearch done, when given, between presses) until
    // the target frame names aName.
    void addTargeting(const std::string& aName, std::function<void()> aSearch = {});
    // "/interact" typed into the chat input: the target is asked.
    void addInteract(const std::string& aWhom);
    // Steps from aFirst on are passed over while aSkip says so.
    void skipFrom(std::size_t aFirst, const std::function<bool()>& aSkip);
    void add(std::string aName, std::function<bool()> aReady, std::function<bool(std::string&)> aAct,
             int aSettleFrames = 2, double aRepeatEvery = 0.0, std::function<void()> aRepeat = {});
    // Logs once each what the camp region's level script shows: the Training
    // Drone's scripted attack and its greeting in the chat (no step waits).
    void watchTheCamp();
    // The Training Drone's guard holding its stun pistol (ScriptedAppearance.cpp)
    // and the drone's wave after its greeting.
    void watchTheArmedGuard();
    void watchTheWave();
    // Logs the first footstep sound the walking character makes.
    void listenForFootsteps();
    void finish(Result aResult, const std::string& aWhy);
    // The reference check of one frame, and what all of them found.
    void checkReferences();
    void reportReferenceChecks() const;
    void screenshot(const std::string& aName, const std::string& aWhat);
    // Empties the edit box at aPath and types aText into it.
    bool fill(const char* aPath, const std::string& aText, std::string& aWhy);
    // The windows that show now, for a timed-out step's report.
    std::string showing() const;

    Settings mSettings;
    std::vector<Step> mSteps;
    std::size_t mStep = 0;
    bool mStepStarted = false;
    double mStepStartedAt = 0.0;
    // The world's edge (ScriptedWorldChecks.cpp): where the character stood
    // before, where it stopped at the edge, when the run at it began.
    FVector mEdgeFrom;
    FVector mEdgeStood;
    double mEdgeWalkStarted = -1.0;
    double mRepeatedAt = 0.0;
    int mReadyFrames = -1;
    CEGUI::Vector2f mPlayAt; // the Play button's middle, in screen pixels
    bool mBindingKeyIsK = false; // the new key binding: J, or K when J it is already
    bool mSignedIn = false;
    bool mLeaving = false; // the session's end was asked for: the window closes
    int mLeaveFrames = 0;
    bool mFinished = false;
    bool mTargetInFront = false;
    CEGUI::Vector2f mTargetPixel;
    // The walk: where it started (where the ring left the character: the
    // sample world's ring), the last place seen while stopping, and
    // whether it stood still since.
    FVector mWalkFrom;
    FVector mLastPlace;
    int mStillFrames = 0;
    int mCashBefore = -1;      // the vendor's cash line before the sale
    std::string mMapBefore;    // the map the ring was dialled from
    bool mLoadingAtDial = false; // the loading screen still covered that map then
    double mDialledAt = 0.0;
    float mTurnFrom = 0.0f; // the facing before turning round, in turns
    bool mHoldingWalk = false;
    // The walk into the ring: the ring's place in this map, and which
    // facing change D gives (+1 or -1 turns; 0 until seen).
    std::optional<FVector> mRingAt;
    float mTurnSign = 0.0f;
    int mTurning = 0; // RingTurnKey's last answer
    float mSteerFrom = 0.0f;
    // The walks up to a being and back (ScriptedApproach.cpp).
    struct Approach
    {
        bool away = false;      // walked up, not yet back
        FVector from;           // where it set out
        float facing = 0.0f;    // its facing then, in turns
        int leg = 0;            // of the walk in hand: 0 not begun, then each part
        float nearest = 0.0f;   // the nearest to the goal yet
        double nearestAt = 0.0; // when it got there
        double asideUntil = 0.0;
        int asides = 0;         // times it stepped aside
        double draggedAt = 0.0;
    };
    Approach mApproach;
    // The heading of the last frame's view, in turns (as the facing).
    float mViewTurns = 0.0f;
    // The mission giver's name; empty: no giver in this world.
    std::string mMissionGiver;
    // The bag's rows and cash line before the reward, and the reward chosen.
    std::vector<std::string> mBagBefore;
    std::string mBagCashBefore;
    std::string mRewardChosen;
    bool mSawDroneAttack = false;
    bool mSawGreeting = false;
    bool mSawArmedGuard = false;
    bool mSawWave = false;
    // The first entry into the world: when, and the collections run by then.
    double mEnteredAt = 0.0;
    std::uint32_t mCollectionsAtEntry = 0;
    // The reference checks run and the bad references they found.
    std::uint32_t mReferenceChecks = 0;
    std::uint32_t mBadReferences = 0;
    // During the walk: whether a footstep's sound event plays.
    bool mWatchFootsteps = false;
    bool mHeardFootstep = false;
    Result mResult = Result::Failed;
};
