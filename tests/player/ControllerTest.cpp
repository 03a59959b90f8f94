// The player controller's key actions: the click and drag rule of the two
// mouse buttons, the walk and crouch requests sent to the server, the
// backward check, the turn rate in the air, zoom, jumps and the frame's
// movement of the pawn.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "events/CommandEvents.h"
#include "entities/GameBeing.h"
#include "entities/GameEntity.h"
#include "events/ARVEventManager.h"
#include "events/InputEvents.h"
#include "net/events/NetworkEvents.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/AARVCamera_Player.h"
#include "player/AARVController_Player.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/ARVAnimNotify.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorldInfo.h"
#include "platform/engine/UnSceneView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    using EntityTest::EventRecorder;

    // The being that ControlledBeing() makes the local player's own.
    constexpr EntityID BeingId = 3001;
    // Any entity but the player's own; it is created in the world only where a test needs the
    // entity itself.
    constexpr EntityID OtherId = 3002;

    // The controller with the pick and the proxy's requests recorded.
    class ARecordingController : public AARVController_Player
    {
        // The three overrides below cut the controller off from the real pick and requests: the
        // test chooses the picked id, and the requests end in the two lists.
        DECLARE_CLASS(ARecordingController, AARVController_Player, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        std::int32_t PickEntityUnderMouse() override { return mUnderMouse; }
        // Records the id and does nothing else, so a test sees each call, also one with id 0.
        void SelectTarget(std::int32_t aEntityId) override { mTargets.push_back(aEntityId); }
        void Interact(std::int32_t aEntityId) override { mInteractions.push_back(aEntityId); }

        // The id the next pick returns; 0 stands for nothing under the mouse.
        std::int32_t mUnderMouse = 0;
        std::vector<std::int32_t> mTargets;
        std::vector<std::int32_t> mInteractions;
    };

    // The entity the local player controls, for the controller's look-ups.
    class ControlledServices final : public GameEntityServices
    {
    public:
        // Keeps a reference to the manager it wraps, which must therefore outlive this object.
        explicit ControlledServices(GameEntityServices& aManager) : mManager(aManager) {}
        // Returns 0, meaning no local being, until ControlledBeing() sets the id.
        std::int32_t getControlledEntityId() const override { return mControlled; }
        // Passed through, so that only the controlled id differs from the wrapped services.
        const WorldMovementConstants& getWorldConstants() const override { return mManager.getWorldConstants(); }

        GameEntityServices& mManager;
        std::int32_t mControlled = 0;
    };

    // Sends one key action E through the shared event manager. A false aReleased is a press or a
    // held repeat, a true one the release. The handlers scale some axes by aTime: a crouch of 0.5
    // gives -50 on aUp, a jump of 0.1 gives 10. The event is emitted immediately, so a test can
    // check the controller on the next line.
    template <class E>
    void Raise(bool aReleased, float aTime = 0.1f)
    {
        E event;
        event.setProperty("name", std::wstring(L"action"));
        event.setProperty("released", aReleased);
        event.setProperty("time", aTime);
        event.emitImmediate(ARVEventManager::GetInstance());
    }

    // Sends a relative move, not a position; the controller adds up the deltas itself while a
    // button is held.
    void MoveMouse(std::int32_t aX, std::int32_t aY)
    {
        Event_Input_MouseMove move;
        move.mDeltaX = aX;
        move.mDeltaY = aY;
        ARVEventManager::GetInstance().EmitImmediate(&move);
    }

    class ControllerTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            // The installed services are remembered before they are replaced, both to wrap them
            // and to put them back in TearDown.
            mPrevious = &GameEntityServices::Get();
            mServices = std::make_unique<ControlledServices>(*mPrevious);
            GameEntityServices::Install(mServices.get());
            // The controller is spawned after the swap, so its look-ups of the controlled id find
            // mServices from the start.
            mController = mLevel->SpawnActor<ARecordingController>();
            mController->PostBeginPlay();
            mCamera = mController->GetPlayerCamera();
        }
        void TearDown() override
        {
            // The event manager is shared by all tests, so a controller left connected would go on
            // receiving the events of the next one.
            mController->DisconnectEvents();
            // Put back while mServices still exists; it dies with the fixture, and the global
            // pointer must not be left on it.
            GameEntityServices::Install(mPrevious);
            ManagerTest::TearDown();
        }

        // The controlled being with a game pawn, standing, free to move.
        GameBeing& ControlledBeing()
        {
            // EXPECT and not ASSERT here: gtest's ASSERT macros return without a value, which a
            // function returning a reference cannot do.
            auto* being = dynamic_cast<GameBeing*>(enterAndCreate(BeingId, "ARVBeing"));
            EXPECT_NE(being, nullptr);
            auto* pawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, FVector(), FRotator(), nullptr, true);
            being->setPawn(pawn);
            // Standing takes both the walking physics and a base to stand on. The test of turning
            // in the air undoes both.
            pawn->Physics = PHYS_Walking;
            pawn->Base = mLevel->GetWorldInfo();
            pawn->PawnFlags |= PAWN_CanMove;
            mController->Possess(pawn);
            // From here on the key handlers find a local being. Tests raise a key before calling
            // this function to check the case without one.
            mServices->mControlled = BeingId;
            return *being;
        }

        // Not owned, only kept for TearDown.
        GameEntityServices* mPrevious = nullptr;
        std::unique_ptr<ControlledServices> mServices;
        ARecordingController* mController = nullptr;
        AARVCamera_Player* mCamera = nullptr;
    };
}

