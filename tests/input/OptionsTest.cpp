/*
 * Runs the option manager on XML files written into a temporary folder of the test's own. A
 * manager gets its creators first, then reads the declarations, then the saved options from the
 * folder that the installed function returns. Changes go out through the fixture's hub, some at
 * once and some queued until a broadcast, and a listener there records them. The tests cover
 * defaults and limits, applying and reverting, saved records, the list for the server, texture
 * quality, and files that must be refused with a message.
 */
#include "input/SystemOptionManager.h"

#include "common/ErrorHistory.h"
#include "events/EventSignal.h"
#include "events/EventTypeRegistry.h"
#include "events/FrameworkEvents.h"
#include "events/SystemEvents.h"

#include "ARVSystemOptionsBinding.h"
#include "tests/HostileFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // setSaveFolder takes the address of a plain function, which cannot reach the fixture's
    // members, so the path goes through this global. SetUp has to fill it before a manager loads
    // anything.
    std::wstring GFolder;
    std::wstring folder() { return GFolder; }

    struct Changes
    {
        std::vector<std::string> mSeen;
        int mLoaded = 0;
        int mApplied = 0;
        void onSct(const Event_Property_SctTextLevel* aEvent, void*)
        {
            std::wstring name;
            // The start value shows up as "sct=-1" if the event carries no value, so a property
            // left unread cannot pass for a real 0.
            int value = -1;
            aEvent->getProperty("name", name);
            aEvent->getProperty("value", value);
            mSeen.push_back(DRX::narrow(name) + "=" + std::to_string(value));
        }
        void onLoaded(const Event_Options_Loaded*, void*) { ++mLoaded; }
        void onApplied(const Event_Options_Applied_Changes*, void*) { ++mApplied; }
    };

    const char* const Declarations = R"(<?xml version="1.0"?>
<ARVSystemOptions:optionGroups xmlns:ARVSystemOptions="urn:any">
  <optionGroup name="video" text="V" tooltip="v" internal="false">
    <option name="bloom" text="t" tooltip="t" optType="bool" serverSynch="true" version="0" defaultBool="false" defaultEditorBool="true"/>
    <option name="range" text="t" tooltip="t" optType="float" serverSynch="true" version="0" defaultFloat="5"/>
    <option name="plain" text="t" tooltip="t" optType="float" serverSynch="false" version="0"/>
    <option name="tqGlobal" text="t" tooltip="t" optType="enum" serverSynch="false" version="2" waitsForApply="1">
      <acceptableValue text="a" value="1"/>
      <dependencyCheck name="bloom" value="1"/>
      <acceptableValue text="b" value="2"/>
      <acceptableValue text="c" value="3" isDefault="true"/>
      <acceptableValue text="d" value="4"/>
    </option>
    <option name="editorMark" text="t" tooltip="t" optType="enum" serverSynch="false" version="0">
      <acceptableValue text="a" value="1"/>
      <acceptableValue text="b" value="2" isEditorDefault="true"/>
    </option>
    <option name="empty" text="t" tooltip="t" optType="enum" serverSynch="false" version="0"/>
    <option name="bloom" text="again" tooltip="t" optType="bool" serverSynch="false" version="0"/>
    <option name="sct" text="t" tooltip="t" optType="enum" serverSynch="false" version="0" changeEvent="Event_Property_SctTextLevel">
      <acceptableValue text="a" value="0"/>
      <acceptableValue text="b" value="1"/>
    </option>
  </optionGroup>
  <optionGroup name="video" text="second" tooltip="t" internal="false"/>
  <optionGroup name="hidden" text="H" tooltip="h" internal="1"/>
  <optionGroup name="ui" text="U" tooltip="u" internal="false">
    <option name="bad" text="t" tooltip="t" optType="float" serverSynch="false" version="0" minFloat="2" maxFloat="1"/>
    <option name="showNames" text="t" tooltip="t" optType="bool" serverSynch="false" version="0"/>
  </optionGroup>
