// External windows: ids, modules, movies from the movie folder, and the
// commands movies send to the game.
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "events/UIChatEvents.h"
#include "events/UIMinigameEvents.h"
#include "events/UITravelEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/UnLog.h"
#include "ui/ExternalWindowManager.h"
#include "tests/TestTempPath.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Drives the external window manager through its modules and movies and checks what comes out
    // as events on the hub, calls on a game host and lines in a log file. The fixture writes a
    // small movie into a temporary folder, starts the manager and connects a recorder that turns
    // each event into a short string, so a test compares plain lists of text. A test sends a
    // command, lets the hub deliver what is queued and takes the recorded lines away before the
    // next step. The manager and the hub are singletons that outlive a test, so whatever a test
    // connects or lends to them has to be taken back before it ends.
    struct Recorder
    {
        std::vector<std::string> mEvents;
        void onVisibility(const Event_UI_MinigameVisibility* aEvent, void*)
        {
            mEvents.push_back(aEvent->mVisible ? "visible" : "hidden");
        }
        void onText(const Event_UI_MinigameText* aEvent, void*) { mEvents.push_back("text " + aEvent->mText); }
        // Every glyph is written, zeros included, so the line shows their number as well as their
        // values: 3, 14, 7 and four zeros give "dial 3 14 7 0 0 0 0".
        void onDial(const Event_World_DialArcwayAddress* aEvent, void*)
        {
            std::ostringstream text;
            text << "dial";
            for (const std::int32_t glyph : aEvent->mGlyphs)
                text << ' ' << glyph;
            mEvents.push_back(text.str());
        }
        void onKeypad(const Event_UI_RKPVisibility* aEvent, void*)
        {
            mEvents.push_back(aEvent->mVisible ? "keypad visible" : "keypad hidden");
        }
        // Records the code the event carries, not the number the movie sent: the argument 7 shows
        // up as "arcway 6107".
        void onArcway(const Event_World_ArcwayEvent* aEvent, void*)
        {
            mEvents.push_back("arcway " + std::to_string(aEvent->mEventCode));
        }
    };

    // The world's side as the manager calls it; a sound is alive until the
    // test ends it.
    struct RecordingGameHost final : ExternalWindowGameHost
    {
        std::vector<std::string> mCalls;
        // The integers serve only as distinct addresses. Each has its own allocation, so its
        // address stays put when the vector grows, and none is freed before the host, so no two
        // sounds share one.
        std::vector<std::unique_ptr<int>> mSounds;
        // Filled by the test alone: stopSound() does not add to it, so a stopped sound still
        // counts as alive.
        std::set<const Sound*> mEnded;
        // The pointer is an identity to compare and must not be read through, as an int lies
        // behind it. An index that was never played makes at() throw.
        Sound* token(std::size_t aIndex) const { return reinterpret_cast<Sound*>(mSounds.at(aIndex).get()); }
        // Finds the sound by address and names it by the order of playing: "#1" is the second
        // sound played, "?" one this host did not give out.
        std::string nameOf(const Sound& aSound) const
        {
            for (std::size_t i = 0; i < mSounds.size(); ++i)
                if (token(i) == &aSound)
                    return "#" + std::to_string(i);
            return "?";
        }
        void fireConsoleEvent(const std::string& aName) override { mCalls.push_back("console " + aName); }
        // The call is recorded before the name is judged, so "Unknown" leaves a line but takes no
        // number: the next sound gets the index it would have had anyway.
        Sound* playSound(const std::string& aEventName) override
        {
            mCalls.push_back("play " + aEventName);
            if (aEventName == "Unknown")
                return nullptr;
            mSounds.push_back(std::make_unique<int>());
            return token(mSounds.size() - 1);
        }
        bool isSoundAlive(const Sound* aSound) const override { return aSound != nullptr && mEnded.count(aSound) == 0; }
        void stopSound(Sound& aSound) override { mCalls.push_back("stop " + nameOf(aSound)); }
        void keyOffSound(Sound& aSound, const std::string& aParameter) override
        {
            mCalls.push_back("keyoff " + nameOf(aSound) + " " + aParameter);
        }
        void updateSound(Sound& aSound, const std::string& aParameter, float aValue) override
        {
            std::ostringstream text;
            text << "update " << nameOf(aSound) << " " << aParameter << " " << aValue;
            mCalls.push_back(text.str());
        }
    };

    class ExternalWindows : public testing::Test
    {
    protected:
        void SetUp() override
        {
            mFolder = ArvTest::TempPath("arv_external_windows");
            fs::create_directories(mFolder);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before a movie is opened from it. The first line gives the size, 200 by 100, which
            // the mouse test counts on; the rest is the script.
            std::ofstream(mFolder / "Minigame.arvmovie") << "ARVMOVIE 200 100\nopenwindow\ndisplaytext Ready\n";
            mLog = mFolder / "test.log";
            // A log left by an earlier run would satisfy the searches for a message; removing a
            // file that is not there is no error.
            fs::remove(mLog);
            mManager.initialise();
            mManager.setMovieFolder(mFolder.string());
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Connect(&mRecorder, &Recorder::onVisibility);
            hub.Connect(&mRecorder, &Recorder::onText);
            hub.Connect(&mRecorder, &Recorder::onDial);
            hub.Connect(&mRecorder, &Recorder::onArcway);
            hub.Connect(&mRecorder, &Recorder::onKeypad);
        }
        // The queue is emptied while the recorder is still connected, so no event of this test is
        // left for the next one. The disconnects must match the connects in SetUp(), since the hub
        // lives on and would otherwise call into a destroyed fixture.
        void TearDown() override
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.BroadCastEvents();
            hub.Disconnect(&mRecorder, &Recorder::onVisibility);
            hub.Disconnect(&mRecorder, &Recorder::onText);
            hub.Disconnect(&mRecorder, &Recorder::onDial);
            hub.Disconnect(&mRecorder, &Recorder::onArcway);
            hub.Disconnect(&mRecorder, &Recorder::onKeypad);
            mManager.shutdown();
        }
        // Delivers the queued events, then moves the recorded lines out and leaves the list empty,
        // so each call returns only what came since the last one.
        std::vector<std::string> broadcast()
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            return std::exchange(mRecorder.mEvents, {});
        }
        // Asking for the id is what brings the module into being, so this works as the first call
        // of a test. The manager keeps ownership; the cast to a reference throws if the module is
        // of another type.
        FlashExternalWindowModule& minigame()
        {
            const int id = mManager.getExternalWindowIDForName(L"Minigame");
            return dynamic_cast<FlashExternalWindowModule&>(*mManager.findModuleById(id));
        }
        // Call it after appCloseLog(), when the lines are sure to be in the file. A file that does
        // not exist reads as an empty string.
        std::string logText() const
        {
            std::ifstream file(mLog);
            return std::string(std::istreambuf_iterator<char>(file), {});
        }

        ARVExternalWindowManager& mManager = ARVExternalWindowManager::GetInstance();
        Recorder mRecorder;
        fs::path mFolder;
        fs::path mLog;
    };
}

