// Play in the editor without a display: the request, the save for play, the
// play world beside the edited one, the end of play in its order, and the
// play viewport's commands.
#include "tests/editor/EditorTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/pie/PlayInEditor.h"
#include "editor/pie/PlayInEditorHooks.h"
#include "editor/pie/PlayViewportKeys.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnPlayerStart.h"

#include "editor/WxHeaders.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    const char* const TownMap = "ARVMap 1\n"
                                "Begin Actor Class=Engine.PlayerStart Name=PlayerStart_0\n"
                                "  Location=(X=100,Y=200,Z=300)\n"
                                "End Actor\n"
                                "Begin StreamingLevel\n"
                                "  Package=Maps/Town_Hills\n"
                                "  Origin=(X=1000,Y=0,Z=0)\n"
                                "  ShouldBeLoaded=True\n"
                                "End StreamingLevel\n";
    const char* const HillsMap = "ARVMap 1\n"
                                 "Begin Actor Class=Engine.PlayerStart Name=HillStart\n"
                                 "  Location=(X=5,Y=0,Z=0)\n"
                                 "End Actor\n";

    // Records each step of the end of play with what still existed then.
    class FRecordingHooks final : public PlayInEditorHooks, public FCallbackEventDevice
    {
    public:
        using FCallbackEventDevice::Send;
        void Send(ECallbackEventType aType) override
        {
            if (aType == CALLBACK_EndPIE)
                Record("callback 35");
        }
        void onEndPIE(const Event_Editor_EndPIE*, void*) { Record("EndPIE"); }
        void onResetAll(const Event_Sequence_ResetAll*, void*) { Record("ResetAll"); }
        void stopAllSounds() override { Record("sounds stopped"); }

        void Record(const std::string& aStep)
        {
            UUnrealEdEngine* editor = GetEditorEngine();
            const bool players = GEngine != nullptr && GEngine->GetFirstLocalPlayer() != nullptr;
            const bool world = editor != nullptr && editor->PlayWorld != nullptr && GWorld == editor->PlayWorld;
            Steps.push_back(aStep + (players ? " +players" : "") + (world ? " +play world" : ""));
        }
        std::vector<std::string> Steps;
    };

    class PlayInEditorTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            RegisterPlayInEditor(mRegistry);
            EditorFixture::SetUp();
            mEditor->PlayPawnClass = APawn::StaticClass();
            WriteFile("Maps/Town.umap", TownMap);
            WriteFile("Maps/Town_Hills.umap", HillsMap);
            std::string error;
            ASSERT_TRUE(mEditor->LoadMap(L"Maps/Town", error)) << error;
            mEditorWorld = GWorld;
            ARVEventManager::GetInstance().Connect(&mHooks, &FRecordingHooks::onEndPIE);
            ARVEventManager::GetInstance().Connect(&mHooks, &FRecordingHooks::onResetAll);
            GCallbackEvent->Register(CALLBACK_EndPIE, &mHooks);
        }
        void TearDown() override
        {
            GCallbackEvent->Unregister(CALLBACK_EndPIE, &mHooks);
            // The begins the cases queued go before the next case.
            ARVEventManager::GetInstance().BroadCastEvents();
            ARVEventManager::GetInstance().Disconnect(&mHooks, &FRecordingHooks::onResetAll);
            ARVEventManager::GetInstance().Disconnect(&mHooks, &FRecordingHooks::onEndPIE);
            EditorFixture::TearDown();
            GIsPlayInEditorWorld = false;
        }
        UPackage* EditedPackage() const { return mEditorWorld->GetPersistentLevel()->Package; }
        void StartPlay()
        {
            ASSERT_TRUE(Run(IDM_PLAY_IN_EDITOR));
            mEditor->Tick(0.01f);
            ASSERT_TRUE(mEditor->IsPlaying());
        }
        std::vector<FString> EditedActorNames() const
        {
            std::vector<FString> names;
            for (FActorIterator it(*mEditorWorld); it; ++it)
                names.push_back(it->GetPathName());
            return names;
        }

        UWorld* mEditorWorld = nullptr;
        FRecordingHooks mHooks;
    };
}

TEST_F(PlayInEditorTest, PlayingLoadsTheSavedCopyAsAWorldOfItsOwnWithThePlayerAtTheStart)
{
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
    EXPECT_EQ(play->StreamingLevels[0]->PackageName, L"Maps/PlayInEditor/UEDPIE_Town_Hills");
    ASSERT_NE(play->StreamingLevels[0]->LoadedLevel, nullptr);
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
    EXPECT_EQ(player->Actor->GetLevel()->GetWorld(), play);
    EXPECT_EQ(EditedActorNames(), before) << "the edited world is left as it is";
    mEditor->Tick(0.01f);
    EXPECT_TRUE(mEditor->IsPlaying()) << "the play world ticks until play ends";
    FEditorLogDevice log;
    EXPECT_EQ(mEditor->Exec(L"PLAYMAP", log), EExecResult::Failed) << "one play at a time";
}

