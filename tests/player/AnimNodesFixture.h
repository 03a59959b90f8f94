// The animation nodes' tests' fixture: a game pawn on the sample body with
// sequences of chosen priorities, and the tree it is given to play.
#pragma once

#include "EntityTestSupport.h"
#include "events/ARVEventManager.h"
#include "events/EventFamily.h"
#include "events/EventTypeRegistry.h"
#include "events/GameEntitySubject.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/BodySet.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimNotify.h"
#include "player/ARVAnimClasses.h"
#include "player/ARVAnimController.h"
#include "player/ARVAnim_Aim.h"
#include "player/ARVAnim_BlendByPhysics.h"
#include "player/ARVAnim_BonePose.h"
#include "player/ARVAnim_BlendByDirection.h"
#include "player/ARVAnim_Choosers.h"
#include "player/ARVAnim_Posture.h"
#include "player/ARVAnim_SequenceListPlayer.h"
#include "player/ARVAnim_TurnInPlace.h"
#include "player/ARVSkelControlLimb.h"
#include "player/ARVSkelControlWeaponRecoil.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimTreeFile.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnNatives.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSkelControl.h"
#include "platform/engine/UnWorld.h"
#include <gtest/gtest.h>
#include <cmath>
#include <sstream>

namespace AnimNodesTesting
{
    // SetUp leaves a pawn with mesh, sequences and no tree of the test's choosing; a test calls
    // UseTree before Node, Tree or Tick, which work on the mesh's current tree.
    class AnimNodesTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            // The base class comes first because the pawn is spawned into its world.
            WorldTest::SetUp();
            // The root has to be known before the skeletal mesh below is loaded by its object
            // path.
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            RegisterARVAnimClasses();
            mPawn = mWorld->SpawnActor<AARVGamePawn>();
            // A fatal failure in SetUp keeps gtest from running the test body, so the tests use
            // mPawn and its mesh without checking them.
            ASSERT_NE(mPawn, nullptr);
            mPawn->Location = FVector();
            mPawn->Rotation = FRotator();
            ASSERT_NE(mPawn->Mesh, nullptr);
            mPawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
            // Sequences of chosen priorities, one second long, no tracks.
            mSet = ConstructObject<UAnimSet>(UAnimSet::StaticClass(), mPawn->Mesh);
            // The priority is in the name, which lets a test read as a comparison: p4 against p2
            // is 4 against 2. The lowest 32-bit value is written as a subtraction because
            // 2147483648 does not fit an int literal.
            for (const auto& [name, priority] : std::vector<std::pair<const wchar_t*, std::int32_t>>{
                     {L"p0", 0}, {L"p2", 2}, {L"p3", 3}, {L"p4", 4}, {L"p5", 5}, {L"p7", 7}, {L"low", -2147483647 - 1}})
            {
                auto* sequence = ConstructObject<UAnimSequence>(UAnimSequence::StaticClass(), mSet);
                sequence->SequenceName = FName(name);
                sequence->SequenceLength = 1.0f;
                sequence->AnimPriority = priority;
                mSet->Sequences.push_back(sequence);
            }
            mPawn->Mesh->AnimSets.push_back(mSet);
        }

        void TearDown() override
        {
            // Tests change these globals and may leave early on a fatal failure, so they are reset
            // here for whichever test comes next.
            GIsEditor = false;
            GIsPlayInEditorWorld = false;
            FObjectPath::SetContentRoot({});
            WorldTest::TearDown();
        }

        // aBody as the pawn's tree, initialised.
        UAnimTree* UseTree(const std::string& aBody)
        {
            FAnimTreeDesc desc;
            std::string error;
            const std::string text = "AnimTree 1\n" + aBody;
            // The checks do not stop the function, since gtest's fatal ones cannot be used where a
            // value is returned.
            EXPECT_TRUE(appParseAnimTree(text, "Test.animtree", desc, error)) << error;
            UAnimTree* tree = appInstantiateAnimTree(desc, mPawn->Mesh, error);
            EXPECT_NE(tree, nullptr) << error;
            mPawn->Mesh->Animations = tree;
            // Initialising comes after the tree is on the mesh. It resolves names to nodes, such
            // as CompetingNodeNames to CompetingNodes.
            mPawn->Mesh->InitAnimTree();
            return tree;
        }

        // The cast is unchecked, so T must match the class in the tree text. The pointer belongs
        // to the current tree; after another UseTree the node has to be looked up again.
        template <class T>
        T* Node(const wchar_t* aName) const
        {
            UAnimNode* node = mPawn->Mesh->Animations->FindAnimNode(aName);
            EXPECT_NE(node, nullptr) << "no node " << appToUTF8(aName);
            return static_cast<T*>(node);
        }

        UAnimTree* Tree() const { return static_cast<UAnimTree*>(mPawn->Mesh->Animations); }

        // Updates the mesh's pose alone and does not tick the world, so the pawn moves or turns
        // only when a test says so.
        void Tick(float aDeltaSeconds = 0.1f) { mPawn->Mesh->UpdateSkelPose(aDeltaSeconds); }

        AARVGamePawn* mPawn = nullptr;
        UAnimSet* mSet = nullptr;
    };

    // Only A names competitors, so the comparisons between the players start from A.
    inline constexpr const char* ThreePlayers = "Node Root Engine.AnimTree\n"
                                     "  Child A A 1\n  Child B B 1\n  Child C C 1\n"
                                     "Node A Engine.AnimNodeSequence\n  CompetingNodeNames B C\n"
                                     "Node B Engine.AnimNodeSequence\n"
                                     "Node C Engine.AnimNodeSequence\n";
}