</ARVSystemOptions:optionGroups>
)";

    class Options : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The declarations refer to a change event by its type name, so the registry is filled
            // before any test calls load().
            RegisterPropertyEvents(mRegistry);
            // Process id and test name keep runs at the same time out of each other's folder. What
            // an earlier run with the same name left behind is removed first, since a stale saved
            // file would change the values loaded.
            mFolder = fs::temp_directory_path() / ("arv-options-" + std::to_string(::getpid()) + "-" +
                                                   testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::remove_all(mFolder);
            fs::create_directories(mFolder);
            GFolder = mFolder.wstring();
            SystemOptionManager::setSaveFolder(&folder);
            mHub.Connect(&mChanges, &Changes::onSct);
            mHub.Connect(&mChanges, &Changes::onLoaded);
            mHub.Connect(&mChanges, &Changes::onApplied);
        }
        void TearDown() override
        {
            mHub.Disconnect(&mChanges, &Changes::onSct);
            mHub.Disconnect(&mChanges, &Changes::onLoaded);
            mHub.Disconnect(&mChanges, &Changes::onApplied);
            // The setting belongs to the class and not to one manager, so it is taken back before
            // the folder is removed.
            SystemOptionManager::setSaveFolder(nullptr);
            fs::remove_all(mFolder);
        }
        std::string write(const std::string& aName, const std::string& aText)
        {
            // The stream is a temporary, destroyed at the end of this statement. The file is
            // therefore closed and complete before the caller hands its path to a manager.
            std::ofstream(mFolder / aName) << aText;
            return (mFolder / aName).string();
        }
        // Creators have to be registered before the groups are loaded. A call rewrites
        // SystemOptions.xml but leaves SavedSystemOptions.xml alone, so a second load() in one
        // test picks up what is saved in the folder.
        std::unique_ptr<SystemOptionManager> load(bool aEditor = false)
        {
            auto manager = std::make_unique<SystemOptionManager>(mHub, mRegistry, aEditor);
            manager->registerDefaultCreators();
            manager->loadOptionGroups(write("SystemOptions.xml", Declarations));
            return manager;
        }
        // Looks only in the group "video"; options of other groups need findOptionAs directly.
        template <class T>
        DRX::RefCountedObj<T> option(SystemOptionManager& aManager, const wchar_t* aName)
        {
            return aManager.findOptionAs<T>(L"video", aName);
        }

        DRX::EventSignal mHub;
        EventTypeRegistry mRegistry;
        Changes mChanges;
        fs::path mFolder;
    };
}

