/*
 * Drives key bindings from end to end: a test writes an actions file, has a BindableActionManager
 * read it, presses keys on the KeyMap singleton and compares the events that come out of the hub.
 * The fixture's recorder turns those events into short lines of text, so order, direction and time
 * are checked together, and simulated frames supply the time that repeating actions need. Further
 * tests cover proposals and conflicts, the saved file with its fallbacks, and input files that are
 * damaged or not regular.
 */
#include "input/BindableActionManager.h"

#include "events/CommandEvents.h"
#include "events/EventSignal.h"
#include "events/InputEvents.h"
#include "events/SystemEvents.h"
#include "input/KeyMap.h"
#include "tests/HostileFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Asked for again at each load or save, so a test changes character by assigning another
    // folder.
    std::wstring GFolder;
    std::wstring folder() { return GFolder; }

    struct Heard
    {
        std::vector<std::string> mEvents;
        // Builds lines such as "jump Jump down 0.00" from handler kind, action name, direction and
        // time. The properties are read by name, so one method serves the three event types. Time
        // is cut to four characters, not rounded: 0.750000 becomes 0.75.
        void record(const char* aKind, const DRX::SubjectEvent<void>& aEvent)
        {
            std::wstring name;
            bool released = false;
            float time = 0;
            aEvent.getProperty("name", name);
            aEvent.getProperty("released", released);
            aEvent.getProperty("time", time);
            mEvents.push_back(std::string(aKind) + " " + DRX::narrow(name) + (released ? " up " : " down ") +
                              std::to_string(time).substr(0, 4));
        }
        void onForward(const Event_Action_MoveForward* aEvent, void*) { record("forward", *aEvent); }
        void onJump(const Event_Action_Jump* aEvent, void*) { record("jump", *aEvent); }
        void onZoom(const Event_Action_ZoomIn* aEvent, void*) { record("zoom", *aEvent); }
    };

    class Bindings : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The actions file names its events as text, so the registry must know the types
            // before loadActions() runs.
            registerCommandEventTypes(mRegistry);
            mFolder = fs::temp_directory_path() / ("arv-bindings-" + std::to_string(::getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::remove_all(mFolder);
            fs::create_directories(mFolder);
            GFolder = mFolder.wstring();
            BindableActionManager::setSaveFolder(&folder);
            // KeyMap is one instance for the whole process; keys still held from an earlier test
            // would change the chords of this one.
            KeyMap::GetInstance().reset();
            KeyMap::setInputEventHub(&mHub);
            mHub.Connect(&mHeard, &Heard::onForward);
            mHub.Connect(&mHeard, &Heard::onJump);
            mHub.Connect(&mHeard, &Heard::onZoom);
        }
        void TearDown() override
        {
            mHub.Disconnect(&mHeard, &Heard::onForward);
            mHub.Disconnect(&mHeard, &Heard::onJump);
            mHub.Disconnect(&mHeard, &Heard::onZoom);
            // KeyMap outlives the fixture, so it has to let go of the hub before mHub is
            // destroyed.
            KeyMap::setInputEventHub(nullptr);
            KeyMap::GetInstance().reset();
            BindableActionManager::setSaveFolder(nullptr);
            fs::remove_all(mFolder);
        }
        std::string write(const std::string& aName, const std::string& aText)
        {
            const fs::path path = mFolder / aName;
            std::ofstream(path) << aText;
            return path.string();
        }
        std::string actions(const std::string& aActions, const std::string& aGroupExtra = "")
        {
            return write("BindableActions.xml",
                         "<?xml version=\"1.0\"?>\n<action:actionGroups xmlns:action=\"urn:x\">\n<actionGroup "
                         "name=\"g\" text=\"G\"" + aGroupExtra + ">\n" + aActions + "</actionGroup>\n</action:actionGroups>\n");
        }
        // Advances the time of held actions. Without a frame, a repeatable action raises no press
        // event, however long its key is down.
        void frame(float aSeconds)
        {
            Event_Sys_FrameStart start;
            start.mDeltaTime = aSeconds;
            mHub.EmitImmediate(&start);
        }

        DRX::EventSignal mHub;
        EventTypeRegistry mRegistry;
        Heard mHeard;
        fs::path mFolder;
        KeyMap& mKeys = KeyMap::GetInstance();
    };

    const char* const Forward = "<action event=\"Event_Action_MoveForward\" name=\"Forward\" text=\"t\" tooltip=\"t\" "
                                "repeatable=\"true\" repeatRate=\"0.5\" repeatDelay=\"0.5\" releaseEvent=\"true\">"
                                "<defaultBind key=\"W\"/><defaultBind key=\"UP\"/></action>\n";
    // releaseEvent is written as 1 here and as true above; both turn the release event on.
    const char* const Jump = "<action event=\"Event_Action_Jump\" name=\"Jump\" text=\"t\" tooltip=\"t\" "
                             "repeatable=\"false\" releaseEvent=\"1\"><defaultBind key=\"SPACE\"/></action>\n";
}