TEST_F(ControllerTest, AClickMayMoveFourPixelsPerAxisBeforeItIsADrag)
{
    ASSERT_NE(mCamera, nullptr);
    // No being is controlled in this test, so selecting works without one.
    mController->mUnderMouse = OtherId;
    struct Case
    {
        // The whole drag between press and release, in pixels, and whether the release still
        // counts as a click.
        std::int32_t mX;
        std::int32_t mY;
        bool mSelects;
    };
    // The limit holds for each axis alone: (4, -4) is a click although the two add up to 8, while
    // 5 on one axis is enough for a drag. Both signs are tried, since a check without the absolute
    // value would let -5 pass.
    const Case cases[] = {{0, 0, true}, {4, -4, true}, {-4, 4, true}, {5, 0, false}, {0, -5, false}, {3, 2, true}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.mX << "," << test.mY);
        // Emptied for each row, so that the size below counts this row's selections alone.
        mController->mTargets.clear();
        Raise<Event_Action_MouseClick>(false);
        EXPECT_FALSE(mCamera->bAutoFollow) << "no follow while a button is held";
        // Two moves per axis: the drag is summed since the press.
        MoveMouse(test.mX - test.mX / 2, 0);
        // A 5 is split into 3 and 2, each within the limit of 4, so only a running sum makes it a
        // drag.
        MoveMouse(test.mX / 2, 0);
        MoveMouse(0, test.mY);
        // The selection is decided at the release, when the whole drag is known.
        Raise<Event_Action_MouseClick>(true);
        EXPECT_TRUE(mCamera->bAutoFollow);
        EXPECT_EQ(mController->mTargets.size(), test.mSelects ? 1u : 0u);
    }
    EXPECT_FALSE(mController->bMouseLook) << "the click button is no mouse look";

    // Nothing under the mouse clears the target.
    mController->mUnderMouse = 0;
    mController->mTargets.clear();
    Raise<Event_Action_MouseClick>(false);
    Raise<Event_Action_MouseClick>(true);
    // SelectTarget is called with 0 and not skipped: a click on empty ground is a request to drop
    // the target.
    EXPECT_EQ(mController->mTargets, std::vector<std::int32_t>{0});

    // After the release the mouse no longer turns the camera.
    const std::int32_t yaw = mCamera->CameraRotation.Yaw;
    // 50 pixels are far beyond the click limit, so a camera still listening would show it.
    MoveMouse(50, 0);
    EXPECT_EQ(mCamera->CameraRotation.Yaw, yaw);
}

