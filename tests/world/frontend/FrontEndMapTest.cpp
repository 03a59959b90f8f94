// The character screens' map (Maps/CharacterSelect) as the program loads
// it: its tagged dummies become client-only beings that the account finds
// by alignment, a creation choice reaches the preview's appearance, and the
// screens' console events move the local player's view between the map's
// cameras, each of which has its preview in sight.
#include "ManagerTestSupport.h"

#include "entities/GameAccount.h"
#include "entities/GameAccountPreview.h"
#include "entities/GameBeing.h"
#include "entities/LevelScriptEvents.h"
#include "entities/localplayer/GameAccountEngineHost.h"
#include "events/ARVEventManager.h"
#include "events/UILoginEvents.h"
#include "player/AARVGameInfo.h"
#include "platform/engine/UnCamera.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnSequence.h"
#include "world/LevelScripting.h"
#include "world/SeqActions.h"
#include "world/SeqEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace
{
    // Ticking does nothing here. The tests advance time themselves, through TickLevelSequences and
    // the time step passed to GetPlayerViewPoint.
    struct TestEngine final : UEngine
    {
        void Tick(float) override {}
    };

    // Builds on the manager fixture and adds what the character screens need: an engine with one
    // local player, the account host, the console event sink and the loaded map.
    class FrontEndMapTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            // The global points at a member of the fixture, so TearDown has to clear it before the
            // fixture goes.
            GEngine = &mEngine;
            mPlayer = ConstructObject<ULocalPlayer>();
            mPlayer->AddToRoot();
            mEngine.GamePlayers.push_back(mPlayer);
            // Gives the player its controller in the level; controller() reads it from
            // mPlayer->Actor.
            mPlayer->SpawnPlayActor(mLevel);
            // The sequence classes and the dummy's class must be known before the map is loaded,
            // since its actors and sequence objects are created by class name. The StaticClass
            // call below is made for this effect and its result is dropped.
            RegisterSequenceClasses();
            AARVSequenceTargetDummy::StaticClass();
            GameAccountHost::Install(&GameAccountEngineHost::Program());
            // Connects the account to the level: a console event fired by the account reaches the
            // map's sequence through this function.
            LevelScriptEvents::setConsoleEventSink(&FireConsoleEvents);
            // Kept because the base directory is global to the process and later tests expect the
            // old one.
            mPreviousBase = appBaseDir();
            appInitPaths(ARV_CONTENT_DIR, appUserDir());
            std::string error;
            // A fatal failure in SetUp keeps the test body from running, so the tests can take the
            // map as loaded.
            ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/CharacterSelect", error)) << error;
            mAccount.init(7, 0, 1);
        }
        void TearDown() override
        {
            // The end of the account is announced and delivered while the host, the sink and the
            // engine are still in place for whoever handles it.
            mAccount.emitDestroyed();
            ARVEventManager::GetInstance().BroadCastEvents();
            appInitPaths(mPreviousBase, appUserDir());
            LevelScriptEvents::setConsoleEventSink(nullptr);
            GameAccountHost::Install(nullptr);
            GEngine = nullptr;
            ManagerTest::TearDown();
        }

        APlayerController* controller() const { return mPlayer->Actor; }

        // Searches the level by object name and returns null if there is no match. The actor list
        // can have empty slots, hence the check before the name is read.
        AActor* actorNamed(const wchar_t* aName) const
        {
            for (AActor* actor : mLevel->GetActors())
                if (actor != nullptr && actor->GetName() == aName)
                    return actor;
            return nullptr;
        }

        TestEngine mEngine;
        ULocalPlayer* mPlayer = nullptr;
        std::string mPreviousBase;
        GameAccount mAccount;
    };
}

TEST_F(FrontEndMapTest, TheTaggedDummiesBecomeThePreviewBeingsOfTheirAlignments)
{
    // Keyed by tag, so the checks do not depend on the order in which the host lists the actors.
    std::map<std::string, std::int32_t> previews;
    for (const GameAccountHost::PreviewActor& actor : GameAccountHost::Get().getPreviewActors())
        previews[actor.mTag] = actor.mEntityId;
    ASSERT_EQ(previews.size(), 2u);
    ASSERT_TRUE(previews.contains("praxis") && previews.contains("aru"));

    // The account knows a side by number and the map by name; this table is the expected pairing.
    const std::pair<std::int32_t, const wchar_t*> alignments[] = {{1, L"Preview_Praxis"}, {2, L"Preview_ARU"}};
    for (const auto& [alignment, actorName] : alignments)
    {
        SCOPED_TRACE(alignment);
        GameBeing* being = mAccount.findPreviewBeing(alignment);
        ASSERT_NE(being, nullptr);
        EXPECT_GE(being->getEntityId(), 0x40000000) << "a client-only being";
        // The being takes the placed dummy itself as its pawn, so the actor seen on screen is the
        // one that the map positioned.
        EXPECT_EQ(being->getPawn(), actorNamed(actorName));
        EXPECT_TRUE(being->getPawn()->IsA(AARVSequenceTargetDummy::StaticClass()));
    }
    EXPECT_NE(mAccount.findPreviewBeing(1), mAccount.findPreviewBeing(2));
    // An alignment without a dummy in the map gives null, not one of the other two.
    EXPECT_EQ(mAccount.findPreviewBeing(3), nullptr);
}