TEST_F(Bindings, RepeatScenarioWithItsTimes)
{
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(Forward)));
    mKeys.keyDown(87);
    EXPECT_TRUE(mHeard.mEvents.empty()) << "a repeatable action raises nothing on its press";
    // Five frames make 1.25 s. The two press events carry 0.75 and 0.50, together that whole time:
    // the first counts from the key press, the second from the first event. A quarter is exact in
    // binary, so the sums are too.
    for (int index = 0; index < 5; ++index)
        frame(0.25f);
    mKeys.keyUp(87);
    frame(0.25f);
    EXPECT_EQ(mHeard.mEvents, (std::vector<std::string>{"forward Forward down 0.75", "forward Forward down 0.50",
                                                         "forward Forward up 0.00"}));
}

TEST_F(Bindings, ReleaseThroughAnotherChordAndExactChords)
{
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(std::string(Forward) + Jump)));
    mKeys.keyDown(87); // W
    mKeys.keyDown(38); // UP
    // Letting go of one of the two keys ends the hold and raises the release event; the later
    // release of UP must not raise a second one. No frame runs, so there is no press event either.
    mKeys.keyUp(87);
    EXPECT_FALSE(manager.findAction(L"Forward")->isHeld()) << "released through W although UP is down";
    mKeys.keyUp(38);
    EXPECT_EQ(mHeard.mEvents, (std::vector<std::string>{"forward Forward up 0.00"}));

    mHeard.mEvents.clear();
    // 160 is the left shift key. Its modifier makes the chord differ from plain SPACE, and chords
    // match exactly, so neither the press nor the release of 32 is heard.
    mKeys.keyDown(160);
    mKeys.keyDown(32); // shift+space is not space
    mKeys.keyUp(32);
    mKeys.keyUp(160);
    EXPECT_TRUE(mHeard.mEvents.empty());
    mKeys.keyDown(32);
    mKeys.keyUp(32);
    EXPECT_EQ(mHeard.mEvents, (std::vector<std::string>{"jump Jump down 0.00", "jump Jump up 0.00"}));
}

TEST_F(Bindings, ConflictsInNameOrderAndProposals)
{
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(
        "<action event=\"Event_Action_Jump\" name=\"Alpha\" text=\"t\" tooltip=\"t\" repeatable=\"false\"/>"
        "<action event=\"Event_Action_Jump\" name=\"Beta\" text=\"t\" tooltip=\"t\" repeatable=\"false\">"
        "<defaultBind key=\"B\"/></action>")));
    manager.proposeAllDefaults();
    EXPECT_EQ(manager.getPendingChangeCount(), 0u) << "defaults equal the current binds";
    const DRX::SharedRef<BindableAction> alpha = manager.findAction(L"Alpha");
    const DRX::SharedRef<BindableAction> beta = manager.findAction(L"Beta");
    // The same key in different slots of two actions is a conflict, and it is found among the
    // proposals, before anything is applied.
    alpha->proposeBind(1, KeyBind(L"F", 0));
    beta->proposeBind(0, KeyBind(L"F", 0));
    DRX::SharedRef<BindableAction> first;
    DRX::SharedRef<BindableAction> second;
    manager.findConflict(first, second);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getName(), L"Beta");
    EXPECT_EQ(second->getName(), L"Alpha");
    EXPECT_EQ(manager.getPendingChangeCount(), 2u);
    manager.revertAllChanges();
    EXPECT_EQ(manager.getPendingChangeCount(), 0u);
}