TEST_F(ControllerTest, MouseLookTurnsTheCameraAndAClickInteractsWithOthersOnly)
{
    ControlledBeing();
    // Rotation units per pixel: 7 pixels right give a yaw of 70, and -3 give a pitch of -30.
    mCamera->RotationRate = 10.0f;
    mCamera->CameraRotation = FRotator{0, 0, 0};
    Raise<Event_Action_MouseLook>(false);
    EXPECT_TRUE(mController->bMouseLook);
    MoveMouse(7, 0);
    MoveMouse(0, -3);
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 70);
    EXPECT_EQ(mCamera->CameraRotation.Pitch, -30);
    // The drag is kept in plain pixels, not multiplied by the rotation rate.
    EXPECT_EQ(mController->MouseDragX, 7);
    EXPECT_EQ(mController->MouseDragY, -3);
    // Something to interact with lies under the mouse, so the drag of 7, above the limit of 4, is
    // the only thing that holds the interaction back.
    mController->mUnderMouse = OtherId;
    Raise<Event_Action_MouseLook>(true);
    EXPECT_FALSE(mController->bMouseLook);
    EXPECT_TRUE(mController->mInteractions.empty()) << "a 7-pixel drag is no click";

    // A press without a move. It must start the drag again from zero, or the 7 pixels of the last
    // one would still rule out a click.
    Raise<Event_Action_MouseLook>(false);
    Raise<Event_Action_MouseLook>(true);
    EXPECT_EQ(mController->mInteractions, std::vector<std::int32_t>{OtherId});
    // The pick now returns the controlled id itself, which the release has to filter out.
    mController->mUnderMouse = BeingId;
    Raise<Event_Action_MouseLook>(false);
    Raise<Event_Action_MouseLook>(true);
    EXPECT_EQ(mController->mInteractions.size(), 1u) << "never with the own pawn";
    // This button interacts and does not select, whatever was under the mouse in the clicks above.
    EXPECT_TRUE(mController->mTargets.empty());
}

TEST_F(ControllerTest, WalkTogglesTheFlagAndSendsTheMovementType)
{
    const EventRecorder<Event_NetOut_SetMovementType, int> sent([](const Event_NetOut_SetMovementType& aEvent) {
        // 255 is neither of the two expected types, so an event without the property would show up
        // in the records.
        std::uint8_t type = 255;
        aEvent.getProperty("aMovementType", type);
        return static_cast<int>(type);
    });
    Raise<Event_Action_Walk>(false);
    // Delivered before the check, so an event still waiting in a queue could not pass for one that
    // was not sent.
    Deliver();
    EXPECT_TRUE(sent.mRecords.empty()) << "no local being: nothing sent";

    GameBeing& being = ControlledBeing();
    Raise<Event_Action_Walk>(false);
    Deliver();
    EXPECT_TRUE(being.isWalking());
    Raise<Event_Action_Walk>(false);
    Deliver();
    EXPECT_FALSE(being.isWalking());
    // Turning walking on sends 0 and turning it off sends 1. The first key press, made without a
    // being, left no record.
    EXPECT_EQ(sent.mRecords, (std::vector<int>{0, 1}));
}

TEST_F(ControllerTest, CrouchSendsTheToggleAndLowersTheUpAxis)
{
    // The event's content does not matter here; each one is recorded as a 1 and only counted.
    const EventRecorder<Event_NetOut_toggleCrouch, int> sent([](const Event_NetOut_toggleCrouch&) { return 1; });
    Raise<Event_Action_Crouch>(false, 0.5f);
    Deliver();
    EXPECT_TRUE(sent.mRecords.empty());
    // The axis is fed even without a local being; only the request to the server needs one. It
    // falls by 100 times the held time: 0.5 gives -50.
    EXPECT_FLOAT_EQ(mController->PlayerInput->aUp, -50.0f);

    GameBeing& being = ControlledBeing();
    Raise<Event_Action_Crouch>(false, 0.5f);
    Deliver();
    EXPECT_EQ(sent.mRecords.size(), 1u);
    // The key sends the request and leaves the being's own state alone.
    EXPECT_FALSE(being.isCrouching()) << "outside the play-in-editor world the server decides";
}

