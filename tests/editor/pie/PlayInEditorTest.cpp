// Play in the editor without a display: the request, the save for play, the
// play world beside the edited one, the end of play in its order, and the
// play viewport's commands.
#include "tests/editor/EditorTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/pie/EnginePIEScriptWorld.h"
#include "editor/pie/PlayInEditor.h"
#include "editor/pie/PlayInEditorHooks.h"
#include "editor/pie/PlayViewportKeys.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "events/WorldEvents.h"
#include "events/CommandEvents.h"
#include "editor/pie/PIEHomelessHandlers.h"
#include "input/BindableActionManager.h"
#include "platform/engine/UnSequence.h"
#include "player/AARVGameInfo.h"
#include "commands/ARVGameCommands.h"
#include "platform/engine/UnWorldRenderer.h"
#include "ui/ExternalWindowManager.h"
#include "common/DRXString.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnPlayerStart.h"

#include "editor/WxHeaders.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // The edited map that SetUp writes and loads for each fixture case. The cases compare against
    // its literals, so both change together: the start at (100, 200, 300) is where the player's
    // pawn must appear, TestFlags=3 must survive the save for play, and "Greet" is the script
    // looked up by name. The dummy has two names: the actor is found as "Dummy", while the
    // scripter searches for its DummyName, "Target".
    const char* const TownMap = "ARVMap 1\n"
                                "Begin Actor Class=Engine.PlayerStart Name=PlayerStart_0\n"
                                "  Location=(X=100,Y=200,Z=300)\n"
                                "End Actor\n"
                                "Begin Actor Class=ARVGame.ARVSequenceTargetDummy Name=Dummy\n"
                                "  DummyName=\"Target\"\n"
                                "  TestFlags=3\n"
                                "End Actor\n"
                                "Begin StreamingLevel\n"
                                "  Package=Maps/Town_Hills\n"
                                "  Origin=(X=1000,Y=0,Z=0)\n"
                                "  ShouldBeLoaded=True\n"
                                "End StreamingLevel\n"
                                "Begin Sequence Name=Main_Sequence\n"
                                "  Begin Object Class=Engine.Sequence Name=Greet\n"
                                "  End Object\n"
                                "End Sequence\n";
    // The level Town streams in. It has a PlayerStart of its own, so a pawn standing at exactly
    // (100, 200, 300) also shows that the persistent level's start was chosen and not this one.
    const char* const HillsMap = "ARVMap 1\n"
                                 "Begin Actor Class=Engine.PlayerStart Name=HillStart\n"
                                 "  Location=(X=5,Y=0,Z=0)\n"
                                 "End Actor\n";

    // Records each step of the end of play with what still existed then.
    class FRecordingHooks final : public PlayInEditorHooks, public FCallbackEventDevice
    {
    public:
        using FCallbackEventDevice::Send;
        // Records the end-of-play callback alone and ignores every other type, so the step list
        // stays comparable word for word. The using line above keeps the base's other Send
        // overloads visible, which this override would otherwise hide.
        void Send(ECallbackEventType aType) override
        {
            if (aType == CALLBACK_EndPIE)
                Record("callback 35");
        }
        void onEndPIE(const Event_Editor_EndPIE*, void*) { Record("EndPIE"); }
        void onResetAll(const Event_Sequence_ResetAll*, void*) { Record("ResetAll"); }
        void stopAllSounds() override { Record("sounds stopped"); }

        // Appends the step with a suffix for each thing that still exists at that moment. A step
        // that runs after the players are gone but before the world is switched back reads "sounds
        // stopped +play world", so one string comparison checks both the order and the state.
        void Record(const std::string& aStep)
        {
            UUnrealEdEngine* editor = GetEditorEngine();
            const bool players = GEngine != nullptr && GEngine->GetFirstLocalPlayer() != nullptr;
            // Both conditions must hold: a PlayWorld that is still set but no longer current
            // counts as gone.
            const bool world = editor != nullptr && editor->PlayWorld != nullptr && GWorld == editor->PlayWorld;
            Steps.push_back(aStep + (players ? " +players" : "") + (world ? " +play world" : ""));
        }
        std::vector<std::string> Steps;
    };

    class PlayInEditorTest : public EditorTest::EditorFixture
    {
    protected:
        // Builds the state each case starts from: editor mode on, Town loaded with its streaming
        // level, the log open in the scratch directory and mHooks listening. mEditorWorld is taken
        // right after the load, because GWorld points at the play world once play starts. The
        // sound hook is not installed here; only the end-of-play case puts mHooks in as the
        // editor's hooks.
        void SetUp() override
        {
            mWasEditor = std::exchange(GIsEditor, true);
            RegisterPlayInEditor(mRegistry);
            EditorFixture::SetUp();
            mEditor->PlayPawnClass = APawn::StaticClass();
            // The game's classes the maps name, as the program's start-up makes them.
            AARVSequenceTargetDummy::StaticClass();
            WriteFile("Maps/Town.umap", TownMap);
            WriteFile("Maps/Town_Hills.umap", HillsMap);
            std::string error;
            ASSERT_TRUE(mEditor->LoadMap(L"Maps/Town", error)) << error;
            mEditorWorld = GWorld;
            appOpenLog((mScratch / "Launch.log").string());
            ARVEventManager::GetInstance().Connect(&mHooks, &FRecordingHooks::onEndPIE);
            ARVEventManager::GetInstance().Connect(&mHooks, &FRecordingHooks::onResetAll);
            GCallbackEvent->Register(CALLBACK_EndPIE, &mHooks);
        }
        // Undoes SetUp. The event manager and the callback device outlive the fixture and hold
        // pointers to mHooks, so a connection left behind would point at a destroyed object.
        // GIsPlayInEditorWorld is cleared by hand because several cases finish while their level
        // is still playing.
        void TearDown() override
        {
            GCallbackEvent->Unregister(CALLBACK_EndPIE, &mHooks);
            // The begins the cases queued go before the next case.
            ARVEventManager::GetInstance().BroadCastEvents();
            ARVEventManager::GetInstance().Disconnect(&mHooks, &FRecordingHooks::onResetAll);
            ARVEventManager::GetInstance().Disconnect(&mHooks, &FRecordingHooks::onEndPIE);
            appCloseLog();
            EditorFixture::TearDown();
            GIsPlayInEditorWorld = false;
            GIsEditor = mWasEditor;
        }
        // The engine log written since the case began.
        std::string Log() const
        {
            // The file is read afresh on each call, so a later call sees newer lines. A file that
            // cannot be opened gives an empty string.
            std::ifstream in(mScratch / "Launch.log");
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
        // The edited map's level script "Greet".
        static USequence* EditedScript()
        {
            // Searches the whole object array, skipping empty slots. A play copy has a play
            // package and is passed over, so the result is the edited script even while a level
            // plays. It stays null when there is no such script, and callers check for that.
            USequence* greet = nullptr;
            for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
                if (UObject* object = UObject::GetObjectAt(i);
                    object != nullptr && object->IsA(USequence::StaticClass()) && object->GetName() == L"Greet" &&
                    appGetPlayInEditorPackage(*object) == nullptr)
                    greet = static_cast<USequence*>(object);
            return greet;
        }
        UPackage* EditedPackage() const { return mEditorWorld->GetPersistentLevel()->Package; }
        // Play starts in two steps: the menu command only leaves a request, and the next tick
        // carries it out. The begin event is still queued when this returns, so a case that needs
        // the begin handlers to have run must call BroadCastEvents itself.
        void StartPlay()
        {
            ASSERT_TRUE(Run(IDM_PLAY_IN_EDITOR));
            mEditor->Tick(0.01f);
            ASSERT_TRUE(mEditor->IsPlaying());
        }
        // Lists the path names in iteration order from mEditorWorld, not GWorld, so it can be
        // called during play. Comparing two lists shows an actor added, removed, renamed or
        // reordered, but not one that was moved or had a property changed.
        std::vector<FString> EditedActorNames() const
        {
            std::vector<FString> names;
            for (FActorIterator it(*mEditorWorld); it; ++it)
                names.push_back(it->GetPathName());
            return names;
        }

        // The edited world, not owned here. It is the reference for checking that GWorld went to
        // the play world and came back.
        UWorld* mEditorWorld = nullptr;
        FRecordingHooks mHooks;
        // The value of GIsEditor before the case, put back by TearDown because the flag is global
        // to the whole test program.
        bool mWasEditor = false;
    };
}