TEST_F(Options, DeclarationTable)
{
    auto manager = load();
    ASSERT_EQ(manager->getGroupCount(), 2u) << "the second video and the internal group are dropped";
    EXPECT_EQ(manager->findGroup(L"video")->getText(), L"V");
    EXPECT_EQ(manager->findGroup(L"hidden"), nullptr);
    EXPECT_EQ(manager->findGroup(L"Video"), nullptr) << "names are case-sensitive";
    // Eight options are declared in the group, and the repeated name leaves seven. The first
    // declaration wins: bloom stays in the server list, which the second one would have left.
    EXPECT_EQ(manager->findGroup(L"video")->getOptionCount(), 7u) << "the second bloom is dropped";
    EXPECT_EQ(manager->findGroup(L"ui")->getOptionCount(), 1u) << "the range out of order is skipped";
    ASSERT_FALSE(manager->lastFileMessages().empty());
    EXPECT_NE(manager->lastFileMessages()[0].find("SystemOptions.xml:28:"), std::string::npos)
        << manager->lastFileMessages()[0];

    EXPECT_FALSE(option<SystemOptionBool>(*manager, L"bloom")->getValue());
    // The option names no limits, so 0 to 1 applies. The declared default 5 is taken over as it
    // stands, but a proposal is limited: proposeDefault offers 5 and gets 1, and so does
    // propose(2). The 0.5 in between moves the value off its start, so that proposeDefault has
    // something to change.
    const auto range = option<SystemOptionFloat>(*manager, L"range");
    EXPECT_EQ(range->getValue(), 5.0f) << "the default is not limited";
    range->propose(0.5f);
    range->proposeDefault();
    EXPECT_EQ(range->getValue(), 1.0f);
    range->propose(2.0f);
    EXPECT_EQ(range->getProposed(), 1.0f);
    // With neither default nor limits declared, a float starts at 1 within 0 to 1.
    const auto plain = option<SystemOptionFloat>(*manager, L"plain");
    EXPECT_EQ(plain->getValue(), 1.0f);
    EXPECT_EQ(plain->getPolicy().getMin(), 0.0f);
    EXPECT_EQ(plain->getPolicy().getMax(), 1.0f);

    const auto quality = option<SystemOptionEnum>(*manager, L"tqGlobal");
    // The marked value stands after the dependency check, so this also shows that the check does
    // not end the list of values. Without a mark for the editor, the editor's default follows the
    // game's.
    EXPECT_EQ(quality->getDefault(), 3);
    EXPECT_EQ(quality->getEditorDefault(), 3);
    EXPECT_EQ(quality->getDependencyChecks().size(), 1u);
    // A mark for the editor alone leaves the game with the first value of the list.
    EXPECT_EQ(option<SystemOptionEnum>(*manager, L"editorMark")->getDefault(), 1);
    EXPECT_EQ(option<SystemOptionEnum>(*manager, L"editorMark")->getEditorDefault(), 2);
    const auto empty = option<SystemOptionEnum>(*manager, L"empty");
    EXPECT_EQ(empty->getDefault(), 0);
    // Even 0, the value the option already reports, is no possible value here. Both proposals
    // leave it unchanged.
    empty->propose(0);
    empty->propose(1);
    EXPECT_EQ(empty->getProposed(), 0) << "no possible value: every proposal is refused";

    // The history is shared by the whole program, so it is emptied first to make the counts below
    // belong to this test.
    ErrorHistory::GetInstance().Clear();
    EXPECT_FALSE(manager->findOptionAs<SystemOptionFloat>(L"video", L"bloom"));
    ASSERT_EQ(ErrorHistory::GetInstance().snapshot().size(), 1u) << "a typed lookup of another type is a failed check";
    EXPECT_EQ(ErrorHistory::GetInstance().snapshot()[0].expression, L"derivedOpt&& \"Option retrieved as invalid type\"");
    EXPECT_FALSE(manager->findOptionAs<SystemOptionBool>(L"video", L"nosuch"));
    EXPECT_EQ(ErrorHistory::GetInstance().snapshot().size(), 1u) << "a missing option is no failed check";
}

// An option that does not wait raises its event at the proposal, and apply only settles the value.
// The trace for sct: propose(1) gives "sct=1", apply adds nothing, propose(0) gives "sct=0", and
// revert returns to the applied 1 and says so with a second "sct=1".
TEST_F(Options, ChangeEventsFollowWaitsForApply)
{
    auto manager = load();
    const auto sct = manager->findOptionAs<SystemOptionEnum>(L"video", L"sct");
    sct->propose(1);
    EXPECT_EQ(mChanges.mSeen, std::vector<std::string>{"sct=1"}) << "no waiting: raised at once";
    sct->apply();
    sct->propose(0);
    sct->revert();
    EXPECT_EQ(mChanges.mSeen, (std::vector<std::string>{"sct=1", "sct=0", "sct=1"}));

    const auto quality = option<SystemOptionEnum>(*manager, L"tqGlobal");
    // tqGlobal is declared with waitsForApply, so getValue keeps answering the default 3 while the
    // proposed 2 counts as one pending change. The sct option adds nothing to that count, as it
    // was reverted to its applied value.
    quality->propose(2);
    EXPECT_EQ(quality->getValue(), 3) << "waits for apply";
    EXPECT_EQ(manager->getPendingChangeCount(), 1u);
    manager->applyAllChanges();
    EXPECT_EQ(quality->getValue(), 2);
    EXPECT_EQ(manager->getPendingChangeCount(), 0u);
}

