/*
 * Plays a whole session through the sample interface, from a refused password to signing off, with
 * keys and clicks sent through InterfaceDriver. The constructor queues the steps in mSteps and
 * connects the event handlers; onFrameStart then works on one step at a time: wait until it is
 * ready, let some frames settle, act, go on. Steps hand facts to later ones through members such
 * as mPlayAt, mWalkFrom and mBindingKeyIsK, so their order matters. A time-out, a failed act or a
 * lost connection calls finish, which fixes the result, and the game closes a few frames later.
 */
#include "tools/autoplay/ScriptedPlayer.h"

#include "common/DRXLogText.h"
#include "common/DRXString.h"
#include "entities/GameEntity.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "events/SystemEvents.h"
#include "events/UIModuleEvents.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/InterfaceDriver.h"
#include "tools/autoplay/ScriptedLooks.h"
#include "ui/script/ScriptSystemApi.h"
#include "ui/script/ScriptTypes.h"
#include "ui/script/ScriptUnitApi.h"
#include "world/sound/UARVAudioComponent.h"

#include <CEGUI/Window.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{
    using Driver = InterfaceDriver;
    using namespace ScriptedLooks;

    // The windows of the sample interface (content/ui), by their names.
    const char* const SignIn = "LoginWindow";
    const char* const SignInServer = "Login/Server";
    const char* const SignInAccount = "Login/Account";
    const char* const SignInPassword = "Login/Password";
    const char* const SignInButton = "Login/SignIn";
    const char* const SignInError = "Login/Error";
    const char* const Worlds = "WorldListWindow";
    const char* const WorldRows = "WorldList/List";
    const char* const WorldEnter = "WorldList/Enter";
    const char* const SigningIn = "Signing in...";
    const char* const Characters = "CharacterSelectWindow";
    const char* const CharacterRows = "Characters/List";
    const char* const CharacterPlay = "Characters/Play";
    const char* const CharacterDelete = "Characters/Delete";
    const char* const DeleteQuestion = "CharacterDeleteWindow";
    const char* const DeleteConfirm = "CharacterDelete/Confirm";
    // The world's own character, deleted by the session (the local server
    // forgets that with the session).
    const char* const DeletedCharacter = "Ava";
    const char* const CharacterNew = "Characters/Create";
    const char* const Creation = "CharacterCreateWindow";
    const char* const CreationName = "Creation/Name";
    const char* const CreationCreate = "Creation/Create";
    const char* const CreationGroups = "Creation/Groups";
    const char* const CreationNext = "Creation/Next";
    const char* const Hud = "HUD";
    const char* const PlayerFrame = "PlayerFrame";
    const char* const PlayerName = "PlayerName";
    const char* const TargetFrame = "TargetFrame";
    const char* const TargetName = "TargetName";
    const char* const Chat = "ChatWindow";
    // CEGUI gives the title bar and close button of a frame window such automatic names; dragging
    // the title bar moves the window it belongs to.
    const char* const ChatTitle = "ChatWindow/__auto_titlebar__";
    const char* const ChatOutput = "ChatOutput";
    const char* const ChatInput = "ChatInput";
    const char* const Options = "OptionsWindow";
    const char* const OptionRows = "Options/List";
    const char* const OptionToggle = "Options/Toggle";
    const char* const OptionAccept = "Options/Accept";
    const char* const OptionStatus = "Options/Status";
    const char* const OptionKeys = "Options/KeyBindings";
    const char* const OptionTitleClose = "OptionsWindow/__auto_closebutton__";
    const char* const Bindings = "KeyBindingsWindow";
    const char* const BindingRows = "KeyBindings/List";
    const char* const BindingChange = "KeyBindings/Change";
    const char* const BindingAccept = "KeyBindings/Accept";
    const char* const BindingStatus = "KeyBindings/Status";
    const char* const BindingClose = "KeyBindings/Close";

    // The option and the action the session changes: a picture setting
    // that nothing else in the session depends on, and a key it never uses.
    const char* const ChangedOption = "Bloom";
    const char* const ChangedAction = "Jump";
    // The action whose first key the session clears.
    const char* const ClearedAction = "Step left";
    const char* const BindingClear = "KeyBindings/Clear";

    // The chat input's limit (its MaxTextLength).
    constexpr std::size_t FullChatLine = 255;
    // Spelt as UTF-8 bytes, so the literal does not depend on the encoding the compiler assumes
    // for the source.
    const char* const CJKChatLine = "\xE4\xBD\xA0\xE5\xA5\xBD \xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"; // 你好 こんにちは

    // Frames between the session's end and the window's close, so that the
    // last screenshot is drawn and written first.
    constexpr int LeaveFrames = 10;
    // Engine units the walk goes (about a second's run): from the ring
    // into the camp region, the Training Drone ahead.
    constexpr float WalkDistance = 600.0f;
    // Frames the character stands on one spot before it counts as stopped.
    constexpr int StillFrames = 3;

    // The last line that has text after trailing line breaks are dropped: "a\nb\r\n" gives "b". A
    // text without a line break comes back whole, an empty one empty.
    std::string LastLine(const std::string& aText)
    {
        std::string text = aText;
        // Without this, a text ending in a line break would give an empty last line.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const std::size_t end = text.rfind('\n');
        return end == std::string::npos ? text : text.substr(end + 1);
    }

    // The casts cut towards zero, so an x of -0.5 is logged as 0. This text is for the log; the
    // check that the chat window stayed on screen compares the float itself.
    std::string Position(const CEGUI::String& aPath)
    {
        const CEGUI::Vector2f at = Driver::position(aPath);
        return "(" + std::to_string(static_cast<int>(at.d_x)) + ", " + std::to_string(static_cast<int>(at.d_y)) + ")";
    }
}

