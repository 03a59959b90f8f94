// The animation nodes that follow the being rather than the pawn: standing
// or crouched, the one-shot transitions between them, the cover height, and
// the sample body lying down at 0 health.
#include "ManagerTestSupport.h"

#include "entities/GameBeing.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/ARVAnim_Posture.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimTreeFile.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
    // Puts a being and its pawn in an editor world, hangs an animation tree on the pawn's mesh,
    // and steps that tree by hand with UpdateSkelPose. A test changes the being, through its
    // crouch flag or a health message, then updates the pose and reads which child a node has
    // picked. The second fixture keeps the same setup but supplies another tree through
    // treeText(), and judges the result by bone heights instead of node state.
    constexpr EntityID BeingId = 3101;

    class AnimPostureTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            // Has to come before the mesh and animation set are loaded below, as both are named by
            // object path.
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            RegisterARVAnimClasses();
            GIsPlayInEditorWorld = true;
            mBeing = dynamic_cast<GameBeing*>(enterAndCreate(BeingId, "ARVBeing"));
            ASSERT_NE(mBeing, nullptr);
            mPawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, FVector(), FRotator(), nullptr, true);
            auto* mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), mPawn);
            mPawn->AttachComponent(mesh);
            mPawn->Mesh = mesh;
            mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
            mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
            mBeing->setPawn(mPawn);
            FAnimTreeDesc desc;
            std::string error;
            // Parsing yields a description and instantiating turns it into nodes for this mesh.
            // Either step can fail, and the message in error is then printed with the assertion.
            ASSERT_TRUE(appParseAnimTree(treeText(), "Posture.animtree", desc, error)) << error;
            UAnimTree* tree = appInstantiateAnimTree(desc, mesh, error);
            ASSERT_NE(tree, nullptr) << error;
            mesh->Animations = tree;
            mesh->InitAnimTree();
        }

        // SetUp() calls this. GoogleTest runs SetUp() after the constructor has finished, so an
        // override in a derived fixture is already in effect.
        virtual std::string treeText() const
        {
            // BlendTimes follows the order of the children: 0.3 for Steady, 0.1 for Down, 0.2 for
            // Up. The 0 after Transition and Cover does not stop them from updating, since the
            // tests see both change their active child.
            return "AnimTree 1\n"
                   "Node Root Engine.AnimTree\n  Child A Posture\n  Child B Transition 0\n"
                   "  Child C Cover 0\n"
                   "Node Posture ARVGame.ARVAnim_BlendByPosture\n  Child S S\n  Child C C\n"
                   "Node S Engine.AnimNodeSequence\nNode C Engine.AnimNodeSequence\n"
                   "Node Transition ARVGame.ARVAnim_TransitionByPosture\n"
                   "  BlendTimes 0.3 0.1 0.2\n"
                   "  Child Steady Steady\n  Child Down Down\n  Child Up Up\n"
                   "Node Steady Engine.AnimNodeSequence\n"
                   "Node Down Engine.AnimNodeSequence\n  AnimSeqName jump\n"
                   "Node Up Engine.AnimNodeSequence\n  AnimSeqName attack\n"
                   "Node Cover ARVGame.ARVAnim_BlendByCover\n  Child None N\n  Child Low L\n"
                   "Node N Engine.AnimNodeSequence\nNode L Engine.AnimNodeSequence\n";
        }

        // The editor flag and the content root are global and would carry over into the next test.
        // GoogleTest calls this even when an assertion ended SetUp() early.
        void TearDown() override
        {
            GIsPlayInEditorWorld = false;
            FObjectPath::SetContentRoot({});
            ManagerTest::TearDown();
        }

        // The cast is unchecked, so T must match the class the tree text gives that node. An
        // unknown name comes back as null, which is why callers assert first.
        template <class T>
        T* Node(const wchar_t* aName) const
        {
            return static_cast<T*>(mPawn->Mesh->Animations->FindAnimNode(aName));
        }

        GameBeing* mBeing = nullptr;
        AARVGamePawn* mPawn = nullptr;
    };
}