TEST_F(ControllerTest, MovementKeysFeedTheAxesAndTheBackwardFlag)
{
    GameBeing& being = ControlledBeing();
    // No Tick runs in this test, so nothing uses up the axes between the key events.
    Raise<Event_Action_MoveBack>(false);
    EXPECT_EQ(mController->PlayerInput->aBaseY, -1.0f);
    EXPECT_TRUE(being.isMovingBackwards());
    Raise<Event_Action_MoveForward>(false);
    Raise<Event_Action_StepRight>(false);
    // The forward key has taken back the flag that the backward key set.
    EXPECT_FALSE(being.isMovingBackwards());
    EXPECT_EQ(mController->PlayerInput->aStrafe, 1.0f);

    Raise<Event_Action_TurnRight>(false, 0.5f);
    // The turn is 20000 times the held time, so 0.5 gives 10000.
    EXPECT_FLOAT_EQ(mController->PlayerInput->aTurn, 10000.0f);
    // Both signs of standing are removed, the physics and the base, to put the pawn in the air.
    being.getPawn()->Physics = PHYS_Falling;
    being.getPawn()->Base = nullptr;
    Raise<Event_Action_TurnLeft>(false, 0.5f);
    // The axis still holds the right turn from the ground; a left turn that got through would have
    // changed it.
    EXPECT_FLOAT_EQ(mController->PlayerInput->aTurn, 10000.0f) << "no turning in the air";
    Raise<Event_Action_MoveForward>(false);
    EXPECT_EQ(mController->PlayerInput->aBaseY, 1.0f) << "moving still works";
}

TEST_F(ControllerTest, ZoomActionsStepTheCamera)
{
    // Out adds one step and in takes one away: 300 + 50 = 350, then 350 - 2 * 50 = 250.
    mCamera->DesiredDistance = 300.0f;
    mCamera->DistanceStep = 50.0f;
    Raise<Event_Action_ZoomOut>(false);
    EXPECT_EQ(mCamera->DesiredDistance, 350.0f);
    Raise<Event_Action_ZoomIn>(false);
    Raise<Event_Action_ZoomIn>(false);
    EXPECT_EQ(mCamera->DesiredDistance, 250.0f);
}

TEST_F(ControllerTest, JumpHeldDoesNotRestartAndFlyingKeepsLifting)
{
    GameBeing& being = ControlledBeing();
    APawn* pawn = being.getPawn();
    Raise<Event_Action_Jump>(false, 0.1f);
    EXPECT_TRUE(mController->bJumpHeld);
    EXPECT_TRUE(mController->bPressedJump);
    // The lift is 100 times the held time: 0.1 gives 10.
    EXPECT_FLOAT_EQ(mController->PlayerInput->aUp, 10.0f);
    Raise<Event_Action_Jump>(false, 0.1f);
    EXPECT_FLOAT_EQ(mController->PlayerInput->aUp, 10.0f) << "held: no new jump";
    // The release ends the hold and lifts nothing: its 0.2 would have added 20 and broken the sum
    // of 30 below.
    Raise<Event_Action_Jump>(true, 0.2f);
    EXPECT_FALSE(mController->bJumpHeld);

    pawn->Physics = PHYS_Flying;
    // The first event is a new press and the second a held one. Both add 10 to the 10 left from
    // the ground jump.
    Raise<Event_Action_Jump>(false, 0.1f);
    Raise<Event_Action_Jump>(false, 0.1f);
    EXPECT_FLOAT_EQ(mController->PlayerInput->aUp, 30.0f) << "flying: every held event lifts";

    pawn->bJumpCapable = false;
    // The flying presses were not released, so the flag is cleared by hand; otherwise the check
    // below could not tell whether the key was ignored.
    mController->bJumpHeld = false;
    Raise<Event_Action_Jump>(false, 0.1f);
    EXPECT_FALSE(mController->bJumpHeld) << "a pawn that cannot jump ignores the key";
}