// Lays the command line and the environment over the values aSettings comes with; a switch that is
// absent leaves its value as it was. On false, aError says what is needed, and aSettings may
// already hold some of the new values.
bool ScriptedPlayer::ReadSettings(const FString& aCommandLine, Settings& aSettings, std::string& aError)
{
    FString value;
    if (Parse(aCommandLine, L"AUTOPLAY_SERVER=", value))
        aSettings.server = DRX::narrow(value);
    if (Parse(aCommandLine, L"AUTOPLAY_ACCOUNT=", value))
        aSettings.account = DRX::narrow(value);
    if (Parse(aCommandLine, L"AUTOPLAY_WORLD=", value))
        aSettings.world = DRX::narrow(value);
    if (Parse(aCommandLine, L"AUTOPLAY_CHARACTER=", value))
        aSettings.character = DRX::narrow(value);
    if (Parse(aCommandLine, L"AUTOPLAY_LINGER=", value))
    {
        // Kept inside the step's time-out, which the lingering step has too.
        const double seconds = std::wcstod(value.c_str(), nullptr);
        // Text that is no number parses as 0, and infinity or NaN is turned into 0. With a
        // stepTimeout of 60, a linger of 300 becomes 55. The clamp needs a stepTimeout of at least
        // 5, as its upper bound must not lie below 0.
        aSettings.linger = std::isfinite(seconds) ? std::clamp(seconds, 0.0, aSettings.stepTimeout - 5.0) : 0.0;
    }
    // The two switches read their values differently: AUTOPLAY_MISSION turns the mission off for
    // exactly 0 and on for other values, while AUTOPLAY_CHECK_REFERENCES turns the check on for
    // exactly 1.
    if (Parse(aCommandLine, L"AUTOPLAY_MISSION=", value))
        aSettings.mission = value != L"0";
    if (Parse(aCommandLine, L"AUTOPLAY_CHECK_REFERENCES=", value))
        aSettings.checkReferences = value == L"1";
    // A value that is no number counts as 0; larger ones are cut to MaxCollections.
    if (Parse(aCommandLine, L"AUTOPLAY_COLLECTIONS=", value))
        aSettings.collections = std::clamp(static_cast<int>(std::wcstol(value.c_str(), nullptr, 10)), 0, MaxCollections);
    // The password comes from the environment, so it does not stand on the command line. When the
    // variable is not set, getenv gives null and the value already in aSettings stays.
    if (const char* password = std::getenv("ARV_AUTOPLAY_PASSWORD"))
        aSettings.password = password;
    if (aSettings.server.empty() || aSettings.account.empty() || aSettings.world.empty() || aSettings.character.empty() ||
        aSettings.password.empty())
    {
        aError = "needs AUTOPLAY_SERVER=<sign-in server>, AUTOPLAY_ACCOUNT=<account>, AUTOPLAY_WORLD=<world> and AUTOPLAY_CHARACTER=<name> on the "
                 "command line and the password in ARV_AUTOPLAY_PASSWORD";
        return false;
    }
    // The first sign-in has to fail. If both passwords were equal it would succeed, and the step
    // that waits for an error on the sign-in screen would time out.
    if (aSettings.wrongPassword == aSettings.password)
        aSettings.wrongPassword += "-wrong";
    return true;
}

// The hub is given this pointer, so the object has to stay where it is until its destructor has
// disconnected it.
ScriptedPlayer::ScriptedPlayer(Settings aSettings) : mSettings(std::move(aSettings))
{
    // The steps are queued before the handlers are connected, so the first frame event already
    // finds them.
    buildSession();
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &ScriptedPlayer::onFrameStart);
    hub.Connect(this, &ScriptedPlayer::onNetDisconnected);
    hub.Connect(this, &ScriptedPlayer::onPreRender);
}

// Takes back the three connections of the constructor; a connection left behind would call into a
// destroyed object at the next event.
ScriptedPlayer::~ScriptedPlayer()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &ScriptedPlayer::onFrameStart);
    hub.Disconnect(this, &ScriptedPlayer::onNetDisconnected);
    hub.Disconnect(this, &ScriptedPlayer::onPreRender);
}

// Notes the camera's heading and the target's pixel while the frame's view is at hand. Steps run
// at frame start, where no view is passed in, and read what was noted at the last render.
void ScriptedPlayer::onPreRender(const Event_UI_PreRender* aEvent, void*)
{
    // Cleared first, so that each early way out leaves "no target in front" instead of the last
    // frame's answer.
    mTargetInFront = false;
    if (aEvent->mView != nullptr)
    {
        const FVector& ahead = aEvent->mView->GetViewDirection();
        // The heading as a fraction of a turn, from 0 up to 1. Looking along +Y, atan2 gives a
        // quarter turn: 0.25 + 1 = 1.25, and fmod leaves 0.25. Along -Y it is -0.25 + 1 = 0.75.
        // Adding 1 keeps fmod's input from being negative, since fmod keeps the sign.
        mViewTurns = std::fmod(std::atan2(ahead.Y, ahead.X) / (2.0f * static_cast<float>(M_PI)) + 1.0f, 1.0f);
    }
    // The heading above is noted even without a target; the pixel needs both a view and a target
    // unit.
    if (aEvent->mView == nullptr || !ARVScript::unitExists(GameEntityManager::UnitTarget))
        return;
    ScriptedView view;
    view.mView = aEvent->mView;
    mTargetPixel = ARVScript::worldToPixel(&view, ARVScript::unitPosition(GameEntityManager::UnitTarget), mTargetInFront);
}

// aPixel is written even when the answer is false, and then holds an old or meaningless place, so
// the answer has to be tested first. True means worldToPixel put the target in front of the
// camera; the pixel is not compared with the window's edges here.
bool ScriptedPlayer::targetOnScreen(CEGUI::Vector2f& aPixel) const
{
    aPixel = mTargetPixel;
    return mTargetInFront;
}

// Appends one step. An empty aReady means the step need not wait; aSettleFrames are the frames
// between ready and act. aRepeat runs while the step waits, at intervals of aRepeatEvery seconds,
// and not at all when that is 0. The step starts without a skip test or a time-out of its own.
void ScriptedPlayer::add(std::string aName, std::function<bool()> aReady, std::function<bool(std::string&)> aAct,
                         int aSettleFrames, double aRepeatEvery, std::function<void()> aRepeat)
{
    mSteps.push_back(Step{std::move(aName), std::move(aReady), std::move(aAct), aSettleFrames, aRepeatEvery,
                          std::move(aRepeat), {}, {}});
}

// Marks the steps from aFirst to the present end; steps added later are not touched. A caller
// therefore notes mSteps.size() before its first add and calls this after its last. aSkip is asked
// when a step's turn comes, not here, so it may depend on what earlier steps found. A skip test
// set before is replaced.
void ScriptedPlayer::skipFrom(std::size_t aFirst, const std::function<bool()>& aSkip)
{
    for (std::size_t step = aFirst; step < mSteps.size(); ++step)
        mSteps[step].skip = aSkip;
}

