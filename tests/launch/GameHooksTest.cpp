/*
 * Runs the launch hooks over fixture content folders and checks which start-up steps they request,
 * in what order and with what arguments. A recording implementation of the steps interface stands
 * in for the real one, so each request becomes a line of text that a test compares. Most tests go
 * through RunHooks, which sets the paths, loads the configuration, makes an engine and calls the
 * four hooks; others call a single hook or the archive list function directly. The steps pointer,
 * engine flags, engine, source control and error history are global, so the fixture's SetUp and
 * TearDown keep one test from affecting the next.
 */
#include "common/ErrorHistory.h"
#include "events/EventTypeRegistry.h"
#include "launch/ARVGameHooks.h"
#include "launch/ARVSerializeManager.h"
#include "launch/ARVStartupSteps.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnSourceControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // The path is joined by literal concatenation, so ARV_TEST_SOURCE_DIR has to be defined as a
    // quoted string.
    const std::string GFixtures = ARV_TEST_SOURCE_DIR "/fixtures";

    // Records every step with what it was given, and where the flags stood.
    class RecordingSteps final : public ARVStartupSteps
    {
    public:
        // One line per step, in call order. A test that runs the hooks more than once has to clear
        // it between runs.
        std::vector<std::string> mCalls;

        void SetOptionFactories() override { Add("SetOptionFactories"); }
        void LoadOptionGroups(const std::string& aPath) override { Add("LoadOptionGroups " + aPath); }
        // Arguments are joined with single spaces, so "--res" and "x/Res/" give
        // "InitResourceManager --res x/Res/".
        void InitResourceManager(const std::vector<std::string>& aArguments) override
        {
            std::string call = "InitResourceManager";
            for (const std::string& argument : aArguments)
                call += " " + argument;
            Add(call);
        }
        void CreateAppearanceLog() override { Add("CreateAppearanceLog"); }
        // The slot is read at the moment the step runs, so " hooked" shows that the garbage
        // collection hook was in place before the descriptions load, not just at some time during
        // start-up.
        void LoadEntityDescriptions() override
        {
            Add(std::string("LoadEntityDescriptions") + (*ARVSerializeManager::GetGCHookSlot() ? " hooked" : ""));
        }
        void RegisterEntityClasses() override { Add("RegisterEntityClasses"); }
        void CreateCommunicator() override { Add("CreateCommunicator"); }
        void CreateCommandHandlers() override { Add("CreateCommandHandlers"); }
        // The step receives a stream and no file name, so the name is taken from the first XML
        // comment in the content: "<!-- SlashCommands.xml -->" is recorded as "LoadSlashCommands
        // SlashCommands.xml". Each command file of the fixtures therefore has to carry its own
        // name in such a comment.
        void LoadSlashCommands(std::istream& aCommands) override
        {
            const std::string text{std::istreambuf_iterator<char>(aCommands), {}};
            // Five is the length of the opening marker with its space, so start points at the
            // first character of the name.
            const std::size_t start = text.find("<!-- ") + 5;
            Add("LoadSlashCommands " + text.substr(start, text.find(" -->") - start));
        }
        void InstallScriptedWindowFactory() override { Add("InstallScriptedWindowFactory"); }
        void StartUserInterface() override { Add("StartUserInterface"); }
        void RegisterCommandEvents() override { Add("RegisterCommandEvents"); }
        void RegisterNetworkEvents() override
        {
            // Property event types come in between.
            Add(std::string("RegisterNetworkEvents") +
                (EventTypeRegistry::GetInstance().IsRegistered("Event_Property_SctTextLevel") ? " after properties" : ""));
        }
        void ConnectCompositorReleaseCallbacks() override { Add("ConnectCompositorReleaseCallbacks"); }
        void StartAudio() override { Add("StartAudio"); }
        void CreateKeyMap() override { Add("CreateKeyMap"); }
        void LoadBindableActions(const std::string& aPath) override { Add("LoadBindableActions " + aPath); }
        // GIsEditor is read when the step runs, so the line shows the mode the hooks themselves
        // saw.
        void CreateHomeless() override { Add(GIsEditor ? "CreateHomeless editor" : "CreateHomeless game"); }
        // The archives are written in the order they arrive, which makes their order part of what
        // the tests compare.
        void CreateCookedData(const FString& aCacheFolder, const std::vector<FString>& aArchives) override
        {
            std::string call = "CreateCookedData " + appToUTF8(aCacheFolder);
            for (const FString& archive : aArchives)
                call += " " + appToUTF8(archive);
            Add(call);
        }
        void CreateWorldManagers() override { Add("CreateWorldManagers"); }
        void DestroyBodyVisualization() override { Add("DestroyBodyVisualization"); }
        void DestroyUserInterface() override { Add("DestroyUserInterface"); }
        void ShutdownExternalWindows() override { Add("ShutdownExternalWindows"); }
        void DisconnectWorldConstants() override { Add("DisconnectWorldConstants"); }
        void DestroyEntityManager() override { Add("DestroyEntityManager"); }

    private:
        void Add(std::string aCall) { mCalls.push_back(std::move(aCall)); }
    };

    // Answers each state query with mState and grants each checkout. Both kinds of call go into
    // one list, so a test can also see that the query came before the checkout.
    class ScriptedSourceControl final : public FSourceControlIntegration
    {
    public:
        int GetFileState(const FString& aFile) override
        {
            mCalls.push_back("state " + appToUTF8(aFile));
            return mState;
        }
        bool CheckOut(const FString& aFile) override
        {
            mCalls.push_back("checkout " + appToUTF8(aFile));
            return true;
        }
        // Set by the test before it runs the hook; the value decides whether a checkout is
        // expected.
        int mState = SCC_ReadOnly;
        std::vector<std::string> mCalls;
    };

    class GameHooksTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The process id keeps test programs that run at the same time out of each other's
            // folders. Tests within one process share the name, which works because TearDown
            // removes the folder.
            mUser = fs::temp_directory_path() / ("arv_hooks_" + std::to_string(::getpid()));
            // From here on the hooks call into mSteps. The pointer returned is the one TearDown
            // puts back.
            mPreviousSteps = ARVSetStartupSteps(&mSteps);
            // Read before the next call installs another handler, so that TearDown can restore the
            // one that was there.
            mPreviousHandler = GFailAssertHandler;
            InstallFailAssertHandler();
            // Entries left by earlier tests would break the checks that expect an empty history or
            // an exact list.
            ErrorHistory::GetInstance().Clear();
        }
        void TearDown() override
        {
            // mSteps is a member of the fixture and dies with it, so the global pointer has to
            // leave it first.
            ARVSetStartupSteps(mPreviousSteps);
            GFailAssertHandler = mPreviousHandler;
            GIsEditor = false;
            GIsUCCMake = false;
            // The source control a test sets is a local of that test and is already destroyed
            // here, so the global must not go on pointing to it.
            GSourceControl = nullptr;
            // Deleting null does nothing, which covers tests that made no engine or have already
            // deleted theirs.
            delete GEngine;
            GEngine = nullptr;
            UObject::StaticExit();
            // A folder that was never created is no error for remove_all.
            fs::remove_all(mUser);
        }

        // The four hooks over a content folder, with a game engine object.
        void RunHooks(const std::string& aContent, bool aSound = true)
        {
            // The paths come first because the content folder also decides the settings: the same
            // calls find every setting under "/startup" and miss several under "/missing".
            appInitPaths(aContent, mUser.string());
            appInitConfig(L"");
            // The old pointer is overwritten without a delete, so a test that calls RunHooks
            // repeatedly has to delete the engine in between.
            GEngine = new UGameEngine;
            // Has to be set before the hooks run, since they decide from it whether to start
            // audio.
            GEngine->bUseSound = aSound;
            ARVPreInit();
            ARVPreEngineInit();
            ARVPostEngineInit();
            ARVEngineExit();
        }

        RecordingSteps mSteps;
        ARVStartupSteps* mPreviousSteps = nullptr;
        FFailAssertHandler mPreviousHandler = nullptr;
        fs::path mUser;
    };
}

