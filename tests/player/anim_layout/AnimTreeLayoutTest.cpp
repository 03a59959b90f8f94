// The sample body's animation tree instances as a crowd poses them: each
// instance's nodes in one block in the order the pose ticks them, the same
// bones for a table of walks as the trees whose nodes lay apart on the heap,
// and no allocation a pose once warm (the benchmarks' heap counter, so this
// is a program of its own).
#include "bench/CountingNew.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSkelControl.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    constexpr float FrameSeconds = 1.0f / 60.0f;

    struct FWalk
    {
        float Speed;
        float Heading;
    };

    // Standing, walking forward, sideways, backward and at angles between,
    // and running.
    constexpr std::array<FWalk, 8> Walks{{{0.0f, 0.0f},
                                          {150.0f, 0.0f},
                                          {230.0f, 1.2f},
                                          {190.0f, 1.5708f},
                                          {310.0f, 3.1416f},
                                          {270.0f, -0.7f},
                                          {200.0f, -2.4f},
                                          {420.0f, 0.4f}}};

    class AnimTreeLayoutTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            RegisterARVAnimClasses();
            mWorld = ConstructObject<UWorld>();
            mWorld->AddToRoot();
        }

        void TearDown() override
        {
            mWorld->RemoveFromRoot();
            appResetBodySets();
            UObject::StaticExit();
            appResetAssets();
            FObjectPath::SetContentRoot({});
        }

        // A pawn dressed as a composited appearance dresses it, walking.
        AARVGamePawn* Walker(const FWalk& aWalk)
        {
            auto* pawn = mWorld->SpawnActor<AARVGamePawn>(NAME_None, FVector(0.0f, 0.0f, 88.0f));
            if (pawn == nullptr || pawn->Mesh == nullptr)
                return nullptr;
            pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
            pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
            pawn->Velocity = FVector(std::cos(aWalk.Heading) * aWalk.Speed, std::sin(aWalk.Heading) * aWalk.Speed, 0.0f);
            std::wstring error;
            pawn->SetBodySet(appLoadBodySet(L"Characters.HumanMale.HumanMale", error), {});
            CompositedAppearanceProxy(EntityAppearanceLog::create(0)).applyToPawn(*pawn, nullptr, pawn->Mesh->SkeletalMesh);
            return pawn->Mesh->Animations != nullptr ? pawn : nullptr;
        }

        std::vector<AARVGamePawn*> Crowd()
        {
            std::vector<AARVGamePawn*> pawns;
            for (const FWalk& walk : Walks)
                pawns.push_back(Walker(walk));
            return pawns;
        }

        static void Pose(const std::vector<AARVGamePawn*>& aPawns, int aFrames)
        {
            for (int frame = 0; frame < aFrames; ++frame)
            {
                for (AARVGamePawn* pawn : aPawns)
                    pawn->Mesh->UpdateSkelPose(FrameSeconds);
            }
        }

        UWorld* mWorld = nullptr;
    };

    // The bones of a pose in four sums, each bone weighted by its place:
    // where the bones are and how they are turned.
    std::array<double, 4> Signature(const USkeletalMeshComponent& aMesh)
    {
        std::array<double, 4> sums{};
        for (std::size_t bone = 0; bone < aMesh.SpaceBases.size(); ++bone)
        {
            const FMatrix& matrix = aMesh.SpaceBases[bone];
            const double weight = static_cast<double>(bone + 1);
            sums[0] += weight * matrix.M[3][0];
            sums[1] += weight * matrix.M[3][1];
            sums[2] += weight * matrix.M[3][2];
            sums[3] += weight * (matrix.M[0][1] + matrix.M[1][2] + matrix.M[2][0]);
        }
        return sums;
    }
}