TEST_F(Bindings, ResumeWithoutSuspendDoesNotSubscribeTwice)
{
    // Regression: a resume without a suspend subscribed the key press again.
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(Jump)));
    // A double subscription would deliver the press twice and give more than the two events
    // expected below.
    manager.resumeAllBindings();
    mKeys.keyDown(32);
    mKeys.keyUp(32);
    EXPECT_EQ(mHeard.mEvents.size(), 2u) << "one press, one release";

    mHeard.mEvents.clear();
    mKeys.keyDown(32);
    manager.suspendAllBindings();
    mKeys.keyUp(32);
    mKeys.keyDown(32);
    EXPECT_EQ(mHeard.mEvents, (std::vector<std::string>{"jump Jump down 0.00", "jump Jump up 0.00"}))
        << "held keys still come up while suspended; new presses do nothing";
    mKeys.keyUp(32);
    manager.resumeAllBindings();
}

TEST_F(Bindings, AHandlerThatRebindsDuringAPressIsSafe)
{
    // Regression: the press walked the live chord list, which a handler that
    // applies new bindings reallocates.
    BindableActionManager manager(mHub, mRegistry);
    // Jump and Zoom share SPACE, so another chord belongs to the same press while Jump's handler
    // changes the bindings.
    ASSERT_TRUE(manager.loadActions(actions(std::string(Jump) +
                                            "<action event=\"Event_Action_ZoomIn\" name=\"Zoom\" text=\"t\" "
                                            "tooltip=\"t\" repeatable=\"false\"><defaultBind key=\"SPACE\"/></action>")));
    struct Rebinder
    {
        BindableActionManager* mManager;
        void onJump(const Event_Action_Jump*, void*)
        {
            // Each round puts SPACE in both slots of Jump, applies, clears them and applies again,
            // so the bindings are rebuilt over and over inside a single key press.
            for (int index = 0; index < 8; ++index)
            {
                mManager->findAction(L"Jump")->proposeBind(1, KeyBind(L"SPACE", 0));
                mManager->findAction(L"Jump")->proposeBind(0, KeyBind(L"SPACE", 0));
                mManager->applyAllChanges();
                mManager->findAction(L"Jump")->clearAllBinds();
                mManager->applyAllChanges();
            }
        }
    } rebinder{&manager};
    mHub.Connect(&rebinder, &Rebinder::onJump);
    mKeys.keyDown(32);
    mKeys.keyUp(32);
    mHub.Disconnect(&rebinder, &Rebinder::onJump);
    // Only the first event is fixed. Whether Zoom and the release of Jump follow is left open,
    // since the handler has taken Jump's keys away by then.
    EXPECT_EQ(mHeard.mEvents.front(), "jump Jump down 0.00");
}

