// The game pawn wearing a body set: its animation sets by selector, the
// tree's named nodes it files, where others aim at it, and the turning in
// place the map travel and the previews reach through the being's slots.
#include "EntityTestSupport.h"
#include "ManagerTestSupport.h"

#include "entities/GameBeing.h"
#include "entities/localplayer/GameAccountEngineHost.h"
#include "entities/localplayer/GameProxyPlayerHost.h"
#include "entities/localplayer/PlayerMapTravelHost.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/ARVAnim_Aim.h"
#include "player/ARVAnim_SequenceListPlayer.h"
#include "player/ARVAnim_TurnInPlace.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // The fixture loads the sample male body set and a pawn with the matching mesh. Tests put a
    // body set on with Dress and then compare what the pawn filed with what Node finds in the tree
    // the mesh is using now.
    class PawnBodySetTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            // Set ahead of the loads below, which name their assets by package path and need a
            // root to resolve them.
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            RegisterARVAnimClasses();
            mPawn = Wearer(L"Characters.HumanMale.Body");
            std::wstring error;
            mBodySet = appLoadBodySet(L"Characters.HumanMale.HumanMale", error);
            ASSERT_NE(mBodySet, nullptr) << appToUTF8(error.c_str());
        }

        void TearDown() override
        {
            // The content root is global, so it is emptied again and later tests don't inherit it.
            FObjectPath::SetContentRoot({});
            WorldTest::TearDown();
        }

        // A game pawn whose mesh is aMesh, as a composited job leaves it.
        AARVGamePawn* Wearer(const wchar_t* aMesh)
        {
            auto* pawn = mWorld->SpawnActor<AARVGamePawn>();
            EXPECT_NE(pawn, nullptr);
            pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(aMesh));
            return pawn;
        }

        // What a composited appearance does to the pawn: its mesh stays.
        void Dress(AARVGamePawn& aPawn, UBodySet& aBodySet)
        {
            // The body set goes onto the pawn before the proxy is applied, since collecting nodes
            // needs one. Passing the pawn's current mesh back in keeps the mesh, so a test that
            // wants another one has to set it before calling Dress.
            aPawn.SetBodySet(&aBodySet, {});
            CompositedAppearanceProxy(EntityAppearanceLog::create(0)).applyToPawn(aPawn, nullptr, aPawn.Mesh->SkeletalMesh);
        }

        // Searches the tree in use at the time of the call and gives null for a mesh without one.
        // The same name can therefore yield a different node after a change of tree.
        UAnimNode* Node(AARVGamePawn& aPawn, const wchar_t* aName) const
        {
            return aPawn.Mesh->Animations != nullptr ? aPawn.Mesh->Animations->FindAnimNode(FName(aName)) : nullptr;
        }

        AARVGamePawn* mPawn = nullptr;
        UBodySet* mBodySet = nullptr;
    };
}

TEST_F(PawnBodySetTest, TheSampleBodySetNamesItsAnimSetNodesAndAimSocket)
{
    ASSERT_EQ(mBodySet->AnimSetEntries.size(), 1u);
    const FBodyAnimSetEntry& entry = mBodySet->AnimSetEntries[0];
    // The small unsigned selectors are added as int and cannot wrap, so a sum of 0 proves that all
    // three are 0, the value that matches any pawn.
    EXPECT_EQ(entry.Selector1 + entry.Selector2 + entry.Selector3, 0);
    ASSERT_NE(entry.AnimSet, nullptr);
    EXPECT_NE(entry.AnimSet->FindAnimSequence(FName(L"walk")), nullptr);
    EXPECT_EQ(mBodySet->TrackedNodeNames, (std::vector<FName>{FName(L"ScriptBlend"), FName(L"Scripted")}));
    EXPECT_EQ(mBodySet->JumpSequenceNodeNames, std::vector<FName>{FName(L"JumpTakeOff")});
    EXPECT_EQ(mBodySet->AimSocketName, FName(L"Chest"));
}