// Saves with one manager and reads with others. The proposed values all differ from the declared
// defaults, so finding them again proves that they came from the file.
TEST_F(Options, SavedOptionsRoundTripWithVersions)
{
    {
        auto manager = load();
        option<SystemOptionBool>(*manager, L"bloom")->propose(true);
        option<SystemOptionFloat>(*manager, L"plain")->propose(0.25f);
        option<SystemOptionEnum>(*manager, L"editorMark")->propose(2);
        manager->applyAllChanges();
        // Both events wait in the hub's queue until this broadcast, unlike the option change
        // events, which arrive during the proposal.
        EXPECT_EQ(mHub.BroadCastEvents(), 2) << "loaded, then applied";
        EXPECT_EQ(mChanges.mLoaded, 1);
        EXPECT_EQ(mChanges.mApplied, 1);
    }
    auto manager = load();
    EXPECT_TRUE(option<SystemOptionBool>(*manager, L"bloom")->getValue());
    EXPECT_EQ(option<SystemOptionFloat>(*manager, L"plain")->getValue(), 0.25f);
    EXPECT_EQ(option<SystemOptionEnum>(*manager, L"editorMark")->getValue(), 2);
    // Values read from the saved file count as applied, not as proposals.
    EXPECT_EQ(manager->getPendingChangeCount(), 0u);

    // An older record is discarded; an unknown value or option names its line.
    write("SavedSystemOptions.xml", "<savedOptions>\n"
                                    "<options groupName=\"video\" optionName=\"tqGlobal\" valueInt=\"1\" version=\"1\"/>\n"
                                    "<options groupName=\"video\" optionName=\"editorMark\" valueInt=\"9\" version=\"0\"/>\n"
                                    "<options groupName=\"nosuch\" optionName=\"x\" valueInt=\"1\" version=\"0\"/>\n"
                                    "<options groupName=\"video\" optionName=\"range\" valueFloat=\"0.5\" version=\"7\"/>\n"
                                    "</savedOptions>\n");
    manager = load();
    EXPECT_EQ(option<SystemOptionEnum>(*manager, L"tqGlobal")->getValue(), 3);
    EXPECT_EQ(option<SystemOptionEnum>(*manager, L"editorMark")->getValue(), 1) << "9 is no possible value";
    EXPECT_EQ(option<SystemOptionFloat>(*manager, L"range")->getValue(), 0.5f) << "a higher version is accepted";
    ASSERT_EQ(manager->lastFileMessages().size(), 2u);
    EXPECT_NE(manager->lastFileMessages()[1].find("SavedSystemOptions.xml:3:"), std::string::npos)
        << manager->lastFileMessages()[1];
}

// The first text is well-formed XML whose only flaw is the spelling "TRUE"; that alone is enough
// to leave the manager without groups. The others are not XML at all and an empty file.
TEST_F(Options, BadDeclarationFilesLoadNothing)
{
    for (const char* text : {"<optionGroups><optionGroup name=\"a\" text=\"t\" tooltip=\"t\" internal=\"TRUE\"/></optionGroups>",
                             "not xml", ""})
    {
        SCOPED_TRACE(text);
        SystemOptionManager manager(mHub, mRegistry, false);
        manager.registerDefaultCreators();
        manager.loadOptionGroups(write("Bad.xml", text));
        EXPECT_EQ(manager.getGroupCount(), 0u);
        EXPECT_EQ(mHub.QueuedCount(), 0u) << "no group: no saved options and no event";
    }
}

// Only options declared with serverSynch="true" reach the list, in the order of their declaration,
// and only in the game.
TEST_F(Options, EditorContextAndServerOptions)
{
    auto game = load();
    DRX::TypedPropertyList list;
    game->collectServerOptions(list);
    std::vector<std::string> names;
    for (const auto& item : list)
    {
        // Each item of the list is itself a property tree with a name and a value. Both are read
        // as text here, so the bool false arrives as "0" and the float as "5".
        DRX::TypedPropertyTree tree;
        ASSERT_TRUE(item.getProperty(tree));
        std::string name;
        std::string value;
        tree.getProperty("name", name);
        tree.getProperty("value", value);
        names.push_back(name + "=" + value);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"bloom=0", "range=5"}));

    auto editor = load(true);
    // An editor manager starts from defaultEditorBool, where the game's manager starts from
    // defaultBool.
    EXPECT_TRUE(option<SystemOptionBool>(*editor, L"bloom")->getValue());
    DRX::TypedPropertyList none;
    editor->collectServerOptions(none);
    EXPECT_EQ(none.begin(), none.end());
}