// Queues two steps: one presses Tab once, the next waits until the target frame names aName
// exactly, pressing Tab again at intervals of TabEvery. The lambdas hold copies of the name
// because they run long after this call has returned.
void ScriptedPlayer::addTargeting(const std::string& aName, std::function<void()> aSearch)
{
    add("Targeting " + Logged(aName) + " (Tab)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_TAB);
            return true;
        });
    add(Logged(aName) + " is the target", [aName] { return Targets(aName); },
        [aName](std::string&) {
            debugf("Autoplay", "The target frame shows %s", Logged(aName).c_str());
            return true;
        },
        2, TabEvery, [search = std::move(aSearch)] {
            // The search, which may be empty, goes before the key, so that this Tab picks from
            // what the search brought into view.
            if (search)
                search();
            Driver::press(SDL_SCANCODE_TAB);
        });
}

// aWhom just labels the step in the log. The typed command is the same for whichever being, so
// choosing the being is left to the steps before.
void ScriptedPlayer::addInteract(const std::string& aWhom)
{
    add("Asking " + Logged(aWhom) + " (/interact)", [] { return Driver::shows(ChatInput); },
        [this](std::string& aWhy) {
            if (!fill(ChatInput, "/interact", aWhy))
                return false;
            Driver::press(SDL_SCANCODE_RETURN);
            return true;
        });
}

// Replaces a box's text the way a player would: click into it, erase, type. It returns false with
// aWhy when the click fails, and then nothing is typed, since the keys could land in whatever has
// the focus.
bool ScriptedPlayer::fill(const char* aPath, const std::string& aText, std::string& aWhy)
{
    if (!Driver::click(aPath, aWhy))
        return false;
    const CEGUI::Window* box = Driver::find(aPath);
    // The click may put the caret in the middle of the old text, and Backspace removes what stands
    // before the caret, so the caret goes to the end first.
    Driver::press(SDL_SCANCODE_END);
    for (std::size_t i = 0; box != nullptr && i < box->getText().length(); ++i)
        Driver::press(SDL_SCANCODE_BACKSPACE);
    Driver::type(aText);
    return true;
}

void ScriptedPlayer::screenshot(const std::string& aName, const std::string& aWhat)
{
    const std::string path = Driver::screenshot(aName);
    debugf("Autoplay", "Screenshot of %s: %s", aWhat.c_str(), path.c_str());
}