TEST_F(ControllerTest, AJumpAnimationPlaysFirstAndItsNotifyMakesTheJump)
{
    GameBeing& being = ControlledBeing();
    auto* pawn = AARVGamePawn::Cast(being.getPawn());
    ASSERT_NE(pawn, nullptr);
    if (pawn->Mesh == nullptr)
    {
        // The component is built by hand and not attached, so its owner is set by hand too.
        pawn->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), pawn);
        pawn->Mesh->Owner = pawn;
    }
    // A mesh without bones: only the tree's time matters here.
    pawn->Mesh->SkeletalMesh = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), pawn->Mesh);
    auto* set = ConstructObject<UAnimSet>(UAnimSet::StaticClass(), pawn->Mesh);
    auto* jump = ConstructObject<UAnimSequence>(UAnimSequence::StaticClass(), set);
    jump->SequenceName = FName(L"jump");
    jump->SequenceLength = 0.5f;
    // A notify of another kind in the middle of the sequence. It is there to show that the list is
    // replaced by the jump notify and not just extended.
    jump->Notifies.push_back({0.2f, ConstructObject<UAnimNotify>(), NAME_None});
    set->Sequences = {jump};
    pawn->Mesh->AnimSets = {set};
    auto* root = ConstructObject<UAnimTree>(UAnimTree::StaticClass(), pawn->Mesh);
    auto* node = ConstructObject<UAnimNodeSequence>(UAnimNodeSequence::StaticClass(), root);
    node->AnimSeqName = FName(L"jump");
    // A tree with a single child at full weight, so the sequence's time moves with the tree.
    root->Children = {{FName(L"Child"), node, 1.0f}};
    pawn->Mesh->Animations = root;
    pawn->Mesh->InitAnimTree();
    // The body set names its take-off nodes by NodeName, so the name must be set before
    // CollectAnimNodes() looks for it.
    node->NodeName = FName(L"TakeOff");
    auto* body = ConstructObject<UBodySet>(UBodySet::StaticClass());
    body->JumpSequenceNodeNames = {FName(L"TakeOff")};
    pawn->BodySet = body;
    pawn->CollectAnimNodes();
    // The loop below changes this very node, so it has to be the one the pawn found.
    ASSERT_EQ(pawn->JumpSequenceNodes, std::vector<UAnimNodeSequence*>{node});

    // One state of pawn and node, then what the key must do: start the animation, jump at once, or
    // neither.
    struct Case
    {
        const char* name;
        EPhysics physics;
        bool looping;
        bool animation;
        bool played;
        bool jumpsAtOnce;
    };
    // Only a walking pawn with a non-looping sequence plays the take-off and leaves the jump to
    // its notify. In the air and with a looping node the key neither plays nor jumps. Without a
    // sequence there is nothing to wait for, so the jump comes at once.
    for (const Case& c : {Case{"walking", PHYS_Walking, false, true, true, false},
                          Case{"falling", PHYS_Falling, false, true, false, false},
                          Case{"looping", PHYS_Walking, true, true, false, false},
                          Case{"no animation", PHYS_Walking, false, false, false, true}})
    {
        SCOPED_TRACE(c.name);
        pawn->Physics = c.physics;
        node->bLooping = c.looping;
        // One pawn, node and controller serve all rows, so whatever the last row left behind is
        // reset here, also the held key of a row that ended without a release.
        node->bPlaying = false;
        node->CurrentTime = 0.0f;
        node->AnimSeq = c.animation ? jump : nullptr;
        mController->bPressedJump = false;
        mController->bJumpHeld = false;
        mController->PlayerInput->aUp = 0.0f;
        Raise<Event_Action_Jump>(false, 0.1f);
        // The key counts as held in every row, even where no jump follows.
        EXPECT_TRUE(mController->bJumpHeld);
        EXPECT_EQ(mController->bPressedJump, c.jumpsAtOnce);
        EXPECT_EQ(node->bPlaying, c.played);
        // The remaining checks follow the animation, so rows that did not start it end here.
        if (!c.played)
            continue;
        // The notify list is the one jump notify at the sequence's end.
        ASSERT_EQ(jump->Notifies.size(), 1u);
        EXPECT_FLOAT_EQ(jump->Notifies[0].Time, 0.5f);
        EXPECT_TRUE(jump->Notifies[0].Notify->IsA(UARVAnimNotify_JumpEvent::StaticClass()));
        // Two steps of 0.3 s around the end at 0.5 s: after the first the sequence stands at 0.3
        // and has not reached the notify, the second passes it.
        pawn->Mesh->UpdateSkelPose(0.3f);
        EXPECT_FALSE(mController->bPressedJump) << "before the end of the animation";
        pawn->Mesh->UpdateSkelPose(0.3f);
        EXPECT_TRUE(mController->bPressedJump) << "the notify jumped";
        Raise<Event_Action_Jump>(true, 0.1f);
    }
}