// Checks which of the 17 bias slots the texture options write. With tqGlobal at 1 or 3 that option
// alone sets slots 0 to 8, 12 and 15. At 4 the separate options decide instead: tqWorld at 2 puts
// 1 into slots 0 to 2 and touches nothing else. Without tqGlobal no slot changes.
TEST_F(Options, TextureQualityBias)
{
    struct Case
    {
        // 0 means that the option tqGlobal is not declared at all, not that it has the value 0.
        int mGlobal;
        std::vector<std::pair<const wchar_t*, int>> mOthers;
        std::int32_t mExpected[17];
    };
    // Fills the slots beforehand and differs from every value the options write in these cases, so
    // a 9 in an expected row means the slot was left alone.
    const std::int32_t ini = 9;
    const Case cases[] = {
        {0, {}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}}, // no tqGlobal
        {1, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 0, 9, 9, 1, 9}},
        {3, {}, {2, 2, 2, 0, 0, 0, 2, 2, 2, 9, 9, 9, 2, 9, 9, 5, 9}},
        {4, {{L"tqWorld", 2}}, {1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {4, {{L"tqLightMap", 2}, {L"tqCharacter", 3}}, {9, 9, 9, 2, 2, 2, 2, 2, 2, 9, 9, 9, 9, 9, 9, 3, 9}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mGlobal);
        std::string options;
        // Declares an enum with a single possible value. With no default marked, the first value
        // becomes the default, so the option holds the wanted number without a proposal.
        auto add = [&](const wchar_t* aName, int aValue) {
            options += "<option name=\"" + DRX::narrow(std::wstring(aName)) +
                       "\" text=\"t\" tooltip=\"t\" optType=\"enum\" serverSynch=\"false\" version=\"0\">"
                       "<acceptableValue text=\"v\" value=\"" + std::to_string(aValue) + "\"/></option>";
        };
        if (test.mGlobal != 0)
            add(L"tqGlobal", test.mGlobal);
        for (const auto& [name, value] : test.mOthers)
            add(name, value);
        SystemOptionManager manager(mHub, mRegistry, false);
        manager.registerDefaultCreators();
        manager.loadOptionGroups(write("Quality.xml", "<optionGroups><optionGroup name=\"video\" text=\"t\" "
                                                      "tooltip=\"t\" internal=\"false\">" + options +
                                                      "</optionGroup></optionGroups>"));
        std::int32_t bias[17];
        std::fill(std::begin(bias), std::end(bias), ini);
        applyTextureQualityOptions(manager, bias);
        // Copied into vectors because plain arrays would be compared by address; a failure also
        // prints the elements.
        EXPECT_EQ(std::vector<std::int32_t>(std::begin(bias), std::end(bias)),
                  std::vector<std::int32_t>(std::begin(test.mExpected), std::end(test.mExpected)));
    }
}

// Loads the real content file instead of the test's own text. Any message fails the test, as does
// a change to the number of groups or to the two option names looked up here.
TEST_F(Options, TheProgramsDeclarationsLoad)
{
    SystemOptionManager manager(mHub, mRegistry, false);
    manager.registerDefaultCreators();
    manager.loadOptionGroups(std::string(ARV_CONTENT_DIR) + "/XML/SystemOptions.xml");
    EXPECT_TRUE(manager.lastFileMessages().empty());
    EXPECT_EQ(manager.getGroupCount(), 3u);
    EXPECT_TRUE(manager.getOptionAs<SystemOptionBool>(L"ui", L"showNames"));
    EXPECT_TRUE(manager.getOptionAs<SystemOptionFloat>(L"internal", L"kismetSequenceTimeout"));
}