TEST_F(PlayInEditorTest, PlayingLoadsTheSavedCopyAsAWorldOfItsOwnWithThePlayerAtTheStart)
{
    // Taken before play starts, so the comparison further down covers the save, the load of the
    // copy and the spawning of the player.
    const std::vector<FString> before = EditedActorNames();
    StartPlay();
    UWorld* play = mEditor->PlayWorld;
    EXPECT_EQ(GWorld, play);
    EXPECT_NE(play, mEditorWorld);
    EXPECT_TRUE(GIsPlayInEditorWorld);
    EXPECT_EQ(play->MapName, L"Maps/PlayInEditor/UEDPIE_Town");
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps/PlayInEditor/UEDPIE_Town.umap"));
    // The copies name each other, so the streaming level plays from its copy.
    ASSERT_EQ(play->StreamingLevels.size(), 1u);
    // The prefix goes on the last part of the path and the folder changes: Maps/Town_Hills becomes
    // Maps/PlayInEditor/UEDPIE_Town_Hills. Had the copy kept the old name, play would stream in
    // the edited level itself.
    EXPECT_EQ(play->StreamingLevels[0]->PackageName, L"Maps/PlayInEditor/UEDPIE_Town_Hills");
    ASSERT_NE(play->StreamingLevels[0]->LoadedLevel, nullptr);
    // Runs over the streamed level as well as the persistent one. Both the package flag and the
    // object flag matter, since other cases tell play objects from edited ones by them.
    for (ULevel* level : play->GetLevels())
    {
        ASSERT_NE(level->Package, nullptr);
        EXPECT_NE(level->Package->PackageFlags & PKG_PlayInEditor, 0u) << level->Package->GetName();
        EXPECT_TRUE(level->HasAnyFlags(RF_PlayInEditorObject));
    }
    ULocalPlayer* player = mEditor->GetFirstLocalPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->Actor, nullptr);
    ASSERT_NE(player->Actor->Pawn, nullptr);
    EXPECT_EQ(player->Actor->Pawn->Location, FVector(100.0f, 200.0f, 300.0f));
    // The controller must have been spawned into the play world; a right location alone would not
    // show that.
    EXPECT_EQ(player->Actor->GetLevel()->GetWorld(), play);
    EXPECT_EQ(EditedActorNames(), before) << "the edited world is left as it is";
    mEditor->Tick(0.01f);
    EXPECT_TRUE(mEditor->IsPlaying()) << "the play world ticks until play ends";
    FEditorLogDevice log;
    // The expected result is Failed: a second PLAYMAP during play has to be refused, not carried
    // out.
    EXPECT_EQ(mEditor->Exec(L"PLAYMAP", log), EExecResult::Failed) << "one play at a time";
}