// Regression: a take-off sharing the air's "jump" sequence made the pawn jump again once it landed.
TEST_F(ControllerTest, TheSampleBodyJumpsAtTheEndOfItsTakeOff)
{
    // The content root is global; it is set for the loading below and cleared once the appearance
    // has been applied.
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    RegisterARVAnimClasses();
    GameBeing& being = ControlledBeing();
    auto* pawn = AARVGamePawn::Cast(being.getPawn());
    ASSERT_NE(pawn, nullptr);
    if (pawn->Mesh == nullptr)
    {
        pawn->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), pawn);
        pawn->Mesh->Owner = pawn;
    }
    // The mesh comes before the body set and the appearance, which is applied to this mesh.
    pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    std::wstring error;
    UBodySet* body = appLoadBodySet(L"Characters.HumanMale.HumanMale", error);
    ASSERT_NE(body, nullptr);
    pawn->SetBodySet(body, {});
    CompositedAppearanceProxy(EntityAppearanceLog::create(0)).applyToPawn(*pawn, &being, pawn->Mesh->SkeletalMesh);
    FObjectPath::SetContentRoot({});
    // Exactly one take-off node, so the length read next is that of the animation the key starts.
    ASSERT_EQ(pawn->JumpSequenceNodes.size(), 1u);
    const float takeOff = pawn->JumpSequenceNodes[0]->GetAnimLength();
    ASSERT_GT(takeOff, 0.0f);

    Raise<Event_Action_Jump>(false, 0.1f);
    // The key alone does not jump; the take-off has only begun.
    EXPECT_FALSE(mController->bPressedJump);
    // Standing on the ground, the tree still plays the take-off through.
    for (float played = 0.0f; played < takeOff + 0.1f && !mController->bPressedJump; played += 0.05f)
        pawn->Mesh->UpdateSkelPose(0.05f);
    // The loop stops at the jump or 0.1 s after the take-off's length, so a notify that does not
    // fire fails here and does not hang the test.
    EXPECT_TRUE(mController->bPressedJump);
    EXPECT_LT(takeOff, 0.5f) << "the jump follows the key closely";

    // The air's own jump animation and the landing jump no more.
    mController->bPressedJump = false;
    // The key is up and the flag was cleared by hand, so a jump from here on could only come from
    // an animation.
    Raise<Event_Action_Jump>(true, 0.1f);
    pawn->Physics = PHYS_Falling;
    // Moving upwards, as just after a jump.
    pawn->Velocity = FVector(0.0f, 0.0f, 300.0f);
    // 30 frames of 0.05 s are 1.5 s, three times the longest take-off accepted above.
    for (int frame = 0; frame < 30; ++frame)
        pawn->Mesh->UpdateSkelPose(0.05f);
    pawn->Physics = PHYS_Walking;
    pawn->Velocity = FVector();
    // The same time again on the ground, so the landing and the return to standing are covered
    // too.
    for (int frame = 0; frame < 30; ++frame)
        pawn->Mesh->UpdateSkelPose(0.05f);
    EXPECT_FALSE(mController->bPressedJump);
}

TEST_F(ControllerTest, TheTickTurnsThePawnAndMouseLookTurnsItWithTheCamera)
{
    GameBeing& being = ControlledBeing();
    APawn* pawn = being.getPawn();
    pawn->AccelRate = 600.0f;
    Raise<Event_Action_MoveForward>(false);
    // 0.8192 * 20000 = 16384 rotation units, a quarter of the 65536 in a full turn.
    Raise<Event_Action_TurnRight>(false, 0.8192f);
    mController->Tick(0.1f);
    EXPECT_EQ(pawn->Rotation.Yaw, 16384) << "a quarter turn";
    // The turn is applied before the acceleration is worked out: a quarter turn leads from +X to
    // +Y, so the full rate of 600 lies on Y in the same tick.
    EXPECT_NEAR(pawn->Acceleration.Y, 600.0f, 0.01f) << "forward along the new facing";
    EXPECT_EQ(mController->PlayerInput->aBaseY, 0.0f) << "the axes are used once";

    // 50 pixels to the left at this rate change the yaw by -5000 units.
    mCamera->RotationRate = 100.0f;
    Raise<Event_Action_MouseLook>(false);
    MoveMouse(-50, 0);
    mController->Tick(0.1f);
    // Wrapping the yaw once more changes nothing, so the camera already stores it wrapped. The
    // pawn can then be compared with it directly.
    EXPECT_EQ(mCamera->CameraRotation.Yaw, AARVCamera_Player::WrapYaw(mCamera->CameraRotation.Yaw));
    EXPECT_EQ(pawn->Rotation.Yaw, mCamera->CameraRotation.Yaw) << "the character turns with the camera";
    Raise<Event_Action_MouseLook>(true);
}