TEST_F(FrontEndMapTest, AChangedChoiceReachesThePreviewsAppearance)
{
    GameBeing* being = mAccount.findPreviewBeing(1);
    ASSERT_NE(being, nullptr);
    // The preview gets the entity's id and not the pointer, so the being has to be found by id
    // when the appearance is applied.
    GameAccountPreview preview(being->getEntityId());
    const CreationLinearColor tint{0.5f, 0.4f, 0.3f, 1.0f};
    const std::wstring body = L"Characters.HumanMale.HumanMale";
    const std::set<std::wstring> headA = {L"Characters.HumanMale.HeadA", L"Characters.HumanMale.TorsoA"};
    // Differs from the first set in the head alone. The second call must replace the list: if it
    // added to it, HeadA would still be there.
    const std::set<std::wstring> headB = {L"Characters.HumanMale.HeadB", L"Characters.HumanMale.TorsoA"};
    preview.applyAppearance(body, headA, tint, tint, tint);
    EXPECT_EQ(being->getComponentList(), headA);
    preview.applyAppearance(body, headB, tint, tint, tint);
    EXPECT_EQ(being->getComponentList(), headB);
}

TEST_F(FrontEndMapTest, TheScreensConsoleEventsMoveTheViewToACameraWithItsPreviewInSight)
{
    ASSERT_NE(controller(), nullptr);
    // One console event with the camera it must lead to and the preview that camera must show.
    struct Case
    {
        const char* event;
        const wchar_t* camera;
        const wchar_t* preview;
        // Above the pawn's centre: what the camera frames (the body, the head).
        float height;
    };
    constexpr float Body = 0.0f;
    constexpr float Head = 70.0f;
    // The cases run in one world, and each starts from the view the one before left. Zooming out
    // is thus tested from the zoomed camera, and the later cases switch from one side to the
    // other.
    const Case cases[] = {
        {"gotoPraxis", L"Cam_Praxis", L"Preview_Praxis", Body},
        {"zoomInPraxis", L"Cam_PraxisZoom", L"Preview_Praxis", Head},
        {"zoomOutPraxis", L"Cam_Praxis", L"Preview_Praxis", Body},
        {"gotoARU", L"Cam_ARU", L"Preview_ARU", Body},
        {"zoomInARU", L"Cam_ARUZoom", L"Preview_ARU", Head},
        {"zoomOutARU", L"Cam_ARU", L"Preview_ARU", Body},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.event);
        mAccount.fireConsoleEvent(test.event);
        // Firing the event does not move the view by itself; the sequence carries it out when it
        // is ticked.
        TickLevelSequences(0.1f);
        AActor* camera = actorNamed(test.camera);
        ASSERT_NE(camera, nullptr);
        ASSERT_TRUE(camera->IsA(ACameraActor::StaticClass()));
        EXPECT_EQ(controller()->ViewTarget, camera);

        // Past the blend the view is the camera's, and what it frames of the
        // preview lies inside its field of view.
        FVector location;
        FRotator rotation;
        float fov = 0.0f;
        // The last argument is the time that passes for the blend. Five seconds is more than the
        // blends take, so the view has come to rest on the camera.
        controller()->GetPlayerViewPoint(location, rotation, fov, 5.0f);
        EXPECT_EQ(location, camera->Location);
        EXPECT_EQ(rotation, camera->Rotation);
        EXPECT_FLOAT_EQ(fov, static_cast<ACameraActor*>(camera)->FOVAngle);
        FVector forward, right, up;
        FSceneView::GetAxes(rotation, forward, right, up);
        // From the camera to the framed part of the preview, with the height added along z, the
        // engine's up axis.
        const FVector toPreview = actorNamed(test.preview)->Location + FVector(0, 0, test.height) - location;
        const float length = std::sqrt(toPreview.X * toPreview.X + toPreview.Y * toPreview.Y + toPreview.Z * toPreview.Z);
        const float cosine = (toPreview.X * forward.X + toPreview.Y * forward.Y + toPreview.Z * forward.Z) / length;
        // The cosine falls as the angle grows, so a larger cosine means closer to the view's
        // middle. With a field of view of 60 degrees the limit is cos(30), about 0.866. The field
        // is taken as a cone around the forward axis.
        EXPECT_GT(cosine, std::cos(fov * 0.5f * 3.14159265f / 180.0f));
    }
}