TEST_F(GameHooksTest, StepsRunInTheirOrderWithTheirFiles)
{
    const std::string base = GFixtures + "/startup";
    RunHooks(base);
    // The cache folder is expected as an absolute, normalised path, whereas the XML and resource
    // paths keep the base folder exactly as it was given.
    const std::string cache = fs::absolute(base + "/Cache").lexically_normal().string();
    // The whole list is compared, so a step that is missing, added or moved fails the test. The
    // command handlers come before the first slash commands, and the user interface starts only
    // after the last command file.
    EXPECT_EQ(mSteps.mCalls, (std::vector<std::string>{
                                 "SetOptionFactories",
                                 "LoadOptionGroups " + base + "/XML/SystemOptions.xml",
                                 "InitResourceManager --res " + base + "/Res/",
                                 "CreateAppearanceLog",
                                 "LoadEntityDescriptions hooked",
                                 "RegisterEntityClasses",
                                 "CreateCommunicator",
                                 "CreateCommandHandlers",
                                 "LoadSlashCommands SlashCommands.xml",
                                 "InstallScriptedWindowFactory",
                                 "RegisterCommandEvents",
                                 "RegisterNetworkEvents after properties",
                                 "ConnectCompositorReleaseCallbacks",
                                 "StartAudio",
                                 "CreateKeyMap",
                                 "LoadBindableActions " + base + "/XML/BindableActions.xml",
                                 "LoadSlashCommands InternalSlashCommands.xml",
                                 "LoadSlashCommands FinalSlashCommands.xml",
                                 "StartUserInterface",
                                 "CreateHomeless game",
                                 "CreateCookedData " + cache + " covernodes_local.pak COVER.dat CoverNodes_A.pak",
                                 "CreateWorldManagers",
                                 "DestroyBodyVisualization",
                                 "DestroyUserInterface",
                                 "ShutdownExternalWindows",
                                 "DisconnectWorldConstants",
                                 "DestroyEntityManager",
                             }));
    // With all settings present no failed check may be recorded; the test over the "missing"
    // folder covers the opposite.
    EXPECT_TRUE(ErrorHistory::GetInstance().snapshot().empty());
    // The " hooked" line above shows that the slot was filled during start-up, so null here means
    // the hook was taken out again and not that it was never set.
    EXPECT_EQ(*ARVSerializeManager::GetGCHookSlot(), nullptr) << "released at exit";
}