TEST_F(PawnBodySetTest, ApplyingTheBodySetFilesTheTreesNodesOnceAndAgainForANewTree)
{
    // Emptied first, so the set found after dressing must have come from the body set.
    mPawn->Mesh->AnimSets.clear();
    Dress(*mPawn, *mBodySet);
    ASSERT_NE(mPawn->Mesh->Animations, nullptr) << "the new mesh's tree is made at once";
    EXPECT_EQ(mPawn->Mesh->AnimSets, std::vector<UAnimSet*>{mBodySet->AnimSetEntries[0].AnimSet});
    EXPECT_EQ(mPawn->BodySet, mBodySet);
    // The maps go from node to name, so comparing keys with Node proves that the filed pointers
    // belong to the current tree and not merely that the names agree. An ASSERT in here leaves
    // only the lambda, and the test goes on.
    const auto expectFiled = [&](AARVGamePawn& aPawn) {
        ASSERT_EQ(aPawn.BlendNodes.size(), 1u);
        EXPECT_EQ(aPawn.BlendNodes.begin()->first, Node(aPawn, L"ScriptBlend"));
        EXPECT_EQ(aPawn.BlendNodes.begin()->second, FName(L"ScriptBlend"));
        ASSERT_EQ(aPawn.SequenceListNodes.size(), 1u);
        EXPECT_EQ(aPawn.SequenceListNodes.begin()->first, Node(aPawn, L"Scripted"));
        EXPECT_TRUE(aPawn.BlendListNodes.empty());
        ASSERT_EQ(aPawn.JumpSequenceNodes.size(), 1u);
        EXPECT_EQ(aPawn.JumpSequenceNodes[0], Node(aPawn, L"JumpTakeOff"));
        EXPECT_EQ(aPawn.JumpSequenceNodes[0]->AnimSeq->SequenceName, FName(L"jump_start"));
    };
    expectFiled(*mPawn);
    // Dressing twice must still leave one entry of each kind. The jump nodes are a plain list,
    // which would grow to two if it were not emptied before collecting.
    Dress(*mPawn, *mBodySet);
    expectFiled(*mPawn);

    // Another body set's tree: the maps hold its nodes, none of the old.
    UAnimNode* oldBlend = mPawn->BlendNodes.begin()->first;
    // The mesh is exchanged before dressing because Dress keeps whatever mesh the pawn has.
    mPawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanFemale.Body"));
    std::wstring error;
    UBodySet* female = appLoadBodySet(L"Characters.HumanFemale.HumanFemale", error);
    ASSERT_NE(female, nullptr);
    Dress(*mPawn, *female);
    expectFiled(*mPawn);
    // Both trees use the same node names, so only the address shows that the old node was dropped.
    EXPECT_NE(mPawn->BlendNodes.begin()->first, oldBlend);

    // Only nodes of the tree being used are found by name.
    EXPECT_EQ(mPawn->FindFiledAnimNode(UAnimNodeBlend::StaticClass(), FName(L"ScriptBlend"), *mPawn->Mesh),
              Node(*mPawn, L"ScriptBlend"));
    // The name is filed, but for a node of another class, and the lookup requires both to match.
    EXPECT_EQ(mPawn->FindFiledAnimNode(UAnimNodeBlendList::StaticClass(), FName(L"ScriptBlend"), *mPawn->Mesh),
              nullptr);
    // This mesh comes from the same asset and has a node of the same name, yet its tree is not the
    // one this pawn filed.
    AARVGamePawn* other = Wearer(L"Characters.HumanMale.Body");
    EXPECT_EQ(mPawn->FindFiledAnimNode(UAnimNodeBlend::StaticClass(), FName(L"ScriptBlend"), *other->Mesh), nullptr);
    // A tree put on the mesh behind the pawn's back has no filed nodes.
    UAnimNode* filedTree = mPawn->Mesh->Animations;
    mPawn->Mesh->Animations = ConstructObject<UAnimTree>(UAnimTree::StaticClass(), mPawn->Mesh);
    EXPECT_EQ(mPawn->FindFiledAnimNode(UAnimNodeBlend::StaticClass(), FName(L"ScriptBlend"), *mPawn->Mesh), nullptr);
    mPawn->Mesh->Animations = filedTree;
    EXPECT_TRUE(mChecks.Checks().empty());
}