TEST_F(ExternalWindows, NamesGetLastingIdsAndOnlyTheMinigameAModule)
{
    // The value depends on how many names earlier tests in this process have asked for, so only a
    // lower bound and the steps from it are checked.
    const int first = mManager.getExternalWindowIDForName(L"RKP");
    EXPECT_GE(first, 1);
    EXPECT_EQ(mManager.getExternalWindowIDForName(L"RKP"), first);
    EXPECT_EQ(mManager.findModule(L"RKP"), nullptr) << "until a feature registers one";
    const int minigame = mManager.getExternalWindowIDForName(L"Minigame");
    // The repeated question for "RKP" used up no id, so the next new name is exactly one further.
    EXPECT_EQ(minigame, first + 1);
    EXPECT_NE(mManager.findModule(L"Minigame"), nullptr);
    // Names are compared with their case: "minigame" is a third name with an id of its own, and it
    // gets no module.
    EXPECT_EQ(mManager.getExternalWindowIDForName(L"minigame"), first + 2);
    EXPECT_EQ(mManager.findModule(L"minigame"), nullptr);

    mManager.registerModule(first, std::make_unique<FlashExternalWindowModule>(first, L"RKP"));
    ExternalWindowModule* dialler = mManager.findModule(L"RKP");
    ASSERT_NE(dialler, nullptr);
    // A second module for a taken id is dropped. Pointers are compared because code that already
    // holds the first module must be able to go on using it.
    mManager.registerModule(first, std::make_unique<FlashExternalWindowModule>(first, L"Other"));
    EXPECT_EQ(mManager.findModule(L"RKP"), dialler) << "the first module stays";
    EXPECT_FALSE(mManager.renderExternalWindow(9999, 0, 0, 1, 1));

    // A restart drops the modules and the names but not the counter. Three ids were given out,
    // first to first + 2, so "RKP" now gets first + 3.
    mManager.shutdown();
    mManager.initialise();
    EXPECT_EQ(mManager.findModule(L"RKP"), nullptr);
    EXPECT_EQ(mManager.getExternalWindowIDForName(L"RKP"), first + 3) << "ids are never reused";
}