TEST_F(Bindings, SavedBindingsRoundTripAndBadRecordsNameTheirLine)
{
    {
        BindableActionManager manager(mHub, mRegistry);
        ASSERT_TRUE(manager.loadActions(actions(std::string(Forward) + Jump)));
        // Clears W but leaves UP in slot 1, so the bindings of Forward are saved with a gap at
        // their start.
        manager.findAction(L"Forward")->clearBind(0);
        manager.findAction(L"Jump")->proposeBind(0, KeyBind(L"J", KeyBind::Control | KeyBind::Shift));
        manager.applyAllChanges();
        ASSERT_TRUE(fs::exists(mFolder / "SavedSystemBindings.xml"));
    }
    // A second manager starts from the defaults, so the J on Jump can come from the saved file
    // alone.
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(std::string(Forward) + Jump)));
    manager.loadSavedBindings();
    EXPECT_EQ(manager.findAction(L"Jump")->getBind(0), KeyBind(L"J", 5));
    // Only slot 1 (UP) was saved for Forward: it lands in slot 0, and the
    // cleared key does not come back from the defaults.
    EXPECT_EQ(manager.findAction(L"Forward")->getBind(0), KeyBind(L"UP", 0));
    EXPECT_EQ(manager.findAction(L"Forward")->getBind(1), KeyBind());

    write("SavedSystemBindings.xml", "<SavedBindings>\n<bindings bindingName=\"Jump\" version=\"3\">\n"
                                     "<keyBinds key=\"NOSUCHKEY\"/></bindings>\n"
                                     "<bindings bindingName=\"Forward\" version=\"0\"><keyBinds key=\"F\"/></bindings>\n"
                                     "</SavedBindings>\n");
    manager.loadSavedBindings();
    EXPECT_EQ(manager.findAction(L"Jump")->getBind(0), KeyBind(L"J", 5)) << "the bad record is skipped";
    EXPECT_EQ(manager.findAction(L"Forward")->getBind(0), KeyBind(L"F", 0)) << "the rest is used";
    ASSERT_EQ(manager.lastFileMessages().size(), 1u);
    EXPECT_NE(manager.lastFileMessages()[0].find("SavedSystemBindings.xml:2:"), std::string::npos)
        << manager.lastFileMessages()[0];
}

TEST_F(Bindings, ASavedRecordWithMoreThanTwoKeysKeepsTheFirstTwo)
{
    // Regression: a saved record with a third key lost all of the player's binds of that action.
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(Forward)));
    write("SavedSystemBindings.xml", "<SavedBindings>\n<bindings bindingName=\"Forward\" version=\"0\">"
                                     "<keyBinds key=\"F\"/><keyBinds key=\"G\"/><keyBinds key=\"H\"/></bindings>\n"
                                     "</SavedBindings>\n");
    manager.loadSavedBindings();
    EXPECT_EQ(manager.findAction(L"Forward")->getBind(0), KeyBind(L"F", 0));
    EXPECT_EQ(manager.findAction(L"Forward")->getBind(1), KeyBind(L"G", 0));
    ASSERT_EQ(manager.lastFileMessages().size(), 1u);
    EXPECT_NE(manager.lastFileMessages()[0].find("SavedSystemBindings.xml:2:"), std::string::npos)
        << manager.lastFileMessages()[0];
}

TEST_F(Bindings, AnActionsFileWithAnUnknownKeyKeepsTheRest)
{
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(
        std::string(Jump) + "<action event=\"Event_Action_ZoomIn\" name=\"Zoom\" text=\"t\" tooltip=\"t\" "
                            "repeatable=\"false\">\n<defaultBind key=\"space\"/></action>\n" + Forward)));
    EXPECT_TRUE(manager.findAction(L"Jump"));
    EXPECT_TRUE(manager.findAction(L"Forward"));
    EXPECT_FALSE(manager.findAction(L"Zoom"));
    ASSERT_EQ(manager.lastFileMessages().size(), 1u);
    EXPECT_NE(manager.lastFileMessages()[0].find("BindableActions.xml:5:"), std::string::npos)
        << manager.lastFileMessages()[0];
    EXPECT_FALSE(manager.loadActions((mFolder / "missing.xml").string()));
}

// Regression: an empty or rootless actions file was taken as read, and the
// game started with no bindings at all instead of refusing to start.
TEST_F(Bindings, AnEmptyOrRootlessActionsFileIsRefusedLikeAMissingOne)
{
    // Each text lacks a complete actionGroups root: it has no content, is no XML, breaks off
    // inside the start tag, or has a different root element.
    const struct
    {
        const char* mName;
        const char* mText;
    } cases[] = {
        {"empty", ""},
        {"blank", "\n\n"},
        {"not XML", "this is no actions file\n"},
        {"cut in its root", "<?xml version=\"1.0\"?>\n<action:actionGroups xmlns:action=\"urn:x\"\n"},
        {"another root", "<?xml version=\"1.0\"?>\n<options/>\n"},
    };
    for (const auto& file : cases)
    {
        SCOPED_TRACE(file.mName);
        BindableActionManager manager(mHub, mRegistry);
        EXPECT_FALSE(manager.loadActions(write("BindableActions.xml", file.mText)));
        EXPECT_EQ(manager.getGroupCount(), 0u);
        EXPECT_FALSE(manager.lastFileMessages().empty());
    }
}