TEST_F(PawnBodySetTest, ABodyWithoutATreeOrNodesFilesNothingAndABodySetIsNeeded)
{
    auto* bare = ConstructObject<UBodySet>(UBodySet::StaticClass());
    bare->TrackedNodeNames = {FName(L"NoSuchNode"), FName(L"Idle")};
    bare->JumpSequenceNodeNames = {FName(L"ScriptBlend"), FName(L"NoSuchNode")};
    // The tree is the sample's own, so the empty results below come from the names asked for and
    // not from a missing tree.
    bare->AnimTreeName = mBodySet->AnimTreeName;
    bare->AnimTree = mBodySet->AnimTree;
    Dress(*mPawn, *bare);
    ASSERT_NE(mPawn->Mesh->Animations, nullptr);
    EXPECT_TRUE(mPawn->BlendNodes.empty() && mPawn->BlendListNodes.empty() && mPawn->SequenceListNodes.empty());
    EXPECT_TRUE(mPawn->JumpSequenceNodes.empty()) << "a blend is no sequence node";
    EXPECT_TRUE(mPawn->Mesh->AnimSets.empty()) << "a body set without anim sets plays none";

    AARVGamePawn* undressed = Wearer(L"Characters.HumanMale.Body");
    // Called directly on a pawn that was never given a body set. That is a failed check named
    // after the missing member, unlike an unknown node name, which is passed over silently.
    undressed->CollectAnimNodes();
    ASSERT_EQ(mChecks.Checks().size(), 1u);
    EXPECT_EQ(mChecks.Checks()[0], "BodySet");
}

TEST_F(PawnBodySetTest, TheFiledNodesGoWithTheirTreeAndAreReportedToTheCollector)
{
    // Regression: collecting for a mesh without a tree returned before the
    // old nodes were forgotten, and the collector never saw them.
    Dress(*mPawn, *mBodySet);
    ASSERT_FALSE(mPawn->BlendNodes.empty());
    // As the collector's mark finds them: not reached yet.
    const wchar_t* const filed[] = {L"ScriptBlend", L"Scripted", L"JumpTakeOff"};
    // The flag is set by hand to stand in for the collector's mark phase, so that the pawn's
    // report can be tested without running a collection.
    for (const wchar_t* name : filed)
        Node(*mPawn, name)->SetFlags(RF_Unreachable);
    std::vector<UObject*> references;
    mPawn->AddReferencedObjects(references);
    for (const wchar_t* name : filed)
    {
        SCOPED_TRACE(appToUTF8(name));
        EXPECT_NE(std::find(references.begin(), references.end(), Node(*mPawn, name)), references.end());
        // Taken off again so that the nodes don't stay marked for the rest of the test.
        Node(*mPawn, name)->ClearFlags(RF_Unreachable);
    }

    // With no tree left to search, collecting still has to empty the maps and forget the filed
    // tree; otherwise they would keep pointers into a tree the mesh no longer uses.
    mPawn->Mesh->Animations = nullptr;
    mPawn->CollectAnimNodes();
    EXPECT_TRUE(mPawn->BlendNodes.empty() && mPawn->SequenceListNodes.empty() && mPawn->JumpSequenceNodes.empty());
    EXPECT_EQ(mPawn->FiledTree(), nullptr);
    EXPECT_TRUE(mChecks.Checks().empty()) << "a mesh without a tree is no failed check";
}