TEST_F(ExternalWindows, TheMovieCommandTable)
{
    struct Case
    {
        const char* mCommand;
        const char* mArgument;
        // The full list in order; an empty one means that none of the recorded events may be sent.
        std::vector<std::string> mEvents;
    };
    // Dialling takes numbers split by commas or spaces and sends exactly seven: "3,14 7" is filled
    // up with four zeros, nine numbers are cut after the seventh, and "12x,y" yields 12 and zeros.
    // An arcway event adds its argument to 6100, so 7 gives 6107 and "seven", read as 0, gives
    // 6100. Command names must match whole and with their case, which is why "OpenWindow" and
    // "playsoundhandl" do nothing.
    const Case cases[] = {
        {"openwindow", "", {"visible"}},
        {"closewindow", "", {"hidden"}},
        {"displaytext", "Well done, 3 of 4", {"text Well done, 3 of 4"}},
        {"dialArcwayAddress", "3,14 7", {"dial 3 14 7 0 0 0 0"}},
        {"dialArcwayAddress", "1 2 3 4 5 6 7 8 9", {"dial 1 2 3 4 5 6 7"}},
        {"dialArcwayAddress", "12x,y", {"dial 12 0 0 0 0 0 0"}},
        {"runArcwayEvent", "7", {"arcway 6107"}},
        {"runArcwayEvent", "seven", {"arcway 6100"}},
        {"OpenWindow", "", {}},
        {"playsoundhandl", "1 Boom", {}},
        {"runKismetEvent", "OpenDoor", {}},
        {"playsoundhandle", "1", {}},
    };
    FlashExternalWindowModule& module = minigame();
    module.loadMovie("Minigame.arvmovie");
    ASSERT_NE(module.getMovie(), nullptr);
    for (const Case& c : cases)
    {
        module.getMovie()->SendCommand(c.mCommand, c.mArgument);
        EXPECT_EQ(broadcast(), c.mEvents) << c.mCommand << " " << c.mArgument;
    }

    // The movie's own script plays at frame start.
    Event_Sys_FrameStart frame;
    // Two frames, 0.1 seconds in all, are enough for both script lines, and each line is played
    // once and in the order of the file.
    frame.mDeltaTime = 0.05f;
    ARVEventManager::GetInstance().EmitImmediate(&frame);
    ARVEventManager::GetInstance().EmitImmediate(&frame);
    EXPECT_EQ(broadcast(), (std::vector<std::string>{"visible", "text Ready"}));
}

TEST_F(ExternalWindows, TheKeypadsMovieClosesTheKeypadWindowNotTheMinigames)
{
    // The keypad has no module of its own accord, so the test supplies the movie file and
    // registers the module by hand.
    std::ofstream(mFolder / "RKP.arvmovie") << "ARVMOVIE 400 400\n";
    const int id = mManager.getExternalWindowIDForName(L"RKP");
    mManager.registerModule(id, std::make_unique<FlashExternalWindowModule>(id, L"RKP"));
    auto& keypad = dynamic_cast<FlashExternalWindowModule&>(*mManager.findModuleById(id));
    keypad.loadMovie("RKP.arvmovie");
    ASSERT_NE(keypad.getMovie(), nullptr);
    // The same command goes through two modules of the same class, and the window's name decides
    // which event is sent. The lists of one entry also show that the other window's event stays
    // away.
    keypad.getMovie()->SendCommand("closewindow", "");
    EXPECT_EQ(broadcast(), (std::vector<std::string>{"keypad hidden"}));
    FlashExternalWindowModule& game = minigame();
    game.loadMovie("Minigame.arvmovie");
    game.getMovie()->SendCommand("closewindow", "");
    EXPECT_EQ(broadcast(), (std::vector<std::string>{"hidden"}));
}