// Just queues the steps; their lambdas run frames later. That is why they read mSettings through
// this instead of the local reference, while step names are put together now. Steps that find
// their screen not needed, such as those for character creation, return true without acting, so
// the sequence stays the same for both cases.
void ScriptedPlayer::buildSession()
{
    const Settings& settings = mSettings;

    // Sign-in: a wrong password first, then the right one.
    add("At the sign-in screen; signing in with a wrong password",
        [] { return Driver::shows(SignIn) && Driver::shows(SignInAccount); },
        [this](std::string& aWhy) {
            // The chain stops at the first box that cannot be filled, and aWhy then tells which
            // one; the button is not clicked with half the boxes filled.
            return fill(SignInServer, mSettings.server, aWhy) && fill(SignInAccount, mSettings.account, aWhy) &&
                   fill(SignInPassword, mSettings.wrongPassword, aWhy) && Driver::click(SignInButton, aWhy);
        });
    add("The sign-in screen shows an error",
        [] {
            const std::string error = Driver::text(SignInError);
            // The same field reads "Signing in..." while an attempt is under way, which must not
            // pass for the answer.
            return Driver::shows(SignIn) && !error.empty() && error != SigningIn;
        },
        [this](std::string&) {
            debugf("Autoplay", "The sign-in screen says: %s", Logged(Driver::text(SignInError)).c_str());
            screenshot("SignIn", "the sign-in screen");
            return true;
        },
        ScreenshotSettleFrames);
    // The server and account typed for the first attempt are relied on to be still in their boxes,
    // so the password alone is replaced.
    add("Signing in as " + Logged(settings.account), {},
        [this](std::string& aWhy) { return fill(SignInPassword, mSettings.password, aWhy) && Driver::click(SignInButton, aWhy); });

    // The world list.
    add("At the world list", [] { return Driver::shows(Worlds) && !Driver::rows(WorldRows).empty(); },
        [this](std::string&) {
            // From here on onFrameStart takes the sign-in screen for a lost connection, until the
            // flag is cleared for the log-off.
            mSignedIn = true;
            const std::vector<std::string> rows = Driver::rows(WorldRows);
            for (const std::string& row : rows)
                debugf("Autoplay", "World: %s", Logged(row).c_str());
            screenshot("WorldList", "the world list");
            return true;
        },
        ScreenshotSettleFrames);
    // A step of its own: what it types or clicks would show on the screenshot.
    add("Choosing the world " + Logged(settings.world), {},
        [this](std::string& aWhy) {
            const std::ptrdiff_t row = RowWith(Driver::rows(WorldRows), mSettings.world);
            // A missing world is caught before the cast: -1 as a std::size_t would be a huge row
            // number.
            if (row < 0)
            {
                aWhy = "the world list has no world " + Logged(mSettings.world);
                return false;
            }
            return Driver::clickRow(WorldRows, static_cast<std::size_t>(row), aWhy) && Driver::click(WorldEnter, aWhy);
        });

    // The character list, and the character created when it is missing.
    add("At the character list", [] { return Driver::shows(Characters) && !Driver::rows(CharacterRows).empty(); },
        [this](std::string&) {
            for (const std::string& row : Driver::rows(CharacterRows))
                debugf("Autoplay", "Character: %s", Logged(row).c_str());
            screenshot("Characters", "the character list");
            return true;
        },
        ScreenshotSettleFrames);
    // The delete question: nothing behind it answers, Escape closes it; then
    // a delete that the server carries out.
    add(std::string("Asking to delete ") + DeletedCharacter, {},
        [](std::string& aWhy) {
            const std::ptrdiff_t row = RowWith(Driver::rows(CharacterRows), DeletedCharacter);
            if (row < 0)
            {
                aWhy = std::string("the character list has no ") + DeletedCharacter;
                return false;
            }
            return Driver::clickRow(CharacterRows, static_cast<std::size_t>(row), aWhy) &&
                   Driver::click(CharacterDelete, aWhy);
        });
    // The click is meant to have no effect. Its return value tells about the click, not about what
    // Play did, so the outcome is judged two steps on, where the character list must still show.
    add("Clicking Play behind the delete question", [] { return Driver::shows(DeleteQuestion); },
        [](std::string& aWhy) { return Driver::click(CharacterPlay, aWhy); });
    add("Closing the delete question with Escape", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_ESCAPE);
            return true;
        });
    add("The delete question closed", [] { return !Driver::shows(DeleteQuestion); },
        [](std::string& aWhy) {
            if (!Driver::shows(Characters))
            {
                aWhy = "Play worked behind the delete question";
                return false;
            }
            debugf("Autoplay", "The delete question closed; still at the character list");
            // The row clicked for the first question is relied on to be still selected, so Delete
            // alone brings the question back.
            return Driver::click(CharacterDelete, aWhy);
        });
    add(std::string("Deleting ") + DeletedCharacter, [] { return Driver::shows(DeleteQuestion); },
        [](std::string& aWhy) { return Driver::click(DeleteConfirm, aWhy); });
    // Waits for the row to go, which shows that the deletion was carried out and not just asked
    // for. A list left empty by it counts too.
    add(std::string("Deleted ") + DeletedCharacter,
        [] { return Driver::shows(Characters) && RowWith(Driver::rows(CharacterRows), DeletedCharacter) < 0; },
        [](std::string&) {
            debugf("Autoplay", "The character list no longer has %s; it says: %s", DeletedCharacter,
                   Logged(Driver::text("Characters/Status")).c_str());
            return true;
        });
    add("Looking for " + Logged(settings.character), {},
        [this](std::string& aWhy) {
            // When the character is there already, creation stays closed, and the creation steps
            // that follow pass without doing anything.
            if (RowWith(Driver::rows(CharacterRows), mSettings.character) >= 0)
                return true;
            debugf("Autoplay", "No %s yet: opening character creation", Logged(mSettings.character).c_str());
            return Driver::click(CharacterNew, aWhy);
        });
    // Ready in either case: the row is in the list, or creation has opened. Waiting for creation
    // alone would time out when the character exists.
    add("Creating " + Logged(settings.character),
        [this] { return RowWith(Driver::rows(CharacterRows), mSettings.character) >= 0 || Driver::shows(Creation); },
        [this](std::string&) {
            if (!Driver::shows(Creation))
                return true; // the list had the character already
            screenshot("CharacterCreation", "character creation");
            return true;
        },
        ScreenshotSettleFrames);
    // The second head: the preview is drawn anew with it.
    add("Choosing the second head", {},
        [](std::string& aWhy) {
            if (!Driver::shows(Creation))
                return true;
            return Driver::clickRow(CreationGroups, 0, aWhy) && Driver::click(CreationNext, aWhy);
        });
    add("The preview wears the second head",
        [] {
            const std::vector<std::string> groups = Driver::rows(CreationGroups);
            // The first group's text turning to "Head: 2" is the sign that the click on Next took
            // effect. The emptiness test guards front(), and without creation there is nothing to
            // wait for.
            return !Driver::shows(Creation) || (!groups.empty() && groups.front().starts_with("Head: 2"));
        },
        [this](std::string&) {
            if (Driver::shows(Creation))
                screenshot("CharacterCreationHeadB", "character creation with the second head");
            return true;
        },
        ScreenshotSettleFrames);
    addWholeLookSteps();
    add("Naming " + Logged(settings.character), {},
        [this](std::string& aWhy) {
            if (!Driver::shows(Creation))
                return true;
            return fill(CreationName, mSettings.character, aWhy) && Driver::click(CreationCreate, aWhy);
        });
    // Both ways meet here, with the character found earlier or the one just created, as soon as
    // the list shows it.
    add("Playing " + Logged(settings.character),
        [this] { return Driver::shows(Characters) && RowWith(Driver::rows(CharacterRows), mSettings.character) >= 0; },
        [this](std::string& aWhy) {
            const auto row = static_cast<std::size_t>(RowWith(Driver::rows(CharacterRows), mSettings.character));
            if (!Driver::clickRow(CharacterRows, row, aWhy))
                return false;
            // The middle of Play is noted before the click, because the button is gone when the
            // second click is due. A button at (700, 560) of 120 by 30 pixels gives (760, 575).
            mPlayAt = Driver::position(CharacterPlay);
            const CEGUI::Window* play = Driver::find(CharacterPlay);
            if (play != nullptr)
                mPlayAt += CEGUI::Vector2f(play->getPixelSize().d_width / 2, play->getPixelSize().d_height / 2);
            return Driver::click(CharacterPlay, aWhy);
        });
    // A player's double click on Play: its second click comes as the screen
    // changes, and must not land in the world.
    add("The second click of a double click on Play", [] { return !Driver::shows(Characters); },
        [this](std::string&) {
            // Sent to the noted pixel and not to the button, which no longer shows. The 0 settle
            // frames put the click in the frame where the list is first found gone, as close to
            // the change as the steps can get.
            Driver::clickAt(mPlayAt.d_x, mPlayAt.d_y);
            return true;
        },
        0);

    // In the world: the HUD, the drone targeted by the targeting key
    // (pressed again while nothing or another being is targeted: the beings
    // come into view after the map, not always the drone first).
    add("In the world", [] { return Driver::shows(Hud) && Driver::shows(PlayerFrame); },
        [this](std::string&) {
            // Time and collection count as the world is entered, so that later steps can count
            // from here and leave out what happened on the screens before.
            mEnteredAt = OS::Seconds();
            mCollectionsAtEntry = UObject::GetGarbageCollectionCount();
            debugf("Autoplay", "The target frame %s", Driver::shows(TargetFrame) ? "shows a target" : "shows no target");
            debugf("Autoplay", "Pressing the targeting key (Tab)");
            Driver::press(SDL_SCANCODE_TAB);
            return true;
        });
    add("A target",
        [this] {
            // The target's name has to match exactly, while the player frame may show more than
            // the character's name around it.
            return Targets(Drone) && Driver::text(PlayerName).find(mSettings.character) != std::string::npos;
        },
        [this](std::string&) {
            debugf("Autoplay", "The player frame shows %s", Logged(Driver::text(PlayerName)).c_str());
            debugf("Autoplay", "The player frame shows level %s", Logged(Driver::text("PlayerLevel")).c_str());
            debugf("Autoplay", "The target frame shows %s", Logged(Driver::text(TargetName)).c_str());
            screenshot("HUD", "the HUD with its target");
            return true;
        },
        ScreenshotSettleFrames, 2.0, [] { Driver::press(SDL_SCANCODE_TAB); });
    addDrawCount();

    add("Clearing the target (Escape)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_ESCAPE);
            return true;
        });
    add("The target is cleared", [] { return !Driver::shows(TargetFrame); },
        [](std::string&) {
            debugf("Autoplay", "The target frame is hidden");
            return true;
        });

    // A walk: W held until the character has gone WalkDistance, then the
    // world. Where it stops depends on the frame the key is let go in (a
    // few units under load), so once it stands still it is put on the
    // walk's exact end for the screenshot, which is compared.
    add("Walking forward (W held)", {},
        [this](std::string& aWhy) {
            const std::optional<FVector> at = CharacterAt();
            if (!at)
            {
                aWhy = "the played character has no pawn in the world";
                return false;
            }
            mWalkFrom = *at;
            debugf("Autoplay", "The character stands at %s", CharacterPlace().c_str());
            // The key goes down here and up in the next step; the frames in between are the walk.
            // While mWatchFootsteps is set, onFrameStart listens for a footstep until one has been
            // heard.
            Driver::hold(SDL_SCANCODE_W, true);
            mWatchFootsteps = true;
            return true;
        });
    add("Letting go of W",
        [this] {
            const std::optional<FVector> at = CharacterAt();
            // Measured on the ground plane, so height gained or lost on the way does not count. An
            // offset of (300, 520) is about 600.3 units long and ends the walk. Without a player
            // unit the step goes on waiting.
            return at && (*at - mWalkFrom).Size2D() >= WalkDistance;
        },
        [this](std::string&) {
            Driver::hold(SDL_SCANCODE_W, false);
            // Place and counter are set before the next step's ready test first runs, as that test
            // compares with them from its first frame on.
            mLastPlace = CharacterAt().value_or(FVector());
            mStillFrames = 0;
            return true;
        },
        0);
    add("The character stops",
        [this] {
            const FVector at = CharacterAt().value_or(FVector());
            // Counts frames in a row with less than 0.01 units of motion. Moves of 4, 0, 0 and 0
            // units give 0, 1, 2 and 3, and the third still frame makes the step ready; one moving
            // frame starts the count again. The test changes members, so it relies on being asked
            // once a frame.
            mStillFrames = (at - mLastPlace).Size() < 0.01f ? mStillFrames + 1 : 0;
            mLastPlace = at;
            return mStillFrames >= StillFrames;
        },
        [this](std::string& aWhy) {
            debugf("Autoplay", "The character stopped at %s", CharacterPlace().c_str());
            FVector along = mLastPlace - mWalkFrom;
            // Without its height the vector is scaled on the ground plane alone; the end takes its
            // height from where the character stopped.
            along.Z = 0.0f;
            const float walked = along.Size2D();
            // Less than 300 units means the walk did not happen or was undone. This test also
            // keeps the division below from dividing by 0.
            if (walked < WalkDistance / 2.0f)
            {
                aWhy = "the character did not walk";
                return false;
            }
            // Shortens or stretches the way to exactly 600 units in the direction walked. From
            // (1000, 200) to (1612, 200) is 612 units, so the factor 600/612 gives the end (1600,
            // 200). Rounding to whole units removes what small differences in the direction leave.
            FVector end = mWalkFrom + along * (WalkDistance / walked);
            end = FVector(std::round(end.X), std::round(end.Y), mLastPlace.Z);
            if (!PlaceCharacter(end))
            {
                aWhy = "the played character has no pawn in the world";
                return false;
            }
            return true;
        },
        0);
    // A step of its own, so that the settle frames draw the world with the character at its
    // corrected place before the screenshot is taken.
    add("After the walk", {},
        [this](std::string&) {
            debugf("Autoplay", "The character walked to %s", CharacterPlace().c_str());
            mWatchFootsteps = false;
            screenshot("Walk", "the world after the walk");
            return true;
        },
        ScreenshotSettleFrames);
    addLineOfSightSteps();
    // Has to come before the reward steps: it fills in mMissionGiver, which both groups look for,
    // and by which both are skipped when it is empty.
    addMissionOfferSteps();
    // The lambda queues the steps that follow the fight. As add appends at the end, their place in
    // the session depends on when addCombatSteps calls it. The reward steps come after the loot
    // because they compare the bag before and after the reward.
    addCombatSteps([this] {
        addFallenDroneSteps();
        addLootSteps();
        addMissionRewardSteps();
        addExperienceSteps();
    });
    addVendorSteps();
    addMailSteps();
    addMinigameSteps();
    addRingSteps();
    addRingChatSteps();

    // A full chat line keeps every key: the options key types nothing more
    // and opens nothing.
    add("Filling the chat line", [] { return Driver::shows(ChatInput); },
        [this](std::string& aWhy) { return fill(ChatInput, std::string(FullChatLine, 'x'), aWhy); });
    // Waiting for the exact length makes sure that the whole line has arrived before the extra key
    // is sent.
    add("Pressing the options key (O) in the full chat line",
        [] { return Driver::text(ChatInput).size() == FullChatLine; },
        [](std::string&) {
            Driver::press(SDL_SCANCODE_O);
            return true;
        });
    add("The full chat line kept the key", {},
        [this](std::string& aWhy) {
            // That nothing happened cannot be waited for, so it is checked once after the 5 settle
            // frames below, which give the key time to open the options or change the line.
            if (Driver::shows(Options) || Driver::text(ChatInput).size() != FullChatLine)
            {
                aWhy = "the key left the chat line";
                return false;
            }
            debugf("Autoplay", "The options stay closed; the chat line still holds %zu characters", FullChatLine);
            // Escape empties the line and leaves it.
            Driver::press(SDL_SCANCODE_ESCAPE);
            return true;
        },
        5);

    // A chat line and the server's answer: Enter in the world opens the input.
    add("Opening the chat input (Enter)", [] { return Driver::text(ChatInput).empty(); },
        [](std::string&) {
            Driver::press(SDL_SCANCODE_RETURN);
            return true;
        });
    add("Saying \"" + Logged(settings.chatLine) + "\"",
        [] {
            const CEGUI::Window* input = Driver::find(ChatInput);
            // Typing has to wait until the input has the focus, or the letters would reach the
            // world as keys.
            return input != nullptr && input->isActive();
        },
        [this](std::string&) {
            Driver::type(mSettings.chatLine);
            Driver::press(SDL_SCANCODE_RETURN);
            return true;
        });
    // The whole output is searched for the line, because other messages may have come in after it;
    // the log shows just the newest line.
    add("The chat answers", [this] { return Driver::text(ChatOutput).find(mSettings.chatLine) != std::string::npos; },
        [this](std::string&) {
            debugf("Autoplay", "The chat window shows: %s", Logged(LastLine(Driver::text(ChatOutput))).c_str());
            return true;
        });
    add(std::string("Saying \"") + CJKChatLine + "\"", [] { return Driver::text(ChatInput).empty(); },
        [](std::string& aWhy) {
            if (!Driver::click(ChatInput, aWhy))
                return false;
            Driver::type(CJKChatLine);
            Driver::press(SDL_SCANCODE_RETURN);
            return true;
        });
    add("The chat shows the Chinese and Japanese line",
        [] { return Driver::text(ChatOutput).find(CJKChatLine) != std::string::npos; },
        [this](std::string&) {
            debugf("Autoplay", "The chat window shows: %s", Logged(LastLine(Driver::text(ChatOutput))).c_str());
            screenshot("Chat", "the chat window");
            return true;
        },
        ScreenshotSettleFrames);

    // Options: the options key opens them; one option toggled and accepted.
    add("Opening the options (O)", {},
        [](std::string&) {
            Driver::press(SDL_SCANCODE_O);
            return true;
        });
    add("The options", [] { return Driver::shows(Options) && RowWith(Driver::rows(OptionRows), ChangedOption) >= 0; },
        [this](std::string&) {
            const std::vector<std::string> rows = Driver::rows(OptionRows);
            const std::ptrdiff_t row = RowWith(rows, ChangedOption);
            debugf("Autoplay", "The option shows: %s", Logged(rows[static_cast<std::size_t>(row)]).c_str());
            screenshot("Options", "the options");
            return true;
        },
        ScreenshotSettleFrames, 2.0, [] { Driver::press(SDL_SCANCODE_O); });
    // Choosing, toggling and accepting are separate steps, because a click need not have taken
    // effect when the call returns. Each later step waits for what the one before should show: the
    // selected row, then the mark in the row, then the status text.
    add(std::string("Choosing the option ") + ChangedOption, {},
        [](std::string& aWhy) {
            const std::ptrdiff_t row = RowWith(Driver::rows(OptionRows), ChangedOption);
            return row >= 0 && Driver::clickRow(OptionRows, static_cast<std::size_t>(row), aWhy);
        });
    add("Toggling the option",
        [] { return Driver::selectedRow(OptionRows) == RowWith(Driver::rows(OptionRows), ChangedOption); },
        [](std::string& aWhy) { return Driver::click(OptionToggle, aWhy); });
    add("Accepting the option",
        [] {
            const std::vector<std::string> rows = Driver::rows(OptionRows);
            const std::ptrdiff_t row = RowWith(rows, ChangedOption);
            // A '*' in the row is taken as the sign of a change that is not accepted yet, so
            // Accept is not clicked before the toggle has worked.
            return row >= 0 && rows[static_cast<std::size_t>(row)].find('*') != std::string::npos;
        },
        [](std::string& aWhy) { return Driver::click(OptionAccept, aWhy); });
    // Waiting for this status makes sure that the accepting is done before another window is
    // opened over the options.
    add("Opening the key bindings", [] { return Driver::text(OptionStatus) == "Accepted."; },
        [](std::string& aWhy) {
            const std::vector<std::string> rows = Driver::rows(OptionRows);
            debugf("Autoplay", "The option now shows: %s",
                   Logged(rows[static_cast<std::size_t>(RowWith(rows, ChangedOption))]).c_str());
            return Driver::click(OptionKeys, aWhy);
        });

    // Key bindings: a new key for one action, accepted.
    add("The key bindings", [] { return Driver::shows(Bindings) && RowWith(Driver::rows(BindingRows), ChangedAction) >= 0; },
        [this](std::string& aWhy) {
            // They are the character's: the window says so.
            if (Driver::text(Bindings).find(mSettings.character) == std::string::npos)
            {
                aWhy = "the key-bindings window, " + Logged(Driver::text(Bindings)) + ", does not say whose they are";
                return false;
            }
            const std::vector<std::string> rows = Driver::rows(BindingRows);
            const std::ptrdiff_t row = RowWith(rows, ChangedAction);
            debugf("Autoplay", "The key bindings window is titled %s", Logged(Driver::text(Bindings)).c_str());
            debugf("Autoplay", "The key binding shows: %s", Logged(rows[static_cast<std::size_t>(row)]).c_str());
            // J, or K when J is the key already (a second session).
            mBindingKeyIsK = rows[static_cast<std::size_t>(row)].find(": J") != std::string::npos;
            screenshot("KeyBindings", "the key bindings");
            return true;
        },
        ScreenshotSettleFrames);
    add(std::string("Choosing the action ") + ChangedAction, {},
        [](std::string& aWhy) {
            const std::ptrdiff_t row = RowWith(Driver::rows(BindingRows), ChangedAction);
            return row >= 0 && Driver::clickRow(BindingRows, static_cast<std::size_t>(row), aWhy);
        });
    add("Changing the key binding",
        [] { return Driver::selectedRow(BindingRows) == RowWith(Driver::rows(BindingRows), ChangedAction); },
        [](std::string& aWhy) { return Driver::click(BindingChange, aWhy); });
    // The status may go on after these words, so just its beginning is compared. A key sent before
    // the window asks for one would be an ordinary key press.
    add("Pressing the new key", [] { return Driver::text(BindingStatus).rfind("Press the new key", 0) == 0; },
        [this](std::string&) {
            // The new key has to differ from the present one, so that the row changes. "Jump: J"
            // has set the flag and gets K; "Jump: K" or "Jump: Space" gets J.
            Driver::press(mBindingKeyIsK ? SDL_SCANCODE_K : SDL_SCANCODE_J);
            return true;
        });
    add("Accepting the key binding",
        [] {
            const std::vector<std::string> rows = Driver::rows(BindingRows);
            const std::ptrdiff_t row = RowWith(rows, ChangedAction);
            return row >= 0 && rows[static_cast<std::size_t>(row)].find('*') != std::string::npos;
        },
        [](std::string& aWhy) { return Driver::click(BindingAccept, aWhy); });
    // A key cleared and accepted: the next start finds it cleared.
    add(std::string("Choosing the action ") + ClearedAction, [] { return Driver::text(BindingStatus) == "Accepted."; },
        [](std::string& aWhy) {
            // Read anew after accepting, because the rows read earlier still hold the old key.
            const std::vector<std::string> rows = Driver::rows(BindingRows);
            debugf("Autoplay", "The key binding now shows: %s",
                   Logged(rows[static_cast<std::size_t>(RowWith(rows, ChangedAction))]).c_str());
            const std::ptrdiff_t row = RowWith(rows, ClearedAction);
            if (row < 0)
            {
                aWhy = std::string("the key bindings have no ") + ClearedAction;
                return false;
            }
            debugf("Autoplay", "The cleared binding shows: %s", Logged(rows[static_cast<std::size_t>(row)]).c_str());
            return Driver::clickRow(BindingRows, static_cast<std::size_t>(row), aWhy);
        });
    add("Clearing its first key",
        [] { return Driver::selectedRow(BindingRows) == RowWith(Driver::rows(BindingRows), ClearedAction); },
        [](std::string& aWhy) { return Driver::click(BindingClear, aWhy); });
    // This text replaces the "Accepted." left from the first change. Without waiting for it, the
    // next step could take that old status for the answer to this second Accept.
    add("Accepting the cleared key",
        [] { return Driver::text(BindingStatus).find("first key removed") != std::string::npos; },
        [](std::string& aWhy) { return Driver::click(BindingAccept, aWhy); });
    add("Closing the key bindings and the options", [] { return Driver::text(BindingStatus) == "Accepted."; },
        [](std::string& aWhy) {
            const std::vector<std::string> rows = Driver::rows(BindingRows);
            debugf("Autoplay", "The cleared binding now shows: %s",
                   Logged(rows[static_cast<std::size_t>(RowWith(rows, ClearedAction))]).c_str());
            return Driver::click(BindingClose, aWhy);
        });
    // Waits until the key bindings have closed, so that they no longer lie over the options when
    // the title bar's button is clicked.
    add("Closing the options by their title bar", [] { return !Driver::shows(Bindings); },
        [](std::string& aWhy) { return Driver::click(OptionTitleClose, aWhy); });

    // The chat window moved by its title bar: its place is a saved window state.
    // Dragged far past the left edge, it stops with its title bar on screen.
    add("Moving the chat window", [] { return !Driver::shows(Options) && Driver::shows(ChatTitle); },
        [](std::string& aWhy) {
            debugf("Autoplay", "The chat window is at %s", Position(Chat).c_str());
            // Far more than the way to the edge, so the drag has to be stopped by the window's own
            // limit and not by where the mouse happens to end.
            return Driver::drag(ChatTitle, -2000.0f, -30.0f, aWhy);
        });
    add("Moved the chat window", {},
        [](std::string& aWhy) {
            debugf("Autoplay", "The chat window moved to %s", Position(Chat).c_str());
            // From x = 20, an unlimited drag of -2000 would end at -1980. A place below 0
            // therefore shows that the window was let past the left edge.
            if (Driver::position(Chat).d_x < 0.0f)
            {
                aWhy = "the chat window's title bar left the screen";
                return false;
            }
            return true;
        });

    addWorldEdgeSteps();

    // Log off to the character list and play again, then close the window.
    addStayForCollections();
    // The linger is spent in the ready test, counted from the start of this step, so frames and
    // watchers go on meanwhile. With a linger of 0 the log-off comes as soon as the chat input
    // shows.
    add("Logging off", [this] { return Driver::shows(ChatInput) && OS::Seconds() - mStepStartedAt >= mSettings.linger; },
        [this](std::string& aWhy) {
            if (!fill(ChatInput, "/logoff", aWhy))
                return false;
            Driver::press(SDL_SCANCODE_RETURN);
            mSignedIn = false; // the sign-in may show on the way
            return true;
        });
    add("Back at the character list",
        [this] { return Driver::shows(Characters) && RowWith(Driver::rows(CharacterRows), mSettings.character) >= 0; },
        [this](std::string&) {
            screenshot("CharactersAfterLogOff", "the character list after logging off");
            return true;
        },
        ScreenshotSettleFrames);
    addSecondVisitSteps();
    // The sign-in screen again: drawn as before the visit to the world.
    add("Back at the sign-in screen", [] { return Driver::shows(SignIn) && Driver::shows(SignInAccount); },
        [this](std::string&) {
            // Getting here takes a cleared mSignedIn: onFrameStart looks for a lost connection
            // before it runs a step, and would have ended the session at the sight of this screen.
            screenshot("SignInAfterWorld", "the sign-in screen after the world");
            finish(Result::Completed, "logged off and signed off; closing the window");
            return true;
        },
        ScreenshotSettleFrames);
}