// Fault pinned down: a FIFO in place of the declarations or the saved
// options blocked the program, and /dev/zero there filled its memory.
TEST_F(Options, FilesThatAreNoRegularFilesAreRefusedByName)
{
    for (const ArvTest::EHostileFile kind : ArvTest::HostileFiles)
    {
        SCOPED_TRACE(ArvTest::Describe(kind));
        SystemOptionManager manager(mHub, mRegistry, false);
        manager.registerDefaultCreators();
        const fs::path declarations = mFolder / "SystemOptions.xml";
        ASSERT_TRUE(ArvTest::MakeHostileFile(declarations, kind));
        manager.loadOptionGroups(declarations.string());
        EXPECT_EQ(manager.getGroupCount(), 0u);
        ASSERT_EQ(manager.lastFileMessages().size(), 1u);
        EXPECT_EQ(manager.lastFileMessages()[0],
                  declarations.string() + " is refused: not a regular file; no option is declared");

        // load() writes its declarations to this same path. With the special file still there, the
        // write would go into it, and opening a FIFO for writing waits for a reader.
        fs::remove(declarations);
        const fs::path saved = mFolder / "SavedSystemOptions.xml";
        ASSERT_TRUE(ArvTest::MakeHostileFile(saved, kind));
        auto loaded = load();
        EXPECT_NE(loaded->getGroupCount(), 0u);
        ASSERT_FALSE(loaded->lastFileMessages().empty());
        // Only the last message is compared, since the shared declarations bring their own message
        // about the float limits first.
        EXPECT_EQ(loaded->lastFileMessages().back(),
                  saved.string() + " is refused: not a regular file; the saved options are not used");
        // Frees the name for the next kind, and keeps its declarations step from meeting this
        // file.
        fs::remove(saved);
    }
}

TEST_F(Options, AGroupsOptionsAreItsFirstUninterruptedRun)
{
    // Changed: the options after a stray element were declared too; a
    // group's options are its first uninterrupted run of them.
    auto option = [](const char* aName) {
        return std::string("<option name=\"") + aName +
               "\" text=\"t\" tooltip=\"t\" optType=\"bool\" serverSynch=\"false\" version=\"0\">"
               "<acceptableValue text=\"v\" value=\"1\"/><!-- <other/> --></option>";
    };
    SystemOptionManager manager(mHub, mRegistry, false);
    manager.registerDefaultCreators();
    manager.loadOptionGroups(write("I.xml", "<optionGroups><optionGroup name=\"g\" text=\"t\" tooltip=\"t\" internal=\"false\">"
        "<note/>" + option("a") + option("b") + "<other/>" + option("c") + "</optionGroup>"
        "<optionGroup name=\"h\" text=\"t\" tooltip=\"t\" internal=\"false\">" + option("d") + "</optionGroup></optionGroups>"));
    EXPECT_TRUE(manager.findOption(L"g", L"a")) << "an element before the run is passed over";
    EXPECT_TRUE(manager.findOption(L"g", L"b")) << "children of an option do not interrupt";
    EXPECT_FALSE(manager.findOption(L"g", L"c"));
    EXPECT_TRUE(manager.findOption(L"h", L"d")) << "the next group has its own run";
    ASSERT_EQ(manager.lastFileMessages().size(), 1u);
    EXPECT_NE(manager.lastFileMessages()[0].find("I.xml:1: another element ends the group's options"), std::string::npos)
        << manager.lastFileMessages()[0];
}

TEST_F(Options, AnOptionTypeSpelledOtherwiseLoadsNoGroupAtAll)
{
    // Regression: only the option of type "Bool" was skipped; the rest of
    // its document was declared.
    for (const char* type : {"Bool", "int", ""})
    {
        SCOPED_TRACE(type);
        SystemOptionManager manager(mHub, mRegistry, false);
        manager.registerDefaultCreators();
        manager.loadOptionGroups(write("T.xml", std::string("<optionGroups>\n"
            "<optionGroup name=\"g\" text=\"t\" tooltip=\"t\" internal=\"false\">\n"
            "<option name=\"a\" text=\"t\" tooltip=\"t\" optType=\"bool\" serverSynch=\"false\" version=\"0\"/>\n"
            "</optionGroup>\n<optionGroup name=\"h\" text=\"t\" tooltip=\"t\" internal=\"false\">\n"
            "<option name=\"b\" text=\"t\" tooltip=\"t\" optType=\"") + type + "\" serverSynch=\"false\" version=\"0\"/>\n"
            "</optionGroup></optionGroups>"));
        EXPECT_EQ(manager.getGroupCount(), 0u);
        EXPECT_EQ(mHub.QueuedCount(), 0u) << "no group: no saved options and no event";
        ASSERT_EQ(manager.lastFileMessages().size(), 1u);
        EXPECT_NE(manager.lastFileMessages()[0].find(std::string("T.xml:6: the option type \"") + type + "\""),
                  std::string::npos) << manager.lastFileMessages()[0];
    }
}
