/*
 * Checks animation trees written as text: parsing into a description, building live nodes and
 * controls from it, writing them back out, and running the result on a pawn's mesh. One sample
 * tree serves both the round trip and the pose test, while short texts with deliberate faults
 * check the error messages. A text goes through the parser first and the instantiation second, and
 * both report through the same error string. In the pose test, the mesh, animations and tree are
 * assigned before the tree is initialised, and only then is the pose updated.
 */
#include "WorldTestSupport.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAnimNodeEx.h"
#include "platform/engine/UnAnimTreeFile.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSkelControl.h"

namespace
{
    class AnimTreeFileTest : public WorldTest::WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldTest::WorldFixture::SetUp();
            // The sample texts refer to node and control classes by name, so the classes are
            // registered before a test builds a tree.
            appRegisterAnimClasses();
        }

        // Runs both stages and returns null if either fails, leaving the reason in aError. Class
        // and field faults are therefore tested through the same call as syntax faults. The fixed
        // name Body.animtree is what the expected messages begin with.
        UAnimTree* Make(const std::string& aText, std::string& aError)
        {
            FAnimTreeDesc desc;
            if (!appParseAnimTree(aText, "Body.animtree", desc, aError))
                return nullptr;
            return appInstantiateAnimTree(desc, nullptr, aError);
        }
    };

    // The three constraints pair with the three children in order: Idle from 0, Walk from 10, Run
    // from 300. Both blend times are 0, so a change of band is complete within one update.
    // WalkPlayer lists RunPlayer twice on purpose, so that the pose test can check that the repeat
    // is dropped.
    const char* const SpeedTree = R"(AnimTree 1
# idle below 10, walk below 300, run above
Node Root Engine.AnimTree
  Child Body Speed
Node Speed Engine.AnimNodeBlendBySpeed
  Constraints 0 10 300
  BlendUpTime 0
  BlendDownTime 0
  Child Idle IdlePlayer
  Child Walk WalkPlayer
  Child Run RunPlayer
Node IdlePlayer Engine.AnimNodeSequence
  AnimSeqName idle
  bPlaying true
  bLooping true
Node WalkPlayer Engine.AnimNodeSequence
  AnimSeqName walk
  bPlaying true
  bLooping true
  CompetingNodeNames RunPlayer RunPlayer
Node RunPlayer Engine.AnimNodeSequence
  AnimSeqName run
  bPlaying true
  bLooping true
Control ArmIK Engine.SkelControlLimb
  EffectorLocation 30 -25 110
  JointTargetLocation 0 -80 120
Bone Hand_R ArmIK
)";
}

TEST_F(AnimTreeFileTest, ATreeWrittenOutReadsBackToTheSameTreeAndText)
{
    std::string error;
    UAnimTree* tree = Make(SpeedTree, error);
    ASSERT_NE(tree, nullptr) << error;
    ASSERT_EQ(tree->Children.size(), 1u);
    // The downcasts here and below rely on the class that SpeedTree gives each name; changing a
    // class there means changing the cast too.
    auto* speed = static_cast<UAnimNodeBlendBySpeed*>(tree->FindAnimNode(L"Speed"));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->Constraints, (std::vector<float>{0.0f, 10.0f, 300.0f}));
    ASSERT_EQ(speed->Children.size(), 3u);
    EXPECT_EQ(speed->Children[1].Name, FName(L"Walk"));
    auto* walk = static_cast<UAnimNodeSequence*>(tree->FindAnimNode(L"WalkPlayer"));
    EXPECT_EQ(walk->AnimSeqName, FName(L"walk"));
    ASSERT_NE(tree->FindSkelControl(L"ArmIK"), nullptr);
    EXPECT_EQ(static_cast<USkelControlLimb*>(tree->FindSkelControl(L"ArmIK"))->EffectorLocation.Y, -25.0f);

    const std::string written = appWriteAnimTree(*tree);
    UAnimTree* again = Make(written, error);
    ASSERT_NE(again, nullptr) << error << "\n" << written;
    // Compares the second writing with the first, not with SpeedTree, so the sample's comment line
    // and layout do not have to survive. What must hold is that written text reads back and writes
    // out unchanged.
    EXPECT_EQ(appWriteAnimTree(*again), written);
}