TEST_F(ExternalWindows, MovieNamesWithSeparatorsOrParentStepsAreRefusedWithAMessage)
{
    // A real movie just above the movie folder: "../Outside.arvmovie" would open if the name were
    // merely joined to the folder, so a missing file cannot pass for a refusal.
    std::ofstream(mFolder.parent_path() / "Outside.arvmovie") << "ARVMOVIE 10 10\n";
    FlashExternalWindowModule& module = minigame();
    appOpenLog(mLog.string());
    // One name for each way out or malformed form: a parent step, the bare "..", both kinds of
    // separator, an absolute path, a control character and the empty name.
    for (const char* name : {"../Outside.arvmovie", "..", "sub/Minigame.arvmovie", "sub\\Minigame.arvmovie",
                             "/tmp/Outside.arvmovie", "Mini\x01game.arvmovie", ""})
    {
        module.loadMovie(name);
        EXPECT_EQ(module.getMovie(), nullptr) << name;
    }
    appCloseLog();
    // Zero also covers the movie the window started on: a refused load closes it rather than
    // leaving it in place.
    EXPECT_EQ(mManager.getFlashEngine()->GetOpenMovieCount(), 0u);
    const std::string log = logText();
    EXPECT_NE(log.find("Flash movie \"../Outside.arvmovie\" refused"), std::string::npos) << log;
    EXPECT_NE(log.find("Flash movie \"sub/Minigame.arvmovie\" refused"), std::string::npos) << log;

    module.loadMovie("Minigame.arvmovie");
    EXPECT_NE(module.getMovie(), nullptr);
    module.loadMovie("Missing.arvmovie");
    EXPECT_EQ(module.getMovie(), nullptr) << "a movie that does not open leaves none";
    EXPECT_EQ(mManager.getFlashEngine()->GetOpenMovieCount(), 0u) << "the earlier movie was closed";
}

TEST_F(ExternalWindows, OnlyShippedMoviesReachLevelScriptsAndSounds)
{
    FlashExternalWindowModule& module = minigame();
    module.loadMovie("Minigame.arvmovie");
    // Opened on the engine directly and not through a module. It is the same file as the module's
    // movie, so what makes a movie a shipped one is the way it was opened, not its path.
    GFxMovieView* other = mManager.getFlashEngine()->OpenMovie((mFolder / "Minigame.arvmovie").string(), true, true);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(mManager.isShippedMovie(module.getMovie()));
    EXPECT_FALSE(mManager.isShippedMovie(other));
    appOpenLog(mLog.string());
    module.getMovie()->SendCommand("playsound", "Boom");
    other->SendCommand("runKismetEvent", "OpenDoor");
    other->SendCommand("playsoundhandle", "3 Boom");
    other->SendCommand("displaytext", "fine");
    appCloseLog();
    const std::string log = logText();
    EXPECT_EQ(log.find("\"playsound\" refused"), std::string::npos) << log;
    EXPECT_NE(log.find("\"runKismetEvent\" refused"), std::string::npos) << log;
    EXPECT_NE(log.find("\"playsoundhandle\" refused"), std::string::npos) << log;
    EXPECT_EQ(broadcast(), std::vector<std::string>{"text fine"}) << "interface commands come from any movie";
    // The test opened this movie itself and so closes it while the engine still exists; TearDown()
    // shuts the engine down.
    mManager.getFlashEngine()->CloseMovie(other);
}