TEST_F(GameHooksTest, EditorSoundAndScriptCompilationChangeTheirSteps)
{
    // Each case lists only the steps that its flags add or remove. The order is not looked at
    // here; the test above fixes it.
    struct Case
    {
        const char* what;
        bool editor, sound, compilingScripts;
        // An '@' stands for the base folder, which is not known in the table and is filled in by
        // the lambda below.
        std::vector<std::string> present, absent;
    } cases[] = {
        {"editor", true, true, false,
         {"LoadBindableActions @/XML/BindableActions_PIE.xml", "CreateHomeless editor", "StartAudio"},
         {"CreateHomeless game"}},
        {"game without sound", false, false, false, {"CreateHomeless game", "DestroyEntityManager"},
         {"StartAudio", "LoadBindableActions @/XML/BindableActions_PIE.xml"}},
        {"script compilation", false, true, true, {"DisconnectWorldConstants"}, {"DestroyEntityManager"}},
    };
    const std::string base = GFixtures + "/startup";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, steps of the previous case would satisfy the "present" list or break the
        // "absent" one.
        mSteps.mCalls.clear();
        GIsEditor = c.editor;
        GIsUCCMake = c.compilingScripts;
        RunHooks(base, c.sound);
        // RunHooks makes a new engine each time, so this one is deleted before the next round.
        delete GEngine;
        GEngine = nullptr;
        // Takes the text by value because it edits it: "LoadBindableActions
        // @/XML/BindableActions_PIE.xml" gets the base folder in place of '@'. Text without an '@'
        // is compared as it stands.
        const auto has = [&](std::string aCall) {
            if (const std::size_t at = aCall.find('@'); at != std::string::npos)
                aCall.replace(at, 1, base);
            return std::find(mSteps.mCalls.begin(), mSteps.mCalls.end(), aCall) != mSteps.mCalls.end();
        };
        for (const std::string& call : c.present)
            EXPECT_TRUE(has(call)) << call;
        for (const std::string& call : c.absent)
            EXPECT_FALSE(has(call)) << call;
    }
    // In the editor the play-in-editor bindings follow the game's.
    GIsEditor = true;
    mSteps.mCalls.clear();
    RunHooks(base);
    const auto bindings = std::find(mSteps.mCalls.begin(), mSteps.mCalls.end(),
                                    "LoadBindableActions " + base + "/XML/BindableActions.xml");
    // Stops the test here, since the next line steps on from this iterator and reads through it.
    ASSERT_NE(bindings, mSteps.mCalls.end());
    EXPECT_EQ(*std::next(bindings), "LoadBindableActions " + base + "/XML/BindableActions_PIE.xml");
}