// Each row must give no tree and exactly one message, made of file name, line and reason.
TEST_F(AnimTreeFileTest, ABadFileIsRefusedWithItsNameLineAndReason)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "Body.animtree:0: empty file (expected 'AnimTree 1')"},
        {"AnimTree 2\n", "Body.animtree:1: expected 'AnimTree 1' first"},
        {"AnimTree 1\n", "Body.animtree:1: no Node"},
        {"AnimTree 1\nNode Root Engine.AnimTree\n  Child A Missing\n", "Body.animtree:3: no Node 'Missing'"},
        {"AnimTree 1\nNode Root Engine.AnimTree\nNode Root Engine.AnimTree\n",
         "Body.animtree:3: Node 'Root' is defined twice"},
        {"AnimTree 1\nNode Root Engine.AnimTree\n  Child A B\nNode B Engine.AnimNodeBlendList\n  Child C Root\n",
         "Body.animtree:5: the root 'Root' cannot be a child"},
        {"AnimTree 1\nNode Root Engine.AnimTree\nNode A Engine.AnimNodeBlendList\n  Child X B\n"
         "Node B Engine.AnimNodeBlendList\n  Child Y A\n",
         "Body.animtree:3: node 'A' is on a cycle"},
        {"AnimTree 1\nNode Root Engine.AnimTree\n  Child A B\n  Child C B\nNode B Engine.AnimNodeSequence\n",
         "Body.animtree:4: node 'B' already has a parent (line 3)"},
        {"AnimTree 1\nNode Root Engine.AnimTree\nNode Lost Engine.AnimNodeSequence\n",
         "Body.animtree:3: node 'Lost' is not below the root"},
        {"AnimTree 1\n  Rate 2\n", "Body.animtree:2: 'Rate' outside a Node or Control"},
        {"AnimTree 1\nNode Root ../../etc\n", "Body.animtree:2: bad class '../../etc' (Package.Class)"},
        {"AnimTree 1\nNode Root Engine.NoSuchNode\n", "Body.animtree:2: unknown class 'Engine.NoSuchNode'"},
        {"AnimTree 1\nNode Root Engine.AnimNodeSequence\n", "Body.animtree:2: class 'Engine.AnimNodeSequence' is not a AnimTree"},
        {"AnimTree 1\nNode Root Engine.AnimTree\n  Child A P\nNode P Engine.AnimNodeSequence\n  Rate fast\n",
         "Body.animtree:5: Rate: 'fast' is not a number"},
        {"AnimTree 1\nNode Root Engine.AnimTree\n  Child A P\nNode P Engine.AnimNodeSequence\n  Colour red\n",
         "Body.animtree:5: 'Engine.AnimNodeSequence' has no field 'Colour'"},
        {"AnimTree 1\nNode Root Engine.AnimTree\n  Child A P\nNode P Engine.AnimNodeSequence\n  Child B None\n",
         "Body.animtree:5: 'Engine.AnimNodeSequence' takes no children"},
        {"AnimTree 1\nNode Root Engine.AnimTree\nBone Hand_R NoControl\n", "Body.animtree:3: no Control 'NoControl'"},
        {"AnimTree 1\nNode Root Engine.AnimTree\x01\n", "Body.animtree:2: control character in line"},
        // A name that is not UTF-8 read as one name and was written back as another.
        {"AnimTree 1\nNode Root Engine.AnimTree\n  Child A P\nNode P Engine.AnimNodeSequence\n  AnimSeqName id\xff" "le\n",
         "Body.animtree:5: AnimSeqName: 'id\xff" "le' is not UTF-8 text"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        std::string error;
        EXPECT_EQ(Make(test.text, error), nullptr);
        EXPECT_EQ(error, test.error);
    }
    std::string error;
    // The header adds 11 bytes to a filler that is already MaxBytes long, so the text is just over
    // the limit. The filler is one long comment line, which leaves the size as the only fault.
    EXPECT_EQ(Make("AnimTree 1\n" + std::string(FAnimTreeFileLimits::MaxBytes, '#'), error), nullptr);
    EXPECT_EQ(error, "Body.animtree:0: file larger than 262144 bytes");
}

TEST_F(AnimTreeFileTest, AFileWithTwoFaultsReportsTheFirstAndADescriptionWithoutNodesIsRefused)
{
    // The nodes are made in the order the pose ticks them, not the file's:
    // the fault reported is still the first in the file.
    const char* const fieldFirst = "AnimTree 1\nNode Root Engine.AnimTree\n  Child B Q\n  Child A P\n"
                                   "Node P Engine.AnimNodeSequence\n  Rate fast\nNode Q Engine.NoSuchNode\n";
    const char* const classFirst = "AnimTree 1\nNode Root Engine.AnimTree\n  Child B Q\n  Child A P\n"
                                   "Node P Engine.NoSuchNode\nNode Q Engine.AnimNodeSequence\n  Rate fast\n";
    std::string error;
    EXPECT_EQ(Make(fieldFirst, error), nullptr);
    EXPECT_EQ(error, "Body.animtree:6: Rate: 'fast' is not a number");
    EXPECT_EQ(Make(classFirst, error), nullptr);
    EXPECT_EQ(error, "Body.animtree:5: unknown class 'Engine.NoSuchNode'");

    // A description filled in by hand skips the parser, so this reaches the instantiation's own
    // check for nodes. Its message has no line number because there is no text to point to.
    FAnimTreeDesc empty;
    empty.FileName = "Empty.animtree";
    EXPECT_EQ(appInstantiateAnimTree(empty, nullptr, error), nullptr);
    EXPECT_EQ(error, "Empty.animtree: no Node");
}