TEST_F(PawnBodySetTest, AnAnimSetPlaysWhereEachOfItsSelectorsMatchesOrIsAny)
{
    auto* set = ConstructObject<UBodySet>(UBodySet::StaticClass());
    std::vector<UAnimSet*> animSets;
    // The third selector is the weapon stance; the first two are compared with the body state and
    // range, both 2 here. Entry 1 therefore fails on its first selector and entry 4 on its second,
    // whatever the stance. Stance 4 plays entries 0, 2 and 5, while stance 3 swaps entry 2 for
    // entry 3.
    for (const auto& [one, two, three] : std::vector<std::tuple<int, int, int>>{
             {0, 0, 0}, {1, 2, 4}, {2, 2, 4}, {2, 0, 3}, {0, 1, 0}, {2, 2, 0}})
    {
        animSets.push_back(ConstructObject<UAnimSet>(UAnimSet::StaticClass(), set));
        set->AnimSetEntries.push_back({static_cast<std::uint8_t>(one), static_cast<std::uint8_t>(two),
                                       static_cast<std::uint8_t>(three), 0, animSets.back()});
    }
    set->AnimTreeName = mBodySet->AnimTreeName;
    struct Case
    {
        std::int32_t weaponType;
        std::uint8_t stance;
        std::vector<std::size_t> played;
    };
    // Without a being the body state and range selectors are 2; an
    // appearance without a weapon stands as melee (4).
    for (const Case& c : {Case{0, 4, {0, 2, 5}}, Case{3, 3, {0, 3, 5}}, Case{4, 4, {0, 2, 5}}})
    {
        // Zeroed before each case, so the 2s expected below must be set by this dressing and can't
        // be left from the case before.
        mPawn->BodyStateSelector = mPawn->RangeSelector = 0;
        mPawn->SetBodySet(set, {});
        CompositedAppearanceProxy dresser(EntityAppearanceLog::create(0));
        dresser.weaponType = c.weaponType;
        dresser.applyToPawn(*mPawn, nullptr, mPawn->Mesh->SkeletalMesh);
        EXPECT_EQ(mPawn->BodyStateSelector, 2);
        EXPECT_EQ(mPawn->RangeSelector, 2);
        EXPECT_EQ(mPawn->WeaponStanceSelector, c.stance);
        std::vector<UAnimSet*> expected;
        for (std::size_t index : c.played)
            expected.push_back(animSets[index]);
        // The vectors are compared in order, so the sets must also keep the order of the body
        // set's entries.
        EXPECT_EQ(mPawn->Mesh->AnimSets, expected) << "weapon type " << c.weaponType;
    }
    // A pawn of any stance plays every stance's sets.
    mPawn->WeaponStanceSelector = 0;
    // Called directly because dressing would work the stance out again and overwrite the 0.
    // Entries 2 and 3, made for stances 4 and 3, now both play; entries 1 and 4 still fail on
    // their other selectors.
    mPawn->ApplyBodySetAnimSets(nullptr);
    std::vector<UAnimSet*> any;
    for (std::size_t index : {0, 2, 3, 5})
        any.push_back(animSets[index]);
    EXPECT_EQ(mPawn->Mesh->AnimSets, any);
    // The tree's players looked their animations up in the new sets.
    const std::int32_t initTag = mPawn->Mesh->InitTag;
    // A separate method from the capitalised one above. The higher InitTag expected after it shows
    // that the tree was initialised again.
    mPawn->applyBodySetAnimSets(nullptr);
    EXPECT_GT(mPawn->Mesh->InitTag, initTag);
    // Without a body set nothing changes.
    AARVGamePawn* undressed = Wearer(L"Characters.HumanMale.Body");
    // Given a set beforehand, so that leaving the list alone can be told from emptying it.
    undressed->Mesh->AnimSets = {animSets[1]};
    undressed->applyBodySetAnimSets(nullptr);
    EXPECT_EQ(undressed->Mesh->AnimSets, std::vector<UAnimSet*>{animSets[1]});
}