// Regression: a missing folder setting made its files be looked for at the file-system root.
TEST_F(GameHooksTest, MissingSettingsAreRecordedOncePerReadAndStartUpGoesOn)
{
    RunHooks(GFixtures + "/missing");
    std::vector<std::string> recorded;
    // Inserting at the front reverses the snapshot, which lists the newest entry first, so the
    // expected list can be read in the order of start-up.
    for (const ErrorHistoryEntry& entry : ErrorHistory::GetInstance().snapshot())
        recorded.insert(recorded.begin(), appToUTF8(entry.expression));
    // The entries are the source text of the failed checks, so renaming a variable in the hooks
    // changes them. XMLPath appears twice because it is read once for the option groups and again
    // for the key bindings. SlashCommandXMLPath is read once for the first command file and once
    // for the internal and final files together, which gives two entries and not three.
    EXPECT_EQ(recorded, (std::vector<std::string>{
                            "GConfig->GetString( TEXT(\"Core.System\"), TEXT(\"XMLPath\"), xmlPath, GEngineIni )",
                            "GConfig->GetString( TEXT(\"Editor.EditorEngine\"), TEXT(\"BWResDirectory\"), BWResDir, GEngineIni )",
                            "GConfig->GetString( TEXT(\"Core.System\"), TEXT(\"SlashCommandXMLPath\"), SlashCommandXmlPath, GEngineIni )",
                            "GConfig->GetString( TEXT(\"Core.System\"), TEXT(\"XMLPath\"), xmlPath, GEngineIni )",
                            "GConfig->GetString( TEXT(\"Core.System\"), TEXT(\"SlashCommandXMLPath\"), SlashCommandXmlPath, GEngineIni )",
                            "GConfig->GetString( TEXT(\"Core.System\"), TEXT(\"CachePath\"), cachePath, GEngineIni )",
                        }));
    // Files of unknown folders count as missing: nothing is read from
    // elsewhere, and every manager is still made; the cache, which is only
    // written, takes its default folder. Regression: the command handlers
    // and the object-lifetime hooks came only with a command file.
    EXPECT_EQ(mSteps.mCalls, (std::vector<std::string>{
                                 "SetOptionFactories", "LoadOptionGroups ", "CreateAppearanceLog",
                                 "LoadEntityDescriptions hooked", "RegisterEntityClasses", "CreateCommunicator",
                                 "CreateCommandHandlers",
                                 "InstallScriptedWindowFactory", "RegisterCommandEvents",
                                 "RegisterNetworkEvents after properties", "ConnectCompositorReleaseCallbacks",
                                 "StartAudio", "CreateKeyMap", "LoadBindableActions ", "StartUserInterface", "CreateHomeless game",
                                 "CreateCookedData " + GFixtures + "/missing/Cache covernodes_local.pak", "CreateWorldManagers",
                                 "DestroyBodyVisualization", "DestroyUserInterface", "ShutdownExternalWindows",
                                 "DisconnectWorldConstants", "DestroyEntityManager",
                             }));
}