TEST_F(Bindings, AProcessKilledDuringASaveLeavesTheOldFileWhole)
{
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(std::string(Jump) + Forward)));
    ASSERT_TRUE(manager.saveBindings());
    const fs::path saved = mFolder / "SavedSystemBindings.xml";
    auto contents = [&] {
        std::ifstream file(saved);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const std::string old = contents();
    // The old file must be longer than the 100 bytes allowed below. The new one differs by a
    // single key, so it can't be finished under that limit either, and a cut file could not equal
    // the old one.
    ASSERT_GT(old.size(), 100u);

    // The child may write 100 bytes per file: the kernel kills it (SIGXFSZ)
    // in the middle of writing the new document.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // applyAllChanges() saves, and writing past byte 100 ends the child here. Should it
        // survive, _exit(0) leaves without TearDown(), which would delete the folder the parent
        // still needs, and the parent sees a normal exit.
        manager.findAction(L"Jump")->proposeBind(0, KeyBind(L"K", 0));
        manager.applyAllChanges();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to be killed while it wrote";
    // This holds only if the save writes elsewhere and replaces the file at the end; writing in
    // place would have left at most 100 bytes.
    EXPECT_EQ(contents(), old);
}

// A cleared key came back after a restart, and a character without saved bindings kept those of the one before.
TEST_F(Bindings, ClearedKeysStayClearedAndACharacterWithoutAFileGetsTheDefaults)
{
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(std::string(Forward) + Jump)));
    manager.findAction(L"Jump")->clearAllBinds();
    // Saves Jump without a key. Loading that file must clear the key again, whereas having no file
    // at all brings the defaults, as the second half shows.
    manager.applyAllChanges();
    ASSERT_TRUE(fs::exists(mFolder / "SavedSystemBindings.xml"));
    manager.findAction(L"Jump")->setBind(0, KeyBind(L"SPACE", 0)); // as a fresh start has it
    manager.loadSavedBindings();
    EXPECT_EQ(manager.findAction(L"Jump")->getBind(0), KeyBind());
    EXPECT_EQ(manager.findAction(L"Jump")->getBind(1), KeyBind());
    mKeys.keyDown(32); // SPACE
    mKeys.keyUp(32);
    EXPECT_TRUE(mHeard.mEvents.empty()) << "the cleared key runs nothing";

    // The next character has no file: the defaults, not the cleared key.
    const fs::path other = mFolder / "other";
    fs::create_directories(other);
    GFolder = other.wstring();
    manager.loadSavedBindings();
    EXPECT_EQ(manager.findAction(L"Jump")->getBind(0), KeyBind(L"SPACE", 0));
    EXPECT_EQ(manager.findAction(L"Forward")->getBind(1), KeyBind(L"UP", 0));
}