TEST_F(AnimTreeFileTest, TheSpeedBandsPickTheirChildAtTheEdgesAndTheLimbReachesItsTarget)
{
    std::string error;
    auto* pawn = static_cast<APawn*>(mWorld->SpawnActor(APawn::StaticClass()));
    ASSERT_NE(pawn, nullptr);
    USkeletalMeshComponent& mesh = *pawn->Mesh;
    mesh.SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    mesh.AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
    UAnimTree* tree = Make(SpeedTree, error);
    ASSERT_NE(tree, nullptr) << error;
    mesh.Animations = tree;
    mesh.InitAnimTree();
    auto* speed = static_cast<UAnimNodeBlendBySpeed*>(tree->FindAnimNode(L"Speed"));
    // Each band includes its lower edge and excludes its upper one: 9.99 is still child 0 and 10
    // is already child 1. The last band has no upper end, so 900 stays with child 2.
    const struct
    {
        float speed;
        std::int32_t child;
    } bands[] = {{0.0f, 0}, {9.99f, 0}, {10.0f, 1}, {299.0f, 1}, {300.0f, 2}, {900.0f, 2}};
    for (const auto& band : bands)
    {
        SCOPED_TRACE(band.speed);
        pawn->Velocity = FVector(band.speed, 0.0f, 0.0f);
        mesh.UpdateSkelPose(0.05f);
        EXPECT_EQ(speed->ActiveChildIndex, band.child);
        // A full weight straight after one 0.05 second update shows that the zero blend times
        // switch at once.
        EXPECT_FLOAT_EQ(speed->Children[static_cast<std::size_t>(band.child)].Weight, 1.0f);
    }
    // The walk names the run twice: gathered once.
    auto* walk = static_cast<UAnimNodeSequence*>(tree->FindAnimNode(L"WalkPlayer"));
    EXPECT_EQ(walk->CompetingNodes.size(), 1u);

    // A target the arm reaches, bent: the hand's component-space origin lands on it.
    const std::int32_t hand = mesh.MatchRefBone(L"Hand_R");
    const std::int32_t shoulder = mesh.MatchRefBone(L"UpperArm_R");
    ASSERT_GE(hand, 0);
    ASSERT_GE(shoulder, 0);
    auto* limb = static_cast<USkelControlLimb*>(tree->FindSkelControl(L"ArmIK"));
    // With the control at strength 0, the pose is the animation's alone, which gives the positions
    // to measure from. The updates around the measurement advance by 0 seconds, so only the
    // control can move the arm between them.
    limb->SetSkelControlStrength(0.0f, 0.0f);
    mesh.UpdateSkelPose(0.0f);
    const FVector shoulderAt = mesh.SpaceBases[static_cast<std::size_t>(shoulder)].GetOrigin();
    const FVector handAt = mesh.SpaceBases[static_cast<std::size_t>(hand)].GetOrigin();
    // With d as the distance from shoulder to hand, the target is at most 0.7d + 10 from the
    // shoulder. That is less than d once d exceeds about 33.3, so the arm can reach it without
    // being straight.
    const FVector target = shoulderAt + (handAt - shoulderAt) * 0.7f + FVector(10.0f, 0.0f, 0.0f);
    limb->EffectorLocation = target;
    limb->JointTargetLocation = shoulderAt + FVector(-100.0f, 0.0f, -20.0f);
    limb->SetSkelControlStrength(1.0f, 0.0f);
    mesh.UpdateSkelPose(0.0f);
    EXPECT_NEAR((mesh.SpaceBases[static_cast<std::size_t>(hand)].GetOrigin() - target).Size(), 0.0f, 0.5f);
    // The shoulder stays where it was; the arm's lengths are kept.
    EXPECT_NEAR((mesh.SpaceBases[static_cast<std::size_t>(shoulder)].GetOrigin() - shoulderAt).Size(), 0.0f, 0.01f);
}