TEST_F(GameHooksTest, CoverNodeArchiveListStartsWithTheLocalArchive)
{
    const std::string cache = GFixtures + "/startup/Cache";
    // The configured archive leads the list, with its folder dropped for either kind of slash and
    // its name in lower case. In the second case "CoverNodes_A.PAK" becomes "covernodes_a.pak",
    // and the file "CoverNodes_A.pak" on disk is not listed again, so names are matched without
    // regard to case. Files found in the folder keep their own spelling, and the default local
    // archive then goes last. An empty name or ".." names no file, so the default leads instead.
    struct Case
    {
        const wchar_t* myArchive;
        std::vector<FString> expected;
    } cases[] = {
        {L"", {L"covernodes_local.pak", L"COVER.dat", L"CoverNodes_A.pak"}},
        {L"D:\\Perforce\\ARV\\Cache\\CoverNodes_A.PAK", {L"covernodes_a.pak", L"COVER.dat", L"covernodes_local.pak"}},
        {L"cache/Mine.pak", {L"mine.pak", L"COVER.dat", L"CoverNodes_A.pak", L"covernodes_local.pak"}},
        {L"..", {L"covernodes_local.pak", L"COVER.dat", L"CoverNodes_A.pak"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.myArchive));
        EXPECT_EQ(ARVCoverNodeArchiveList(cache, c.myArchive), c.expected);
    }
    // A cache folder that does not exist is no failure: the list still holds the local archive.
    EXPECT_EQ(ARVCoverNodeArchiveList(cache + "/absent", L""), std::vector<FString>{L"covernodes_local.pak"});
}

TEST_F(GameHooksTest, ANamedLocalArchiveInTheDepotIsCheckedOut)
{
    const std::string base = GFixtures + "/startup";
    appInitPaths(base, mUser.string());
    ScriptedSourceControl sourceControl;
    GSourceControl = &sourceControl;
    // The second state is one other than read-only, for which the file is queried but not checked
    // out.
    for (const int state : {SCC_ReadOnly, 1})
    {
        SCOPED_TRACE(state);
        sourceControl.mState = state;
        sourceControl.mCalls.clear();
        // Loaded afresh in each round and before SetString, so the archive name is in place when
        // the hook reads it.
        appInitConfig(L"");
        GConfig->SetString(L"Editor", L"MyCoverNodeArchive", L"Cache\\CoverNodes_A.pak", GARVLocalIni);
        ARVPostEngineInit();
        // The relative setting "Cache\CoverNodes_A.pak" has to reach source control as the
        // absolute cache folder plus the lower-case name "covernodes_a.pak".
        const std::string local = fs::absolute(base + "/Cache").lexically_normal().string() + "/covernodes_a.pak";
        std::vector<std::string> expected{"state " + local};
        if (state == SCC_ReadOnly)
            expected.push_back("checkout " + local);
        EXPECT_EQ(sourceControl.mCalls, expected);
    }
}

TEST_F(GameHooksTest, NetDriversLeaveTheRootSetAtExit)
{
    // A stand-in class under the net driver's name until the server transport
    // is part of the program; then this test names UBWNetDriver::StaticClass().
    if (UClass::StaticFindClass(L"IpDrv.BWNetDriver") == nullptr)
        UClass::StaticRegisterNativeClass<UObject>(L"BWNetDriver", L"IpDrv", UObject::StaticClass(), CLASS_Transient);
    // Looked up by name, so it does not matter whether the class was registered just above or was
    // there already.
    UClass* netDriverClass = UClass::StaticFindClass(L"IpDrv.BWNetDriver");
    UObject* driver = UObject::StaticConstructObject(netDriverClass, UObject::GetTransientOuter());
    // A rooted object of another class serves as the control: it shows that exit picks objects by
    // class.
    UObject* other = UObject::StaticConstructObject(UObject::StaticClass(), UObject::GetTransientOuter());
    driver->AddToRoot();
    other->AddToRoot();

    // The same two objects go through exit twice and only this flag differs, so the different
    // outcome comes from the flag alone.
    GIsUCCMake = true;
    ARVEngineExit();
    EXPECT_TRUE(driver->HasAnyFlags(RF_RootSet)) << "script compilation keeps them";
    GIsUCCMake = false;
    ARVEngineExit();
    EXPECT_FALSE(driver->HasAnyFlags(RF_RootSet));
    // Exit must not empty the whole root set, only take the net drivers out of it.
    EXPECT_TRUE(other->HasAnyFlags(RF_RootSet));
}