TEST_F(AnimTreeLayoutTest, AnInstancesNodesSitInOneBlockInTickOrderEachWithItsChildList)
{
    AARVGamePawn* first = Walker(Walks[1]);
    AARVGamePawn* second = Walker(Walks[2]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Parents first, each child's branch before the next child: the tick's order.
    std::vector<UAnimNode*> nodes;
    first->Mesh->Animations->GetNodes(nodes);
    ASSERT_GT(nodes.size(), 20U);
    std::size_t bytes = 0;
    for (std::size_t index = 0; index < nodes.size(); ++index)
    {
        const UAnimNode* node = nodes[index];
        bytes += node->GetClass()->GetPropertiesSize() + node->GetClass()->GetMinAlignment();
        if (index + 1 < nodes.size())
        {
            EXPECT_LT(static_cast<const void*>(node), static_cast<const void*>(nodes[index + 1]))
                << appToUTF8(node->NodeName.ToString()) << " comes before "
                << appToUTF8(nodes[index + 1]->NodeName.ToString());
        }
        if (!node->IsA(UAnimNodeBlendBase::StaticClass()))
            continue;
        const auto& children = static_cast<const UAnimNodeBlendBase*>(node)->Children;
        bytes += children.size() * sizeof(FAnimBlendChild) + alignof(FAnimBlendChild);
        const void* list = children.data();
        EXPECT_GT(list, static_cast<const void*>(node)) << appToUTF8(node->NodeName.ToString());
        if (index + 1 < nodes.size())
        {
            EXPECT_LT(list, static_cast<const void*>(nodes[index + 1]))
                << appToUTF8(node->NodeName.ToString()) << "'s children follow it";
        }
    }
    const auto* start = reinterpret_cast<const char*>(nodes.front());
    const auto* end = reinterpret_cast<const char*>(nodes.back()) + nodes.back()->GetClass()->GetPropertiesSize();
    EXPECT_LE(static_cast<std::size_t>(end - start), bytes) << "one stretch of memory, nothing between";
    // The controls follow the nodes in the same block.
    const UAnimTree* tree = static_cast<const UAnimTree*>(first->Mesh->Animations);
    ASSERT_FALSE(tree->SkelControlLists.empty());
    const auto* control = reinterpret_cast<const char*>(tree->SkelControlLists.front().Controls.front());
    EXPECT_GE(control, end);
    EXPECT_LT(control, end + 4096);
    // Another pawn's tree lies elsewhere.
    const auto* other = reinterpret_cast<const char*>(second->Mesh->Animations);
    EXPECT_TRUE(other < start || other >= end);
}

TEST_F(AnimTreeLayoutTest, ATableOfWalksPosesTheBonesAsTheTreesLaidOutOnTheHeapDid)
{
    // Each walk's bones after 45 frames, as the trees posed them when each
    // node was a heap block of its own (commit bdd67296).
    constexpr std::array<std::array<double, 4>, Walks.size()> before{{
        {-303.000000, -9.225823, 11919.995338, -0.318132},
        {-303.000000, -345.451305, 12238.976166, -14.915285},
        {-700.784546, -100.713508, 11737.678535, 4.581917},
        {-822.547176, -0.000565, 11680.285065, 11.875339},
        {-303.000000, -226.171217, 12209.804123, -12.710176},
        {-72.751453, -207.563292, 12051.836243, -14.875340},
        {-550.491837, -126.640141, 11872.295582, -0.844902},
        {-399.323099, -500.302100, 12590.065781, -6.419098}
    }};
    const std::vector<AARVGamePawn*> pawns = Crowd();
    for (AARVGamePawn* pawn : pawns)
        ASSERT_NE(pawn, nullptr);
    Pose(pawns, 45);
    const bool print = std::getenv("ARV_PRINT_POSES") != nullptr;
    for (std::size_t walk = 0; walk < Walks.size(); ++walk)
    {
        const std::array<double, 4> now = Signature(*pawns[walk]->Mesh);
        if (print)
            std::printf("{%.6f, %.6f, %.6f, %.6f},\n", now[0], now[1], now[2], now[3]);
        for (std::size_t sum = 0; sum < now.size(); ++sum)
            EXPECT_NEAR(now[sum], before[walk][sum], 1e-3 * std::max(1.0, std::abs(before[walk][sum])))
                << "speed " << Walks[walk].Speed << ", heading " << Walks[walk].Heading << ", sum " << sum;
    }
}

TEST_F(AnimTreeLayoutTest, APoseOnceWarmAllocatesNothing)
{
    const std::vector<AARVGamePawn*> pawns = Crowd();
    for (AARVGamePawn* pawn : pawns)
        ASSERT_NE(pawn, nullptr);
    // The first frames size the track maps and the blends' buffers.
    Pose(pawns, 3);
    const std::uint64_t before = ArvBench::allocationsOnThisThread();
    Pose(pawns, 60);
    EXPECT_EQ(ArvBench::allocationsOnThisThread() - before, 0U);
}