// Settles how the session ends. From then on onFrameStart runs no more steps and counts frames
// until it closes the game. Result's number is logged as the exit code.
void ScriptedPlayer::finish(Result aResult, const std::string& aWhy)
{
    // The first ending counts; a later call must not change the result or start the frame count
    // again.
    if (mLeaving)
        return;
    mResult = aResult;
    mLeaving = true;
    mLeaveFrames = 0;
    reportReferenceChecks();
    debugf("Autoplay", "Session over: %s (exit code %d)", aWhy.c_str(), static_cast<int>(aResult));
}

// Names the windows that show, for the log line of a time-out, in the order of the array: "HUD,
// ChatWindow" for example. A window that is not in the array is not reported.
std::string ScriptedPlayer::showing() const
{
    static const char* const windows[] = {SignIn, Worlds, Characters, Creation, Hud, Chat, Options, Bindings};
    std::string shown;
    for (const char* window : windows)
        if (Driver::shows(window))
            shown += (shown.empty() ? "" : ", ") + std::string(window);
    return shown.empty() ? "none of the sample interface's windows" : shown;
}

// Looks for two things that happen in the world beside the steps, and so is asked from
// onFrameStart in each frame until the session has ended. Each finding sets its flag and is logged
// once; not seeing one fails nothing here.
void ScriptedPlayer::watchTheCamp()
{
    // The local server's Training Drone and what its region script says.
    constexpr EntityID DroneId = 2001;
    static const std::string Greeting = "Welcome to the training ground.";
    if (!mSawDroneAttack)
    {
        // The drone may be out of view, without a pawn, or its mesh without an animation tree;
        // each of these ends the look for this frame, and the next frame tries again.
        const GameEntity* drone = GameEntityManager::GetInstance().findGameEntity(DroneId);
        const APawn* pawn = drone != nullptr ? drone->getPawn() : nullptr;
        UAnimNode* tree = pawn != nullptr && pawn->Mesh != nullptr ? pawn->Mesh->Animations : nullptr;
        UAnimNode* node = tree != nullptr ? tree->FindAnimNode(FName(L"Scripted")) : nullptr;
        // FindAnimNode gives the base type, so the class is checked before the cast below.
        if (node != nullptr && node->IsA(UAnimNodeSequence::StaticClass()))
        {
            const auto* player = static_cast<const UAnimNodeSequence*>(node);
            // Both have to hold: a node can still carry the name of a sequence that is no longer
            // playing.
            if (player->bPlaying && player->AnimSeqName == FName(L"attack"))
            {
                mSawDroneAttack = true;
                debugf("Autoplay", "The Training Drone's scripted node plays attack");
            }
        }
    }
    // The flag is tested first, so the chat's growing text is no longer searched once the greeting
    // was found.
    if (!mSawGreeting && Driver::shows(ChatOutput) && Driver::text(ChatOutput).find(Greeting) != std::string::npos)
    {
        mSawGreeting = true;
        debugf("Autoplay", "The chat window greets: %s", Greeting.c_str());
    }
}