TEST_F(ControllerTest, TheFiveDebugNativesChangeNothing)
{
    const FVector location = mController->Location;
    // Called without a pawn or a local being; the calls must simply return.
    mController->Fly();
    mController->Walk();
    mController->Ghost();
    mController->SloMo(0.5f);
    mController->SetSpeed(3.0f);
    EXPECT_EQ(mController->Location, location);
    EXPECT_FALSE(mController->bMouseLook);
}

TEST_F(ControllerTest, TheHoverFollowsTheMouseAndEndsOverTheInterface)
{
    GameBeing& being = ControlledBeing();
    auto* other = dynamic_cast<GameEntity*>(enterAndCreate(OtherId, "ARVBeing"));
    ASSERT_NE(other, nullptr);
    // The first argument tells whether the mouse is over the interface, the second is the entity
    // picked in the world.
    mController->UpdateHover(false, OtherId);
    EXPECT_EQ(mController->HoveredEntityId, OtherId);
    EXPECT_TRUE(other->isInteractionCursorShown());
    // The player's own being can be hovered, although a click does not interact with it. Only one
    // entity shows the cursor at a time.
    mController->UpdateHover(false, BeingId);
    EXPECT_FALSE(other->isInteractionCursorShown()) << "the old hover ends";
    EXPECT_TRUE(being.isInteractionCursorShown());
    // The pick still names an entity, but the interface comes first and the id is ignored.
    mController->UpdateHover(true, OtherId);
    EXPECT_EQ(mController->HoveredEntityId, 0) << "over a window nothing in the world is hovered";
    EXPECT_FALSE(being.isInteractionCursorShown());
    EXPECT_FALSE(other->isInteractionCursorShown());
}

// A plain TEST: MouseRay is static and works from the view alone, so no world or controller is
// needed.
TEST(MouseRay, ThePixelsRayLeavesTheEyeThroughTheView)
{
    FSceneViewInit view;
    view.ViewLocation = FVector(10.0f, 20.0f, 30.0f);
    // The angle spans the width. Half of it is 45 degrees with a tangent of 1; the vertical
    // tangent follows from the aspect, 600 / 800 = 0.75.
    view.FOV = 90.0f;
    view.SizeX = 800;
    view.SizeY = 600;
    FVector origin;
    FVector direction;
    AARVController_Player::MouseRay(view, 400.0f, 300.0f, origin, direction);
    EXPECT_EQ(origin, view.ViewLocation);
    EXPECT_NEAR(direction.X, 1.0f, 1e-5f) << "the centre looks straight ahead";
    // The right edge at a 90-degree view: 45 degrees to the right.
    AARVController_Player::MouseRay(view, 800.0f, 300.0f, origin, direction);
    // Straight ahead and right in equal parts, (1, 1, 0), scaled to length 1: both components are
    // the root of one half.
    EXPECT_NEAR(direction.X, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(direction.Y, std::sqrt(0.5f), 1e-5f);
    // The top edge looks up by the vertical half-angle (tan = 0.75).
    AARVController_Player::MouseRay(view, 400.0f, 0.0f, origin, direction);
    // The ratio is compared because the direction has length 1: (1, 0, 0.75) becomes (0.8, 0,
    // 0.6), and only the quotient is still 0.75. Pixel row 0 is the top, so Z is positive.
    EXPECT_NEAR(direction.Z / direction.X, 0.75f, 1e-5f);
    // A quarter turn of yaw, which moves straight ahead from +X to +Y.
    view.ViewRotation = FRotator{0, 16384, 0};
    AARVController_Player::MouseRay(view, 400.0f, 300.0f, origin, direction);
    EXPECT_NEAR(direction.Y, 1.0f, 1e-5f) << "turned with the view";
}