TEST_F(FrontEndMapTest, TheViewBlendsFromWhereItWasToTheNewCamera)
{
    ASSERT_NE(controller(), nullptr);
    mAccount.fireConsoleEvent("gotoPraxis");
    TickLevelSequences(0.1f);
    FVector from;
    FRotator rotation;
    float fov = 0.0f;
    // Lets the first blend run out, so that the starting point is a resting view and not one still
    // in motion.
    controller()->GetPlayerViewPoint(from, rotation, fov, 5.0f);

    float blendTime = 0.0f;
    // The duration is read from the map's own action, so retiming the blend in the map does not
    // break the test.
    for (USeqAct_SetCameraTarget* action : GetGameSequence(mLevel)->FindSeqObjects<USeqAct_SetCameraTarget>())
        if (action->GetName() == L"View_zoomInPraxis")
            blendTime = action->BlendTime;
    // Without a blend there would be no halfway point to check.
    ASSERT_GT(blendTime, 0.0f) << "the view moves in";
    mAccount.fireConsoleEvent("zoomInPraxis");
    TickLevelSequences(0.1f);
    const FVector to = actorNamed(L"Cam_PraxisZoom")->Location;
    FVector halfway;
    // Half the blend time passes in this call. The sequence tick before it starts the blend but
    // does not count towards it, or the view would already be past the middle.
    controller()->GetPlayerViewPoint(halfway, rotation, fov, blendTime * 0.5f);
    const FVector expected = from + (to - from) * 0.5f;
    EXPECT_NEAR(halfway.X, expected.X, 0.01f);
    EXPECT_NEAR(halfway.Z, expected.Z, 0.01f);
    FVector end;
    // The second half completes the blend, and the position must now equal the camera's exactly,
    // with no remainder from the interpolation.
    controller()->GetPlayerViewPoint(end, rotation, fov, blendTime * 0.5f);
    EXPECT_EQ(end, to);

    // The camera gone with its map: the player's own view again.
    mLevel->DestroyActor(actorNamed(L"Cam_PraxisZoom"));
    // The view target is dropped when the view is next asked for, so the call is needed before the
    // check.
    controller()->GetPlayerViewPoint(end, rotation, fov, 0.1f);
    EXPECT_EQ(controller()->ViewTarget, nullptr);
}

TEST_F(FrontEndMapTest, GotoLoginBringsTheSignInBack)
{
    std::vector<std::string> shown;
    // Collects the error texts through a pointer to the local vector, so the listener can be
    // handed to the event manager by address.
    struct Listener
    {
        std::vector<std::string>* mShown;
        void on(const Event_UI_LoginFailed* aEvent, void*) { mShown->push_back(aEvent->mErrorText); }
    } listener{&shown};
    ARVEventManager::GetInstance().Connect(&listener, &Listener::on);
    mAccount.fireConsoleEvent("gotoLogin");
    TickLevelSequences(0.1f);
    // The event waits in the queue until it is broadcast; before this call the list would still be
    // empty.
    ARVEventManager::GetInstance().BroadCastEvents();
    // The listener is a local, so it must be disconnected before the test returns and its address
    // goes stale.
    ARVEventManager::GetInstance().Disconnect(&listener, &Listener::on);
    // Comparing the whole list also shows that the sign-in is announced once and not repeated.
    EXPECT_EQ(shown, std::vector<std::string>{"Signed off. Sign in to play again."});
}

// The placed dummies were left out of a saved map with the entity actors.
TEST_F(FrontEndMapTest, SavedAgainTheMapKeepsItsDummiesAndCameras)
{
    // The level is written and parsed but not spawned again: what counts here is which actors and
    // values reach the text.
    const std::string saved = WriteMapText(ExportLevel(*mLevel, FVector()));
    FMapData data;
    std::string error;
    ASSERT_TRUE(ParseMapText(saved, "Saved.umap", data, error)) << error;
    std::map<FString, std::vector<std::pair<FString, FString>>> actors;
    for (const FMapActor& actor : data.Actors)
        actors[actor.Name] = actor.Properties;
    for (const wchar_t* name : {L"Preview_Praxis", L"Preview_ARU", L"Cam_Praxis", L"Cam_ARUZoom"})
        EXPECT_TRUE(actors.contains(name)) << appToUTF8(name);
    // Indexing creates an empty entry for a missing name, so the searches below would then fail as
    // expectations and not crash.
    const auto& praxis = actors[L"Preview_Praxis"];
    EXPECT_NE(std::find(praxis.begin(), praxis.end(), std::pair<FString, FString>{L"Tag", L"praxis"}), praxis.end());
    // A string property is written with its quotes, while the tag above is written bare.
    EXPECT_NE(std::find(praxis.begin(), praxis.end(), std::pair<FString, FString>{L"DummyName", L"\"Praxis\""}),
              praxis.end());
    const auto& camera = actors[L"Cam_Praxis"];
    // The whole number is written without decimals, and the comparison is on text, so "60.0" would
    // not match.
    EXPECT_NE(std::find(camera.begin(), camera.end(), std::pair<FString, FString>{L"FOVAngle", L"60"}), camera.end());
}