TEST_F(ExternalWindows, InputAndDrawingReachTheMovieOfTheWindow)
{
    FlashExternalWindowModule& module = minigame();
    const int id = module.getId();
    EXPECT_NE(module.getMovie(), nullptr) << "the window starts on the movie of its name";
    module.loadMovie("NoSuchMovie.arvmovie");
    EXPECT_EQ(module.getMovie(), nullptr);
    CEGUI::KeyEventArgs nothing(nullptr);
    nothing.scancode = CEGUI::Key::A;
    module.onKeyDown(nothing); // no movie: nothing
    module.loadMovie("Minigame.arvmovie");
    GFxMovieView* movie = module.getMovie();
    ASSERT_NE(movie, nullptr);

    // Positions come as fractions of the window and are scaled by the movie's size: 0.5 of 200 is
    // 100 and 0.25 of 100 is 25.
    mManager.onMouseMove(id, 0.5f, 0.25f);
    CEGUI::MouseEventArgs mouse(nullptr);
    mouse.button = CEGUI::RightButton;
    // The button calls bring no position of their own, so the movie gets the one from the last
    // move; hence X is 100 again in the next event.
    mManager.onMouseButtonDown(id, mouse);
    mouse.button = CEGUI::LeftButton;
    mManager.onMouseButtonUp(id, mouse);
    CEGUI::KeyEventArgs key(nullptr);
    key.codepoint = 0xE9;
    mManager.onCharacter(id, key);
    key.scancode = CEGUI::Key::A;
    mManager.onKeyDown(id, key);
    key.scancode = CEGUI::Key::F1; // not in the table
    mManager.onKeyUp(id, key);
    mManager.onKeyDown(id + 1000, key); // unknown window: ignored
    EXPECT_TRUE(mManager.renderExternalWindow(id, 10, 20, 200, 100));

    const std::vector<GFxEvent>& events = movie->GetEvents();
    // Move, down, up, character, key down and key up make six. The key sent while there was no
    // movie and the one for the unknown window must not appear.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].Type, GFxEvent::MouseMove);
    EXPECT_EQ(events[0].X, 100);
    EXPECT_EQ(events[0].Y, 25);
    EXPECT_EQ(events[1].Type, GFxEvent::MouseDown);
    EXPECT_EQ(events[1].Button, 1);
    EXPECT_EQ(events[1].X, 100);
    EXPECT_EQ(events[2].Type, GFxEvent::MouseUp);
    EXPECT_EQ(events[2].Button, 0);
    EXPECT_EQ(events[3].Code, 0xE9u);
    EXPECT_EQ(events[4].Code, 65u);
    EXPECT_EQ(events[5].Code, 32u) << "a key the table lacks arrives as space";
    EXPECT_EQ(mManager.getFlashEngine()->GetCalls().back(), "draw " + movie->GetPath() + " 10 20 200 100");

    // Pairs of scan code and the key code the movie gets. They need a table, as no fixed offset
    // links them: 2 gives 49, yet 11 gives 48.
    const std::array<std::pair<std::uint32_t, std::uint32_t>, 8> keys = {
        {{1, 27}, {11, 48}, {2, 49}, {16, 81}, {38, 76}, {49, 78}, {54, 16}, {82, 96}}};
    for (const auto& [scan, virtualKey] : keys)
        EXPECT_EQ(module.virtualKeyOf(scan), virtualKey) << scan;
}

TEST_F(ExternalWindows, DisablingShutsDownAndASecondShutdownIsHarmless)
{
    minigame().loadMovie("Minigame.arvmovie");
    // Disabling is a shutdown in itself: the engine and the modules are gone at once. The explicit
    // call below and the one in TearDown() then meet a manager that is already down.
    mManager.setEnabled(false);
    EXPECT_FALSE(mManager.isInitialised());
    EXPECT_EQ(mManager.getFlashEngine(), nullptr);
    EXPECT_EQ(mManager.findModule(L"Minigame"), nullptr);
    mManager.shutdown();
}

TEST_F(ExternalWindows, LevelScriptEventsAndSoundsReachTheWorldsHostUnderTheirHandles)
{
    RecordingGameHost host;
    mManager.setGameHost(&host);
    FlashExternalWindowModule& module = minigame();
    module.loadMovie("Minigame.arvmovie");
    GFxMovieView& movie = *module.getMovie();
    struct Case
    {
        const char* mCommand;
        const char* mArgument;
        std::vector<std::string> mCalls;
    };
    // The rows build on each other. A handle is the movie's own number, "#n" the host's count of
    // sounds. The first sound is #0, so handle 4 first means #1. A play without a name does
    // nothing, a missing value is sent as 0, and an unused handle reaches nothing. "Unknown"
    // yields no sound and leaves handle 4 on #1, as the stop after it shows; the next play moves
    // the handle to #2 without stopping #1.
    const Case cases[] = {
        {"runKismetEvent", "OpenDoor", {"console OpenDoor"}},
        {"playsound", "Game/UI/Click now", {"play Game/UI/Click now"}},
        {"playsoundhandle", "4", {}},
        {"playsoundhandle", "4 Game/Ring/Open", {"play Game/Ring/Open"}},
        {"updatesoundhandle", "4 Level 0.5", {"update #1 Level 0.5"}},
        {"updatesoundhandle", "4 Level", {"update #1 Level 0"}},
        {"keyoffsoundhandle", "4 Level", {"keyoff #1 Level"}},
        {"stopsoundhandle", "5", {}},
        {"playsoundhandle", "4 Unknown", {"play Unknown"}},
        {"stopsoundhandle", "4", {"stop #1"}},
        {"playsoundhandle", "4 Game/Music/World", {"play Game/Music/World"}},
        {"stopsoundhandle", "4", {"stop #2"}},
    };
    for (const Case& c : cases)
    {
        movie.SendCommand(c.mCommand, c.mArgument);
        EXPECT_EQ(std::exchange(host.mCalls, {}), c.mCalls) << c.mCommand << " " << c.mArgument;
    }

    // An ended sound is not reached, and the prune lets go of its handle.
    movie.SendCommand("playsoundhandle", "7 Game/UI/Click");
    // Handle 4 still counts although it was stopped, because the host goes on reporting its sound
    // as alive; handle 7 is the second.
    EXPECT_EQ(mManager.getSoundHandles().size(), 2u);
    // Index 3 is the sound just played: the sounds before it took 0 to 2, and "Unknown" took none.
    host.mEnded.insert(host.token(3));
    host.mCalls.clear();
    movie.SendCommand("stopsoundhandle", "7");
    EXPECT_TRUE(host.mCalls.empty());
    mManager.pruneSoundHandles();
    ASSERT_EQ(mManager.getSoundHandles().size(), 1u);
    EXPECT_EQ(mManager.getSoundHandles().begin()->first, 4u);
    // The host is a local of this test and is destroyed before TearDown() runs, so the manager
    // must let go of it here.
    mManager.setGameHost(nullptr);
}