// Goes through the audio components in the game and stops at the first that is playing the
// footstep event. The caller stops asking once mHeardFootstep is set, so this search is limited to
// the walk.
void ScriptedPlayer::listenForFootsteps()
{
    static const FString Footstep = L"Game/Footsteps/Step";
    for (FObjectIterator it(UARVAudioComponent::StaticClass()); it; ++it)
    {
        const auto* sound = static_cast<const UARVAudioComponent*>(*it);
        if (sound->SoundEventName == Footstep && sound->isPlaying())
        {
            mHeardFootstep = true;
            debugf("Autoplay", "A footstep plays: %s", appToUTF8(Footstep).c_str());
            return;
        }
    }
}

// Drives the session, with one step at most in a frame. mStepStarted tells whether the present
// step's clock runs; mReadyFrames is -1 while the step waits and counts its settle frames after
// that. The checks for leaving, for a missing window and for a lost connection come before the
// steps, so no step acts once one of them applies.
void ScriptedPlayer::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    if (mFinished)
        return;
    // The watchers stand before the test of mLeaving, so they go on during the closing frames too.
    checkReferences();
    watchTheCamp();
    watchTheArmedGuard();
    watchTheWave();
    if (mWatchFootsteps && !mHeardFootstep)
        listenForFootsteps();
    if (mLeaving)
    {
        // finish set the count to 0, so with LeaveFrames at 10 nine frames pass here and the tenth
        // closes the game. mFinished keeps that from happening twice.
        if (++mLeaveFrames < LeaveFrames)
            return;
        mFinished = true;
        // Without a window there is nothing to close, so the engine is asked to exit directly.
        if (Driver::hasWindow())
            Driver::closeWindow();
        else
            GIsRequestingExit = true;
        return;
    }
    // Tested just before the first step starts, as the steps need a window to take their keys and
    // clicks.
    if (mStep == 0 && !mStepStarted && !Driver::hasWindow())
    {
        debugf("Autoplay", "The game has no window to type into: run it with a display (xvfb-run)");
        finish(Result::Failed, "no window");
        return;
    }
    // Back at the sign-in after signing in: the connection is gone.
    if (mSignedIn && Driver::shows(SignIn))
    {
        mSignedIn = false;
        debugf("Autoplay", "Back at the sign-in screen; it says: %s", Logged(Driver::text(SignInError)).c_str());
        screenshot("SignInAgain", "the sign-in screen after the connection ended");
        finish(Result::ConnectionLost, "back at the sign-in screen");
        return;
    }
    // The last step calls finish itself; this keeps the index below within the list in any case.
    if (mStep >= mSteps.size())
        return;
    Step& step = mSteps[mStep];
    const double now = OS::Seconds();
    // Asked before the step starts and not again afterwards, so a condition that changes later
    // cannot drop a step half-way. A skipped step takes one frame and logs nothing.
    if (!mStepStarted && step.skip && step.skip())
    {
        ++mStep;
        return;
    }
    if (!mStepStarted)
    {
        mStepStarted = true;
        // Both clocks start together, so the first repeat comes a full repeatEvery after the start
        // and not at once.
        mStepStartedAt = mRepeatedAt = now;
        mReadyFrames = -1;
    }
    if (mReadyFrames < 0)
    {
        // A step without a ready test is ready at once. After the first true answer the test is
        // not asked again, even if its condition no longer holds while the frames settle.
        if (step.ready && !step.ready())
        {
            // A step's own time-out is worked out anew in each waiting frame; without one the
            // common stepTimeout holds.
            const double timeout = step.timeout ? step.timeout() : mSettings.stepTimeout;
            if (now - mStepStartedAt > timeout)
            {
                debugf("Autoplay", "Step \"%s\" timed out after %.0f s; showing: %s", step.name.c_str(), timeout,
                       showing().c_str());
                screenshot("TimedOut", "the screen when the step timed out");
                finish(Result::Failed, "a step timed out");
            }
            else if (step.repeat && step.repeatEvery > 0.0 && now - mRepeatedAt >= step.repeatEvery)
            {
                // Set to the present time and not moved on by repeatEvery, so a long stall leads
                // to one repeat instead of several in a row.
                mRepeatedAt = now;
                step.repeat();
            }
            return;
        }
        mReadyFrames = 0;
    }
    // The frame that finds the step ready counts as the first. With settleFrames 2 the counts 0
    // and 1 return, and the act runs two frames after ready; with 0 it runs in the same frame.
    if (mReadyFrames++ < step.settleFrames)
        return;
    debugf("Autoplay", "%s", step.name.c_str());
    std::string why;
    // The act runs once. Returning false ends the session, so an act that merely finds nothing to
    // do has to return true.
    if (!step.act(why))
    {
        debugf("Autoplay", "Step \"%s\" failed: %s", step.name.c_str(), why.c_str());
        finish(Result::Failed, "a step failed");
        return;
    }
    // The next step starts in the next frame, which has then seen this act's input. After an act
    // that called finish this does no harm, as mLeaving now stops the steps.
    ++mStep;
    mStepStarted = false;
}

// Just logs. A disconnect does not end the session by itself; onFrameStart does that when the
// sign-in screen shows while mSignedIn is set, and can then log what the screen says.
void ScriptedPlayer::onNetDisconnected(const Event_Net_Disconnected* aEvent, void*)
{
    debugf("Autoplay", "Disconnected from the server%s", aEvent->mClientInitiated ? " (the client closed the connection)" : "");
}