// A binding accepted at the character screen (no character chosen yet) was written nowhere.
TEST_F(Bindings, BindingsAcceptedWithoutACharacterAreThePlayersAndServeCharactersWithoutTheirOwn)
{
    // The lambda below captures nothing, so of the variables here it can reach only one with
    // static storage. The path is assigned separately because a static is initialised just once,
    // while the folder is new for each run.
    static std::wstring playerFolder;
    playerFolder = (mFolder / "player").wstring();
    fs::create_directories(playerFolder);
    BindableActionManager::setPlayerFolder([] { return playerFolder; });
    GFolder.clear(); // the start-up screens: no character
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(actions(std::string(Forward) + Jump)));
    manager.findAction(L"Jump")->proposeBind(0, KeyBind(L"J", 0));
    manager.applyAllChanges();
    EXPECT_TRUE(fs::exists(fs::path(playerFolder) / "SavedSystemBindings.xml"));

    const fs::path character = mFolder / "Nova";
    fs::create_directories(character);
    GFolder = character.wstring();
    // Puts the default back in memory without saving it, so the J checked below has to come from
    // the player's file.
    manager.findAction(L"Jump")->setBind(0, KeyBind(L"SPACE", 0));
    manager.loadSavedBindings();
    EXPECT_EQ(manager.findAction(L"Jump")->getBind(0), KeyBind(L"J", 0)) << "the player's, for a character without its own";

    manager.findAction(L"Jump")->proposeBind(0, KeyBind(L"K", 0));
    manager.applyAllChanges();
    EXPECT_TRUE(fs::exists(character / "SavedSystemBindings.xml")) << "a character's own change is its own";
    // Now both files exist, with J in the player's and K in the character's, and the character's
    // takes precedence.
    manager.loadSavedBindings();
    EXPECT_EQ(manager.findAction(L"Jump")->getBind(0), KeyBind(L"K", 0));
    // TearDown() resets the save folder but not this one, which would otherwise carry over into
    // later tests.
    BindableActionManager::setPlayerFolder(nullptr);
}

// Fault pinned down: a FIFO in place of the declarations or the saved
// bindings blocked the program, and /dev/zero there filled its memory.
TEST_F(Bindings, FilesThatAreNoRegularFilesAreRefusedByName)
{
    for (const ArvTest::EHostileFile kind : ArvTest::HostileFiles)
    {
        SCOPED_TRACE(ArvTest::Describe(kind));
        BindableActionManager manager(mHub, mRegistry);
        const fs::path declarations = mFolder / "BindableActions.xml";
        ASSERT_TRUE(ArvTest::MakeHostileFile(declarations, kind));
        EXPECT_FALSE(manager.loadActions(declarations.string()));
        ASSERT_EQ(manager.lastFileMessages().size(), 1u);
        EXPECT_EQ(manager.lastFileMessages()[0], declarations.string() + " is refused: not a regular file");

        // The file has to go before actions() writes to the same path: opening a FIFO for writing
        // waits for a reader.
        fs::remove(declarations);
        ASSERT_TRUE(manager.loadActions(actions(Jump)));
        const fs::path saved = mFolder / "SavedSystemBindings.xml";
        ASSERT_TRUE(ArvTest::MakeHostileFile(saved, kind));
        manager.loadSavedBindings();
        // One message again: the refusal of the declarations is no longer in the list, as later
        // loads start it afresh.
        ASSERT_EQ(manager.lastFileMessages().size(), 1u);
        EXPECT_EQ(manager.lastFileMessages()[0],
                  saved.string() + " is refused: not a regular file; the saved bindings are not used");
        EXPECT_EQ(manager.findAction(L"Jump")->getBind(0), KeyBind(L"SPACE", 0)) << "the defaults stand";
        fs::remove(saved);
    }
}

// Regression: Crouch was a repeatable action, so holding C for a few frames
// toggled the crouch once per frame and usually left it as it was.
TEST_F(Bindings, HoldingCrouchOfTheSampleBindingsTogglesOnce)
{
    struct Crouches
    {
        int mCount = 0;
        // Counts presses and releases alike, so a release event from this action would also make
        // the count too high.
        void onCrouch(const Event_Action_Crouch*, void*) { ++mCount; }
    } crouches;
    mHub.Connect(&crouches, &Crouches::onCrouch);
    BindableActionManager manager(mHub, mRegistry);
    ASSERT_TRUE(manager.loadActions(ARV_CONTENT_DIR "/XML/BindableActions.xml"));
    // Ten frames of 1/60 s hold the key for about 0.17 s. The total must be 1 after the first
    // press and 2 after the second, which also shows that a release makes the action ready again.
    for (int press = 1; press <= 2; ++press)
    {
        mKeys.keyDown('C');
        for (int index = 0; index < 10; ++index)
            frame(1.0f / 60.0f);
        mKeys.keyUp('C');
        frame(1.0f / 60.0f);
        EXPECT_EQ(crouches.mCount, press);
    }
    mHub.Disconnect(&crouches, &Crouches::onCrouch);
}