// Regression: loading a map in the editor ran the dummy's start of play,
// which without an "ARVBeing" entity type destroyed it in the edited level.
TEST_F(PlayInEditorTest, TheEditedLevelsDummyStaysTheDesignersAndPlaysOnlyInItsCopy)
{
    AARVSequenceTargetDummy* dummy = nullptr;
    for (FActorIterator it(*mEditorWorld); it; ++it)
        if (it->GetName() == L"Dummy")
            dummy = dynamic_cast<AARVSequenceTargetDummy*>(*it);
    // The cast gives null both when no actor has the name and when the actor is of another class,
    // so this one check covers both.
    ASSERT_NE(dummy, nullptr);
    EXPECT_FALSE(dummy->IsPendingKill());
    EXPECT_EQ(dummy->TestFlags, 3);
    EXPECT_FALSE(dummy->IsDressedForEditor()) << "no [ARVGame.SequenceTargetDummy] here: the failed check, undressed";
    // Saves the copies without starting play, so the text of the file can be read before a play
    // loads it.
    ASSERT_TRUE(mEditor->SaveForPlay(L"UEDPIE_"));
    std::ifstream copy(mScratch / "Maps/PlayInEditor/UEDPIE_Town.umap");
    const std::string text((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    // The dummy must be written out with its edited value although it is undressed here.
    EXPECT_NE(text.find("TestFlags=3"), std::string::npos);
    StartPlay();
    // No entity definitions here: the play copy's dummy leaves the play world.
    for (FActorIterator it(*mEditor->PlayWorld); it; ++it)
        EXPECT_FALSE(it->IsA(AARVSequenceTargetDummy::StaticClass()));
    // Regression: the scripter found the edited world's dummy of the name
    // and played its scripts into the edited level.
    EXPECT_EQ(EnginePIEScriptWorld::GetInstance().findScriptActor(L"Target"), nullptr);
    // The play copy's dummy is gone by now. The edited one has to outlive both the play and the
    // clean-up at its end.
    mEditor->EndPlayMap();
    EXPECT_FALSE(dummy->IsPendingKill());
}

TEST_F(PlayInEditorTest, TheEditorDressesADummyAfterLoadUnlessToldNotToThenAfterItsFinishedMove)
{
    FConfigCacheIni config;
    // GConfig points at a local object from here on, so it must be put back before the case
    // returns, as must the command line saved below.
    FConfigCacheIni* previous = std::exchange(GConfig, &config);
    config.LoadText(GEditorIni, "[ARVGame.SequenceTargetDummy]\nBodySet=Characters.Nobody.Nobody\n"
                                "+Components=Characters.Nobody.Head\n");
    const FString commandLine = appCmdLine();
    // The two rounds differ in when dressing happens. Without the switch the dummy is dressed as
    // soon as the map is loaded; with DONTUSECOMPOSITECACHE it stays bare through the load and
    // through PostEditMove(false), and only PostEditMove(true) dresses it.
    for (const bool dontCompose : {false, true})
    {
        SCOPED_TRACE(dontCompose ? "DONTUSECOMPOSITECACHE" : "plain");
        appSetCmdLine(dontCompose ? L"EDITOR DONTUSECOMPOSITECACHE" : L"EDITOR");
        // Each round uses a map and an actor name of its own, so the second lookup cannot find the
        // first round's dummy.
        const std::string name = dontCompose ? "Bare" : "Dressed";
        WriteFile("Maps/" + name + ".umap",
                  "ARVMap 1\nBegin Actor Class=ARVGame.ARVSequenceTargetDummy Name=" + name + "\nEnd Actor\n");
        std::string error;
        ASSERT_TRUE(mEditor->LoadMap(L"Maps/" + DRX::widen(name), error)) << error;
        AARVSequenceTargetDummy* dummy = nullptr;
        for (FActorIterator it(*GWorld); it; ++it)
            if (it->GetName() == DRX::widen(name))
                dummy = dynamic_cast<AARVSequenceTargetDummy*>(*it);
        ASSERT_NE(dummy, nullptr);
        // The body set does not exist here: the mesh stays undressed but attached.
        EXPECT_EQ(dummy->IsDressedForEditor(), !dontCompose);
        dummy->PostEditMove(false);
        EXPECT_EQ(dummy->IsDressedForEditor(), !dontCompose) << "a move still going on dresses nothing";
        dummy->PostEditMove(true);
        EXPECT_TRUE(dummy->IsDressedForEditor());
        ASSERT_NE(dummy->Mesh, nullptr);
        // A mesh that is set but not in Components would not be attached to the actor, hence the
        // separate check.
        EXPECT_NE(std::find(dummy->Components.begin(), dummy->Components.end(), dummy->Mesh), dummy->Components.end());
        USkeletalMeshComponent* mesh = dummy->Mesh;
        // A second finished move must keep the same component; a new pointer would mean the dummy
        // was dressed again.
        dummy->PostEditMove(true);
        EXPECT_EQ(dummy->Mesh, mesh) << "dressed once";
    }
    appSetCmdLine(commandLine);
    GConfig = previous;
}

TEST_F(PlayInEditorTest, APlayStartGivenWithTheRequestPlacesThePlayer)
{
    // Chosen to differ from the map's own start at (100, 200, 300), so a pawn placed by the
    // PlayerStart would fail the check.
    const FVector start(-50.0f, 60.0f, 70.0f);
    mEditor->PlayMap(&start);
    mEditor->Tick(0.01f);
    ASSERT_TRUE(mEditor->IsPlaying());
    EXPECT_EQ(mEditor->GetFirstLocalPlayer()->Actor->Pawn->Location, start);
}

TEST_F(PlayInEditorTest, EndOfPlayRunsItsStepsInOrderAndLeavesTheEditedWorldAsItWas)
{
    // Both values are needed: with one alone, an end of play that simply set or cleared the mark
    // would pass.
    for (const bool dirty : {false, true})
    {
        SCOPED_TRACE(dirty ? "edited map marked modified" : "edited map saved");
        mHooks.Steps.clear();
        EditedPackage()->SetDirtyFlag(dirty);
        const std::vector<FString> before = EditedActorNames();
        StartPlay();
        UWorld* play = mEditor->PlayWorld;
        // The slot number is read while the play world still exists. After the end the old pointer
        // is only compared with what the slot holds and must not be dereferenced.
        const std::int32_t playIndex = play->GetIndex();
        // What the play did to the edited map's mark is undone at its end.
        EditedPackage()->SetDirtyFlag(!dirty);
        // Installed just around EndPlayMap, so that stopAllSounds is recorded too. The shared
        // instance goes back straight after, because mHooks dies with the case and the editor must
        // not keep a pointer to it.
        mEditor->SetPlayInEditorHooks(&mHooks);
        mEditor->EndPlayMap();
        mEditor->SetPlayInEditorHooks(&PlayInEditorHooks::GetInstance());

        // The suffixes fix two moments. The players go between the EndPIE event and the stopping
        // of the sounds, and the play world is still the current world when the sequences are
        // reset. Moving a step across either point changes its string.
        const std::vector<std::string> expected{"callback 35 +players +play world", "EndPIE +players +play world",
                                                "sounds stopped +play world", "ResetAll +play world"};
        EXPECT_EQ(mHooks.Steps, expected);
        EXPECT_FALSE(mEditor->IsPlaying());
        EXPECT_FALSE(mEditor->bIsPlayRequested);
        EXPECT_FALSE(GIsPlayInEditorWorld);
        EXPECT_EQ(GWorld, mEditorWorld);
        EXPECT_EQ(mEditor->GetFirstLocalPlayer(), nullptr);
        EXPECT_NE(UObject::GetObjectAt(playIndex), play) << "the play world is collected";
        EXPECT_EQ(EditedActorNames(), before);
        EXPECT_EQ(EditedPackage()->IsDirty(), dirty);
        EXPECT_FALSE(std::filesystem::exists(mScratch / "Maps/PlayInEditor/UEDPIE_Town.umap"));
        // The log is asked about the persistent and the streamed world separately, since either
        // could be held by a reference of its own.
        for (const char* package : {"UEDPIE_Town", "UEDPIE_Town_Hills"})
            EXPECT_NE(Log().find(std::string("OBJ REFS: nothing refers to ") + package + ".TheWorld"),
                      std::string::npos)
                << Log();
        EXPECT_EQ(Log().find("Command not recognized"), std::string::npos);
        // Wider than the world check above: no object at all with the play flag may remain,
        // whichever package it belongs to.
        for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
        {
            const UObject* object = UObject::GetObjectAt(i);
            EXPECT_TRUE(object == nullptr || !object->HasAnyFlags(RF_PlayInEditorObject))
                << appToUTF8(object->GetPathName());
        }
    }
}

TEST_F(PlayInEditorTest, SavingForPlayKeepsEachLevelsModifiedMark)
{
    // One level is marked and the other is not, so a save that clears all marks fails on the first
    // and a save that sets them all fails on the second.
    ULevel* hills = mEditorWorld->StreamingLevels.at(0)->LoadedLevel;
    ASSERT_NE(hills, nullptr);
    EditedPackage()->SetDirtyFlag(true);
    hills->Package->SetDirtyFlag(false);
    ASSERT_TRUE(mEditor->SaveForPlay(L"UEDPIE_"));
    EXPECT_TRUE(EditedPackage()->IsDirty());
    EXPECT_FALSE(hills->Package->IsDirty());
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps/PlayInEditor/UEDPIE_Town_Hills.umap"));
}

TEST_F(PlayInEditorTest, ThePlayViewportsCloseCommandsEndPlayOnTheNextTick)
{
    // The words are given in mixed case on purpose. Each round starts a new play, which also shows
    // that play can be started again after such an end.
    for (const wchar_t* command : {L"CloseEditorViewport", L"exit", L"QUIT"})
    {
        SCOPED_TRACE(appToUTF8(command));
        StartPlay();
        FEditorLogDevice log;
        EXPECT_TRUE(mEditor->PlayerExec(command, log));
        // The command only asks for the end; the level must go on playing until the tick below.
        EXPECT_TRUE(mEditor->IsPlaying());
        mEditor->Tick(0.01f);
        EXPECT_FALSE(mEditor->IsPlaying());
        EXPECT_EQ(GWorld, mEditorWorld);
    }
    FEditorLogDevice log;
    // Without a play viewport the command is not taken at all, so the result is false.
    EXPECT_FALSE(mEditor->PlayerExec(L"CloseEditorViewport", log)) << "no play viewport outside play";
}

// Regression: while a level played, File > Save wrote the play world (to the
// play copy's name) and reported it saved; an open or a placement went into it.
TEST_F(PlayInEditorTest, WhileALevelPlaysTheEditedMapIsNeitherSavedNorReplaced)
{
    StartPlay();
    const std::filesystem::path file = mScratch / "Maps/Town.umap";
    // The time stamp shows that the file was not touched, which the returned false alone would not
    // prove.
    const auto written = std::filesystem::last_write_time(file);
    std::string error;
    EXPECT_FALSE(mEditor->SaveMap(file.string(), error));
    EXPECT_NE(error.find("end play first"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_FALSE(mEditor->LoadMap(L"Maps/Town_Hills", error));
    // The refused load must leave the play world current and under its own name, not half
    // replaced.
    EXPECT_EQ(GWorld, mEditor->PlayWorld);
    EXPECT_EQ(GWorld->MapName, L"Maps/PlayInEditor/UEDPIE_Town");
}

TEST_F(PlayInEditorTest, TheEditorsExitEndsPlayFirst)
{
    StartPlay();
    // No tick follows, so PreExit has to end play itself instead of leaving a request.
    mEditor->PreExit();
    EXPECT_FALSE(mEditor->IsPlaying());
    EXPECT_EQ(GWorld, mEditorWorld);
}

TEST_F(PlayInEditorTest, ABeginIsAnnouncedAndTheEditedMarkRememberedAtTheRequest)
{
    struct FBegins
    {
        int Count = 0;
        void onBegin(const Event_Editor_BeginPIE*, void*) { ++Count; }
    } begins;
    // Empties the queue before connecting, so a begin left over from earlier is not counted as
    // this case's.
    ARVEventManager::GetInstance().BroadCastEvents();
    ARVEventManager::GetInstance().Connect(&begins, &FBegins::onBegin);
    EditedPackage()->SetDirtyFlag(true);
    ASSERT_TRUE(Run(IDM_PLAY_IN_EDITOR));
    EXPECT_TRUE(mEditor->bIsPlayRequested);
    // The mark is remembered at the request, before any tick, so nothing that play does later can
    // change the remembered value.
    EXPECT_TRUE(mEditor->bWorldModifiedAtPlayRequest);
    EXPECT_EQ(begins.Count, 0) << "queued";
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(begins.Count, 1);
    // The listener is a local object, so it has to be disconnected before it goes out of scope.
    ARVEventManager::GetInstance().Disconnect(&begins, &FBegins::onBegin);
}

TEST_F(PlayInEditorTest, TestSequenceFiresTheWordsKindOnThePlayCopyOfTheSelectedScript)
{
    struct FTests
    {
        std::vector<std::pair<std::wstring, std::int32_t>> Sent;
        // Reads the properties by name, as a real listener would. The defaults stay in place if a
        // property is missing, and the comparison then fails on an empty name or a zero kind.
        void onTest(Event_Editor_TestSequence* aEvent, void*)
        {
            std::wstring name;
            std::int32_t kind = 0;
            aEvent->getProperty("name", name);
            aEvent->getProperty("eventAction", kind);
            Sent.emplace_back(name, kind);
        }
    } tests;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(&tests, &FTests::onTest);
    StartPlay();
    FEditorLogDevice log;
    // True means that the command was recognised, not that an event was sent.
    EXPECT_TRUE(mEditor->PlayerExec(L"TestSequence Begin", log));
    hub.BroadCastEvents();
    EXPECT_TRUE(tests.Sent.empty()) << "no script selected, nothing sent";

    USequence* greet = EditedScript();
    ASSERT_NE(greet, nullptr);
    Selection().Select(greet);
    UPackage* play = mEditor->PlayWorld->GetPersistentLevel()->Package;
    // Cleared so that the mark seen at the end can only come from making the copy of the script.
    play->SetDirtyFlag(false);
    // All six commands are taken, yet three events arrive: words and numbers without a kind are
    // accepted silently.
    for (const wchar_t* command : {L"testsequence hitcrit", L"TestSequence Designer 0", L"TestSequence Arcway 15",
                                   L"TestSequence Arcway 14", L"TestSequence Designer 9", L"TestSequence Nonsense"})
        EXPECT_TRUE(mEditor->PlayerExec(command, log)) << appToUTF8(command);
    hub.BroadCastEvents();
    // The selected script is the edited one, but the event has to name its play copy: the package
    // carries UEDPIE_ and the object itself PIE_.
    const std::wstring copy = L"UEDPIE_Town.PIE_Greet";
    EXPECT_EQ(tests.Sent, (std::vector<std::pair<std::wstring, std::int32_t>>{{copy, 2003}, {copy, 6113}, {copy, 6008}}));
    // Counts objects by full path, because a second copy made for a later command would not show
    // in the events.
    int copies = 0;
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
        if (const UObject* object = UObject::GetObjectAt(i); object != nullptr && object->GetPathName() == copy)
            ++copies;
    EXPECT_EQ(copies, 1) << "one play copy, made once and reused";
    EXPECT_TRUE(play->IsDirty());
    hub.Disconnect(&tests, &FTests::onTest);
}

TEST_F(PlayInEditorTest, TheEditorKeyGroupIsOnOnlyWhileALevelPlays)
{
    BindableActionManager& actions = BindableActionManager::GetInstance();
    // Another case of the run may have read the file (and turned it on).
    ASSERT_TRUE(actions.loadActions(std::string(ARV_CONTENT_DIR) + "/XML/BindableActions_PIE.xml"));
    // Switched off first, so that the enabled state seen below can only come from this play.
    actions.setGroupEnabled(L"editor", false);
    const DRX::SharedRef<BindableAction> start = actions.findAction(L"PIEScriptStart");
    ASSERT_TRUE(start);
    PIEHomelessHandlers::GetInstance().connect();
    StartPlay();
    // The begin is queued, so the handler that turns the keys on runs here and not in StartPlay.
    // The end needs no such call: the keys are already off when EndPlayMap returns.
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_TRUE(start->isEnabled());
    mEditor->EndPlayMap();
    EXPECT_FALSE(start->isEnabled());
    PIEHomelessHandlers::GetInstance().disconnect();
}

// Regression: a play whose level could not be saved announced its begin
// and never its end, leaving the play keys on in the editor.
TEST_F(PlayInEditorTest, APlayThatCannotStartIsAnnouncedAsEndedAfterItsBegin)
{
    struct FOrder
    {
        std::vector<std::string> Seen;
        void onBegin(const Event_Editor_BeginPIE*, void*) { Seen.push_back("begin"); }
        void onEnd(const Event_Editor_EndPIE*, void*) { Seen.push_back("end"); }
    } order;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.BroadCastEvents();
    hub.Connect(&order, &FOrder::onBegin);
    hub.Connect(&order, &FOrder::onEnd);
    // A folder outside the content makes the save for play fail, so the tick below cannot start
    // the level.
    mEditor->PlayFolder = L"../Outside";
    ASSERT_TRUE(Run(IDM_PLAY_IN_EDITOR));
    mEditor->Tick(0.01f);
    EXPECT_FALSE(mEditor->IsPlaying());
    EXPECT_FALSE(mEditor->bIsPlayRequested);
    EXPECT_EQ(GWorld, mEditorWorld);
    hub.BroadCastEvents();
    // The begin is still queued when the start fails, so the end has to be queued behind it. Sent
    // at once, it would arrive first and the begin would turn the play keys on with nothing left
    // to turn them off.
    EXPECT_EQ(order.Seen, (std::vector<std::string>{"begin", "end"}));
    hub.Disconnect(&order, &FOrder::onEnd);
    hub.Disconnect(&order, &FOrder::onBegin);
}

TEST(PlayViewportKeysTest, ToolkitKeysBecomeTheGamesVirtualKeys)
{
    // Letters and digits keep their codes, while the toolkit's special keys are translated, such
    // as WXK_F5 to 116 and WXK_F9 to 120. A key without a counterpart, here WXK_MENU, gives 0.
    const std::vector<std::pair<int, std::uint32_t>> cases{
        {WXK_F5, 116}, {WXK_F9, 120}, {'W', 'W'}, {'7', '7'}, {WXK_SPACE, 32}, {WXK_LEFT, 37}, {WXK_SHIFT, 160},
        {WXK_NUMPAD4, 100}, {WXK_MENU, 0}};
    for (const auto& [toolkit, game] : cases)
        EXPECT_EQ(PlayViewportVirtualKey(toolkit), game) << toolkit;
}

TEST_F(PlayInEditorTest, ThePlayKeysOfTheDebugCommandsActOnlyWhileALevelPlays)
{
    struct FTests
    {
        std::vector<std::int32_t> Kinds;
        void onTest(Event_Editor_TestSequence* aEvent, void*)
        {
            std::int32_t kind = 0;
            aEvent->getProperty("eventAction", kind);
            Kinds.push_back(kind);
        }
    } tests;
    registerCommandEventTypes();
    BindableActionManager& actions = BindableActionManager::GetInstance();
    ASSERT_TRUE(actions.loadActions(std::string(ARV_CONTENT_DIR) + "/XML/BindableActions_PIE.xml"));
    // One key stroke: press and release go together, so no action is left held for the next one.
    const auto press = [&](const wchar_t* aName) {
        const DRX::SharedRef<BindableAction> action = actions.findAction(aName);
        ASSERT_TRUE(action) << appToUTF8(aName);
        action->press();
        action->release();
    };
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(&tests, &FTests::onTest);
    PIEHomelessHandlers::GetInstance().connect();
    // Play has not started, so the edited script is the only one of this name. The selection has
    // to last into play, because the keys act on the selected script.
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
        if (UObject* object = UObject::GetObjectAt(i);
            object != nullptr && object->IsA(USequence::StaticClass()) && object->GetName() == L"Greet")
            Selection().Select(object);
    const Event_Editor_SequenceBegin begin;
    // Sent while connected but not playing. It must leave no trace: one extra kind would break the
    // exact list checked during play.
    hub.EmitImmediate(&begin);

    StartPlay();
    // Delivers the queued begin, which connects the debug handlers; without it the key presses
    // below would reach nobody.
    hub.BroadCastEvents();
    for (const wchar_t* name : {L"PIESequenceBegin", L"PIESequenceInterrupt", L"PIESequenceEnd"})
        press(name);
    hub.BroadCastEvents();
    // The kinds come in the order of the key presses, with the interrupt before the end, and so
    // not in rising order.
    EXPECT_EQ(tests.Kinds, (std::vector<std::int32_t>{1000, 1002, 1001}));
    press(L"PIEClose");
    mEditor->Tick(0.01f);
    EXPECT_FALSE(mEditor->IsPlaying());

    hub.EmitImmediate(&begin);
    hub.BroadCastEvents();
    EXPECT_EQ(tests.Kinds.size(), 3u) << "the debug handlers go with the play";
    PIEHomelessHandlers::GetInstance().disconnect();
    hub.Disconnect(&tests, &FTests::onTest);
}

TEST_F(PlayInEditorTest, WhatStillHoldsThePlayWorldAfterItsEndIsNamedInTheLog)
{
    StartPlay();
    FEditorLogDevice log;
    USequence* greet = EditedScript();
    ASSERT_NE(greet, nullptr);
    Selection().Select(greet);
    // Needed for its side effect: the first test command makes the play copy of the selected
    // script, which is then looked up by its PIE_ name.
    ASSERT_TRUE(mEditor->PlayerExec(L"TestSequence Begin", log));
    auto* copy = static_cast<USequence*>(UObject::StaticFindObject(
        USequence::StaticClass(), mEditor->PlayWorld->GetPersistentLevel()->Package, FName(L"PIE_Greet")));
    ASSERT_NE(copy, nullptr);
    // A holder the end of play knows nothing of keeps the play copy.
    auto* holder = ConstructObject<USelection>();
    // Rooting keeps the holder through the collection at the end of play, and its selection keeps
    // the copy alive with it.
    holder->AddToRoot();
    holder->Select(copy);
    mEditor->EndPlayMap();
    // The line must name the holder and the held object, each with its class, since that is what
    // lets a reader find the reference.
    EXPECT_NE(Log().find("OBJ REFS: " + appToUTF8(holder->GetPathName()) +
                         " (Selection) refers to UEDPIE_Town.PIE_Greet (Sequence)"),
              std::string::npos)
        << Log();
    // The reassuring line must be absent while the play world is still held.
    EXPECT_EQ(Log().find("OBJ REFS: nothing refers to UEDPIE_Town.TheWorld"), std::string::npos);
    // Lets go of the copy and unroots the holder, so that a later collection can take both.
    holder->DeselectAll();
    holder->RemoveFromRoot();
}

namespace
{
    // Records the manager's start with what the play start had done by then.
    class FRecordingHandlers final : public PIEHomelessHandlers
    {
    public:
        // Notes what was already on when the windows were about to start, then calls the base so
        // that they really do start. The action may be missing if its file was not loaded, hence
        // the null check.
        void startExternalWindows() override
        {
            const DRX::SharedRef<BindableAction> start = BindableActionManager::GetInstance().findAction(L"PIEScriptStart");
            Steps.push_back(std::string("windows started") + (debugHandlersConnected() ? " +debug handlers" : "") +
                            (start && start->isEnabled() ? " +editor keys" : ""));
            PIEHomelessHandlers::startExternalWindows();
        }
        std::vector<std::string> Steps;
    };

    // Counts how often the manager's start line occurs in the log, searching on from one character
    // past each match.
    std::size_t Starts(const std::string& aLog)
    {
        const std::string line = "External-window manager started for play";
        std::size_t count = 0;
        for (std::size_t at = aLog.find(line); at != std::string::npos; at = aLog.find(line, at + 1))
            ++count;
        return count;
    }
}

TEST_F(PlayInEditorTest, PlayStartTurnsOnTheDebugHandlersAndKeysThenStartsTheExternalWindowsOnce)
{
    BindableActionManager& actions = BindableActionManager::GetInstance();
    ASSERT_TRUE(actions.loadActions(std::string(ARV_CONTENT_DIR) + "/XML/BindableActions_PIE.xml"));
    actions.setGroupEnabled(L"editor", false);
    ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
    // As the viewport client's Flash collection set-up leaves it.
    windows.shutdown();
    {
        FRecordingHandlers handlers;
        // Called directly and with null arguments, since this local handler is not connected to
        // the event manager.
        handlers.onBeginPIE(nullptr, nullptr);
        // The windows come last: both suffixes must be there, so the debug handlers and the editor
        // keys were on before the start.
        EXPECT_EQ(handlers.Steps, std::vector<std::string>{"windows started +debug handlers +editor keys"});
        handlers.onEndPIE(nullptr, nullptr);
    }
    // The end of play leaves the manager running.
    EXPECT_TRUE(windows.isInitialised());

    // The program's play start, twice: a running manager is left as it is.
    windows.shutdown();
    PIEHomelessHandlers::GetInstance().connect();
    // Taken after the first part, whose own start is already in the log. The two plays below may
    // add one line together, not one each.
    const std::size_t startLines = Starts(Log());
    StartPlay();
    ARVEventManager::GetInstance().BroadCastEvents();
    ASSERT_TRUE(windows.isInitialised());
    // The engine pointer and the window's number are kept from the first play. If the second play
    // restarted the manager, they would no longer match.
    const GFxEngine* flash = windows.getFlashEngine();
    const int minigame = windows.getExternalWindowIDForName(L"Minigame");
    mEditor->EndPlayMap();
    StartPlay();
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(windows.getFlashEngine(), flash);
    EXPECT_NE(windows.findModuleById(minigame), nullptr) << "its windows stay";
    mEditor->EndPlayMap();
    PIEHomelessHandlers::GetInstance().disconnect();
    EXPECT_EQ(Starts(Log()), startLines + 1);
}

// Regression: of the debug commands only the four play-viewport ones were
// connected; the frame time, the view modes and the screenshot did nothing.
TEST_F(PlayInEditorTest, TheFrameTimeViewModeAndScreenshotCommandsActOnlyWhileALevelPlays)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    const Event_Editor_ShowFPS fps;
    const Event_Editor_ViewWireframe wireframe;
    const Event_Editor_ViewUnlit unlit;
    const Event_Editor_ViewLit lit;
    const Event_Editor_ScreenShot shot;
    // Both settings are global and may have been changed by another case, so they get known values
    // first.
    ARVGameCommands::setFrameTimeDisplay(false);
    appSetWorldViewMode(EWorldViewMode::Lit);
    PIEHomelessHandlers::GetInstance().connect();
    // Connecting is not enough: the commands must do nothing until a begin has been delivered.
    hub.EmitImmediate(&fps);
    hub.EmitImmediate(&wireframe);
    EXPECT_FALSE(ARVGameCommands::isFrameTimeDisplayOn()) << "before play";
    EXPECT_EQ(appGetWorldViewMode(), EWorldViewMode::Lit);

    StartPlay();
    hub.BroadCastEvents();
    hub.EmitImmediate(&fps);
    EXPECT_TRUE(ARVGameCommands::isFrameTimeDisplayOn());
    // The command is a switch, so a second event turns the display off. That also leaves it off
    // for the check after play, where one event that got through would turn it on.
    hub.EmitImmediate(&fps);
    EXPECT_FALSE(ARVGameCommands::isFrameTimeDisplayOn()) << "STAT FPS switches";
    hub.EmitImmediate(&wireframe);
    EXPECT_EQ(appGetWorldViewMode(), EWorldViewMode::Wireframe);
    hub.EmitImmediate(&unlit);
    EXPECT_EQ(appGetWorldViewMode(), EWorldViewMode::Unlit);
    hub.EmitImmediate(&lit);
    EXPECT_EQ(appGetWorldViewMode(), EWorldViewMode::Lit);
    hub.EmitImmediate(&shot);
    // There is no window in this run, so the command is shown to act by the reason it logs and not
    // by a file.
    EXPECT_NE(Log().find("SHOT: there is no window to take a screenshot of"), std::string::npos)
        << "headless, the screenshot says why there is none";
    mEditor->EndPlayMap();

    hub.EmitImmediate(&fps);
    EXPECT_FALSE(ARVGameCommands::isFrameTimeDisplayOn()) << "after play";
    PIEHomelessHandlers::GetInstance().disconnect();
}

TEST_F(PlayInEditorTest, ViewModeCommandsTakeTheirModeInAnyCaseAndRefuseOthers)
{
    // One row: the command, whether Exec must accept it, and the mode that must be in force
    // afterwards.
    struct FCase
    {
        const wchar_t* Command;
        bool bDone;
        EWorldViewMode Mode;
    };
    // Starts from a mode that no row expects, so the first row has to change it. The rows build on
    // each other: the two refused commands must leave the Lit set by the second row.
    appSetWorldViewMode(EWorldViewMode::Unlit);
    for (const FCase& row : {FCase{L"viewmode wireframe", true, EWorldViewMode::Wireframe},
                             FCase{L"VIEWMODE Lit", true, EWorldViewMode::Lit},
                             FCase{L"viewmode shaded", false, EWorldViewMode::Lit},
                             FCase{L"viewmode", false, EWorldViewMode::Lit}})
    {
        SCOPED_TRACE(appToUTF8(row.Command));
        EXPECT_EQ(mEditor->Exec(row.Command), row.bDone);
        EXPECT_EQ(appGetWorldViewMode(), row.Mode);
    }
}