TEST_F(PlayInEditorTest, APlayStartGivenWithTheRequestPlacesThePlayer)
{
    const FVector start(-50.0f, 60.0f, 70.0f);
    mEditor->PlayMap(&start);
    mEditor->Tick(0.01f);
    ASSERT_TRUE(mEditor->IsPlaying());
    EXPECT_EQ(mEditor->GetFirstLocalPlayer()->Actor->Pawn->Location, start);
}

TEST_F(PlayInEditorTest, EndOfPlayRunsItsStepsInOrderAndLeavesTheEditedWorldAsItWas)
{
    for (const bool dirty : {false, true})
    {
        SCOPED_TRACE(dirty ? "edited map marked modified" : "edited map saved");
        mHooks.Steps.clear();
        EditedPackage()->SetDirtyFlag(dirty);
        const std::vector<FString> before = EditedActorNames();
        StartPlay();
        UWorld* play = mEditor->PlayWorld;
        const std::int32_t playIndex = play->GetIndex();
        // What the play did to the edited map's mark is undone at its end.
        EditedPackage()->SetDirtyFlag(!dirty);
        mEditor->SetPlayInEditorHooks(&mHooks);
        mEditor->EndPlayMap();
        mEditor->SetPlayInEditorHooks(&PlayInEditorHooks::GetInstance());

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
    ULevel* hills = mEditorWorld->StreamingLevels.at(0)->LoadedLevel;
    ASSERT_NE(hills, nullptr);
    EditedPackage()->SetDirtyFlag(true);
    hills->Package->SetDirtyFlag(false);
    ASSERT_TRUE(mEditor->SaveForPlay(L"UEDPIE_", false));
    EXPECT_TRUE(EditedPackage()->IsDirty());
    EXPECT_FALSE(hills->Package->IsDirty());
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps/PlayInEditor/UEDPIE_Town_Hills.umap"));
    // Asking first without anyone to ask saves nothing.
    EXPECT_FALSE(mEditor->SaveForPlay(L"UEDPOC_", true));
    EXPECT_FALSE(std::filesystem::exists(mScratch / "Maps/PlayInEditor/UEDPOC_Town.umap"));
}

TEST_F(PlayInEditorTest, ThePlayViewportsCloseCommandsEndPlayOnTheNextTick)
{
    for (const wchar_t* command : {L"CloseEditorViewport", L"exit", L"QUIT"})
    {
        SCOPED_TRACE(appToUTF8(command));
        StartPlay();
        FEditorLogDevice log;
        EXPECT_TRUE(mEditor->PlayerExec(command, log));
        EXPECT_TRUE(mEditor->IsPlaying());
        mEditor->Tick(0.01f);
        EXPECT_FALSE(mEditor->IsPlaying());
        EXPECT_EQ(GWorld, mEditorWorld);
    }
    FEditorLogDevice log;
    EXPECT_FALSE(mEditor->PlayerExec(L"CloseEditorViewport", log)) << "no play viewport outside play";
}

TEST_F(PlayInEditorTest, TheEditorsExitEndsPlayFirst)
{
    StartPlay();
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
    ARVEventManager::GetInstance().BroadCastEvents();
    ARVEventManager::GetInstance().Connect(&begins, &FBegins::onBegin);
    EditedPackage()->SetDirtyFlag(true);
    ASSERT_TRUE(Run(IDM_PLAY_IN_EDITOR));
    EXPECT_TRUE(mEditor->bIsPlayRequested);
    EXPECT_TRUE(mEditor->bWorldModifiedAtPlayRequest);
    EXPECT_EQ(begins.Count, 0) << "queued";
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(begins.Count, 1);
    ARVEventManager::GetInstance().Disconnect(&begins, &FBegins::onBegin);
}

TEST(PlayViewportKeysTest, ToolkitKeysBecomeTheGamesVirtualKeys)
{
    const std::vector<std::pair<int, std::uint32_t>> cases{
        {WXK_F5, 116}, {WXK_F9, 120}, {'W', 'W'}, {'7', '7'}, {WXK_SPACE, 32}, {WXK_LEFT, 37}, {WXK_SHIFT, 160},
        {WXK_NUMPAD4, 100}, {WXK_MENU, 0}};
    for (const auto& [toolkit, game] : cases)
        EXPECT_EQ(PlayViewportVirtualKey(toolkit), game) << toolkit;
}