TEST_F(AnimPostureTest, CrouchingPlaysItsTransitionAtOnceAndStandingUpCutsItShort)
{
    auto* posture = Node<UARVAnim_BlendByPosture>(L"Posture");
    auto* transition = Node<UARVAnim_TransitionByPosture>(L"Transition");
    ASSERT_NE(posture, nullptr);
    ASSERT_NE(transition, nullptr);
    // Settles the nodes on standing, so that crouching afterwards counts as a change.
    mPawn->Mesh->UpdateSkelPose(0.1f);
    EXPECT_EQ(posture->ActiveChildIndex, 0);
    EXPECT_EQ(transition->ActiveChildIndex, 0);

    mBeing->setCrouchingForEditor(true);
    mPawn->Mesh->UpdateSkelPose(0.05f);
    EXPECT_EQ(posture->ActiveChildIndex, 1);
    EXPECT_EQ(transition->ActiveChildIndex, 1);
    EXPECT_TRUE(transition->bTransitionPlaying);
    // With its own blend time of 0.1, the child would be only half blended in after this 0.05
    // frame.
    EXPECT_EQ(transition->Children[1].Weight, 1.0f) << "the first transition cuts in at once";

    // Standing up while it plays: the other transition, with its blend time.
    mBeing->setCrouchingForEditor(false);
    mPawn->Mesh->UpdateSkelPose(0.05f);
    EXPECT_EQ(transition->ActiveChildIndex, 2);
    // Child 2 starts with 0.2 to blend, and the one frame since has used 0.05 of it.
    EXPECT_FLOAT_EQ(transition->BlendTimeToGo, 0.2f - 0.05f);

    // When it ends the steady branch comes back with its own blend time.
    for (int frame = 0; frame < 40; ++frame)
        mPawn->Mesh->UpdateSkelPose(0.05f);
    // The 40 frames add up to 2 seconds, enough for the one-shot and the 0.3 blend back.
    EXPECT_FALSE(transition->bTransitionPlaying);
    EXPECT_EQ(transition->ActiveChildIndex, 0);
    EXPECT_EQ(posture->ActiveChildIndex, 0);
}

TEST_F(AnimPostureTest, ABeingAtNoCoverTakesTheFirstChild)
{
    auto* cover = Node<UARVAnim_BlendByCover>(L"Cover");
    ASSERT_NE(cover, nullptr);
    // Starts on the low cover child, so that ending on 0 proves the node chose it and did not
    // merely keep its initial value.
    cover->SetActiveChild(1, 0.0f);
    mPawn->Mesh->UpdateSkelPose(0.1f);
    EXPECT_EQ(cover->ActiveChildIndex, 0);
}

namespace
{
    // The sample body's own tree: its animation controller plays the death.
    class FallenPoseTest : public AnimPostureTest
    {
    protected:
        std::string treeText() const override
        {
            std::ifstream file(ARV_CONTENT_DIR "/Characters/HumanMale/Body.animtree");
            std::ostringstream text;
            text << file.rdbuf();
            return text.str();
        }

        // Sends current health out of a maximum of 100. Deliver() has to follow the call, because
        // tests read the pawn straight afterwards.
        void health(std::int32_t aCurrent)
        {
            callMethod(BeingId, "ARVBeing", "onStatUpdate", EntityTest::StatUpdate(GameBeing::StatHealth, aCurrent, 100));
            Deliver();
        }

        // The pelvis's height above the pawn's feet after a second of animation.
        float pelvisAfterASecond()
        {
            for (int frame = 0; frame < 20; ++frame)
                mPawn->Mesh->UpdateSkelPose(0.05f);
            // Subtracting the root bone makes the height independent of where the pawn stands.
            return mPawn->Mesh->GetBoneLocation(FName(L"Pelvis")).Z - mPawn->Mesh->GetBoneLocation(FName(L"Root")).Z;
        }
    };
}

// Regression: the fallen Training Drone stood on at 0 health.
TEST_F(FallenPoseTest, AtNoHealthTheBeingLiesDownAndHealedItStandsAgain)
{
    health(80);
    // Kept as the reference for the healed pose at the end.
    const float standing = pelvisAfterASecond();
    EXPECT_GT(standing, 80.0f) << "the pelvis at hip height";
    EXPECT_FALSE(mPawn->IsFallen());

    health(0);
    EXPECT_TRUE(mPawn->IsFallen());
    const float lying = pelvisAfterASecond();
    EXPECT_LT(lying, 30.0f) << "on the ground";
    EXPECT_NEAR(pelvisAfterASecond(), lying, 1.0f) << "the pose is held";
    // Repeats the same value: the fall must come from reaching 0, not from each update that
    // reports it.
    health(0);
    EXPECT_NEAR(pelvisAfterASecond(), lying, 1.0f) << "a second update does not start the fall again";

    health(40);
    EXPECT_FALSE(mPawn->IsFallen());
    // Health is 40 here and was 80 for the reference, so the stance must not depend on how much
    // health is left.
    EXPECT_NEAR(pelvisAfterASecond(), standing, 5.0f);
}