TEST_F(ExternalWindows, AMovieLinkedOutOfTheMovieFolderIsRefusedAndNamed)
{
    // Regression: a movie was opened through any link, where every object
    // path refuses a link out of the content folder.
    const fs::path outside = mFolder.parent_path() / "arv_outside_movies";
    fs::create_directories(outside);
    std::ofstream(outside / "Secret.arvmovie") << "ARVMOVIE 10 10\n";
    // Creating a link throws if the name is taken, so leftovers of an earlier run go first.
    // Removing a link does not touch the file it points to.
    fs::remove(mFolder / "Linked.arvmovie");
    fs::remove(mFolder / "Inside.arvmovie");
    fs::create_symlink(outside / "Secret.arvmovie", mFolder / "Linked.arvmovie");
    // A relative target is resolved from the folder the link lies in, so this one ends at the
    // Minigame.arvmovie beside it.
    fs::create_symlink("Minigame.arvmovie", mFolder / "Inside.arvmovie");
    FlashExternalWindowModule& module = minigame();
    appOpenLog(mLog.string());
    module.loadMovie("Linked.arvmovie");
    EXPECT_EQ(module.getMovie(), nullptr);
    module.loadMovie("Inside.arvmovie");
    EXPECT_NE(module.getMovie(), nullptr) << "a link within the folder is fine";
    appCloseLog();
    EXPECT_NE(logText().find("Flash movie \"Linked.arvmovie\" refused: 'Linked.arvmovie' is a link out of the content folder"),
              std::string::npos) << logText();
    fs::remove_all(outside);
}

TEST_F(ExternalWindows, ADisplayTextThatIsNotUtf8IsRefusedAndThePlayerAndTheLogSayWhy)
{
    // Regression: a megabyte of text that is not UTF-8 showed nothing, and nothing said why.
    FlashExternalWindowModule& module = minigame();
    module.loadMovie("Minigame.arvmovie");
    ASSERT_NE(module.getMovie(), nullptr);
    appOpenLog(mLog.string());
    // The byte 0xFF occurs nowhere in UTF-8, so the text is wrong from its first byte on.
    module.getMovie()->SendCommand("displaytext", std::string(1000000, '\xFF'));
    // The literal is split before the "e" because that letter is a hex digit and would be read as
    // part of the escape. The command also shows that a refused text does not hold up the next
    // one.
    module.getMovie()->SendCommand("displaytext", "Gr\xC3\xBC\xC3\x9F" "e, 3 of 4");
    appCloseLog();
    EXPECT_EQ(broadcast(), (std::vector<std::string>{"text The minigame's text cannot be shown: it is not UTF-8 text.",
                                                     "text Gr\xC3\xBC\xC3\x9F" "e, 3 of 4"}));
    const std::string log = logText();
    EXPECT_NE(log.find("Flash command displaytext refused: its text of 1000000 bytes is not UTF-8"), std::string::npos)
        << log.substr(0, 300);
    EXPECT_LT(log.size(), 2000u) << "the text is quoted cut";
}