TEST_F(PawnBodySetTest, OthersAimAtTheBodySetsSocketOrElseAtTheOrigin)
{
    Dress(*mPawn, *mBodySet);
    mPawn->Location = FVector(500.0f, 0.0f, 0.0f);
    // The socket's place follows from the bones, so the pose is updated after the move and before
    // the socket is read.
    mPawn->Mesh->UpdateSkelPose(0.0f);
    AARVGamePawn* shooter = Wearer(L"Characters.HumanMale.Body");
    shooter->TargetPawn = mPawn;
    FVector chest;
    ASSERT_TRUE(mPawn->Mesh->GetSocketWorldLocationAndRotation(FName(L"Chest"), chest));
    FVector aimed;
    ASSERT_TRUE(GetAimTargetLocation(*shooter, aimed));
    EXPECT_EQ(aimed, chest);
    // Guards the test itself: if the chest lay at the pawn's origin, aiming at the socket and
    // falling back to the origin would look the same.
    EXPECT_NE(aimed, mPawn->Location);

    // One name has no socket on the mesh and the other is the engine's empty name. Both still
    // count as a found target, at the pawn's location.
    for (const wchar_t* socket : {L"NoSuchSocket", L"None"})
    {
        auto* set = ConstructObject<UBodySet>(UBodySet::StaticClass());
        set->AimSocketName = FName(socket);
        // Assigned directly and not through Dress, so the mesh, tree and pose stay as they were
        // and only the socket name differs.
        mPawn->BodySet = set;
        ASSERT_TRUE(GetAimTargetLocation(*shooter, aimed));
        EXPECT_EQ(aimed, mPawn->Location) << appToUTF8(socket);
    }
}

namespace
{
    // Builds the smallest tree that can turn, a root with one turn-in-place node, on a pawn tied
    // to a being. The node can then be reached through the pawn or through the being's id.
    class PawnTurnCallersTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            RegisterARVAnimClasses();
        }

        // A being whose game pawn plays a tree with one turning node.
        AARVGamePawn& TurningPawn(EntityID aId)
        {
            auto* being = dynamic_cast<GameBeing*>(enterAndCreate(aId, "ARVBeing"));
            EXPECT_NE(being, nullptr);
            auto* pawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, FVector(), FRotator(), nullptr, true);
            being->setPawn(pawn);
            // A pawn without a mesh component gets one here. It is not attached through the actor,
            // so its owner has to be filled in by hand.
            if (pawn->Mesh == nullptr)
            {
                pawn->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), pawn);
                pawn->Mesh->Owner = pawn;
            }
            auto* root = ConstructObject<UAnimTree>(UAnimTree::StaticClass(), pawn->Mesh);
            mTurn = ConstructObject<UARVAnim_TurnInPlace>(UARVAnim_TurnInPlace::StaticClass(), root);
            root->Children = {{FName(L"Child"), mTurn, 1.0f}};
            pawn->Mesh->Animations = root;
            pawn->Mesh->InitAnimTree();
            // Set after the tree is initialised, so the test starts from a known turn that is not
            // zero.
            mTurn->YawOffset = 3000;
            return *pawn;
        }

        // Points at the node of the pawn made last; another call to TurningPawn replaces it.
        UARVAnim_TurnInPlace* mTurn = nullptr;
    };
}

TEST_F(PawnTurnCallersTest, PlacingThePlayerResetsTheTurnAndAPreviewSwitchesItOff)
{
    // The id matters: clearTurnInPlace below is given only 7 and has to find the pawn through its
    // being, while the travel host is handed the pawn itself.
    AARVGamePawn& pawn = TurningPawn(7);
    GameProxyPlayerEngineHost proxyHost;
    PlayerMapTravelEngineHost travelHost(proxyHost);
    travelHost.resetTurnInPlace(pawn);
    EXPECT_EQ(mTurn->YawOffset, 0);
    EXPECT_TRUE(mTurn->bTurnInPlaceEnabled);

    // Made non-zero again, since after the reset an untouched offset and a cleared one would both
    // read 0.
    mTurn->YawOffset = 3000;
    GameAccountEngineHost::Program().clearTurnInPlace(7);
    EXPECT_FALSE(mTurn->bTurnInPlaceEnabled);
    EXPECT_EQ(mTurn->YawOffset, 3000) << "switched off, not reset";
    // A switched-off node is not reset.
    travelHost.resetTurnInPlace(pawn);
    // The order of the two calls counts: once a preview has switched the node off, placing the
    // player no longer clears its offset.
    EXPECT_EQ(mTurn->YawOffset, 3000);
}
