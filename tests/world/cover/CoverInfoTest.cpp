/*
 * Tests how a unit's cover is found and what it shields from. Cover nodes are spawned in the level
 * and reach the shared CoverSpace when a level is added or the player's cell is created;
 * updateCover then collects the nodes near a unit into a list kept by CoverInfo. Counts, nodes,
 * angles and heights are read from that list, so a test must fill the space, place the unit and
 * update, in this order. Positions are given in server metres and turned into engine units by the
 * helpers.
 */
#include "ManagerTestSupport.h"

#include "entities/GameBeing.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "platform/engine/UnLevel.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverInfo.h"
#include "world/CoverSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{
    // Two different ids, so unit and attacker are separate entities with their own pawns and
    // lists.
    constexpr EntityID UnitId = 2001;
    constexpr EntityID AttackerId = 2002;
    // Angles are measured in turns, a full circle being 1: half of pi radians gives 0.25.
    constexpr float TurnsPerRadian = 0.5f / std::numbers::pi_v<float>;

    // Engine location of a server position (metres, y up).
    FVector Engine(float aX, float aY, float aZ) { return FVector(aZ * 100.0f, aX * 100.0f, aY * 100.0f); }

    class CoverInfoTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            // The space is a singleton and outlives the fixture, so it is emptied before and after
            // each test. A tree left behind would make the hasTree checks pass or fail for the
            // wrong reason.
            CoverSpace::GetInstance().clearSpace();
            mUnit = being(UnitId);
            mAttacker = being(AttackerId);
        }
        void TearDown() override
        {
            CoverSpace::GetInstance().clearSpace();
            ManagerTest::TearDown();
        }

        GameBeing* being(EntityID aId)
        {
            // The cast yields null if the entity was not created or is of another class. EXPECT
            // does not leave the function, hence the second check before the pawn is made.
            auto* entity = dynamic_cast<GameBeing*>(enterAndCreate(aId, "ARVMob"));
            EXPECT_NE(entity, nullptr);
            if (entity != nullptr)
                entity->getOrCreatePawn();
            return entity;
        }

        // A spec cover node at a server position, facing yaw 0 (server +z).
        AARVSpecCoverNode* placeCover(const std::wstring& aName, float aX, float aZ, int aHeight)
        {
            auto* node = mLevel->SpawnActor<AARVSpecCoverNode>(FName(aName), Engine(aX, 0, aZ));
            EXPECT_NE(node, nullptr);
            FString error;
            // Height and width are set from text, the way a map sets them. PostImport must follow
            // both, so that it sees the final values.
            EXPECT_TRUE(node->ImportProperty(L"CoverHeight", std::to_wstring(aHeight), error));
            // The width is not in metres: a node with width 1 reports a half width of 1.3 m.
            EXPECT_TRUE(node->ImportProperty(L"CoverWidth", L"1", error));
            node->PostImport();
            return node;
        }

        // For example, (0.2, -1) becomes the engine location (-100, 20, 0), as server z turns into
        // engine x and metres into hundredths.
        void place(GameBeing* aBeing, float aX, float aZ) { aBeing->setPosition(0, 0, Engine(aX, 0, aZ), FRotator{}, 0); }

        // Calls the handler directly, so its effect is there on return without a broadcast of
        // queued events.
        void playerArrives(std::int32_t aId)
        {
            Event_Entity_ProxyPlayerCellCreated event;
            event.mEntityId = aId;
            mCover.onProxyPlayerCellCreated(&event, nullptr);
        }

        // Built anew with each fixture, so remembered positions and lists start out empty.
        CoverInfo mCover{ARVEventManager::GetInstance()};
        GameBeing* mUnit = nullptr;
        GameBeing* mAttacker = nullptr;
    };
}

TEST_F(CoverInfoTest, ThePlayersCellFillsTheSpaceFromEveryLevelButIdZeroDoesNothing)
{
    placeCover(L"Wall", 0, 0, 1);
    // Tried first, while the level has no tree yet; the valid id after it shows that the wall was
    // there to be found.
    playerArrives(0);
    EXPECT_FALSE(CoverSpace::GetInstance().getSpace().hasTree(mLevel->GetIndex()));
    playerArrives(7);
    EXPECT_TRUE(CoverSpace::GetInstance().getSpace().hasTree(mLevel->GetIndex()));
}

TEST_F(CoverInfoTest, AUnitIsLookedUpAgainOnlyAfterItMoved)
{
    placeCover(L"Wall", 0, 0, 1);
    mCover.Send(CALLBACK_LevelAddedToWorld, mLevel);
    // The node faces +z, so z = -1 is the sheltered side, one metre behind the wall.
    place(mUnit, 0.2f, -1);
    EXPECT_EQ(mCover.getCoverCount(*mUnit), 0u) << "never updated";
    // The result says whether a lookup took place and not whether cover was found: after the move
    // to z = 2 it is true with an empty list.
    EXPECT_TRUE(mCover.updateCover(*mUnit));
    EXPECT_FALSE(mCover.updateCover(*mUnit)) << "not moved";
    ASSERT_EQ(mCover.getCoverCount(*mUnit), 1u);
    const auto node = mCover.getCoverNode(*mUnit, 0);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->mHeight, 1);
    EXPECT_FLOAT_EQ(node->mHalfWidth, 1.3f);
    EXPECT_FALSE(mCover.getCoverNode(*mUnit, 1).has_value());

    place(mUnit, 0.2f, 2);
    EXPECT_TRUE(mCover.updateCover(*mUnit));
    EXPECT_EQ(mCover.getCoverCount(*mUnit), 0u) << "in front of the wall";
}

TEST_F(CoverInfoTest, NodesComeLowestFirstAndTheLowestShieldingOneGivesTheHeight)
{
    // The heights 2, 0, 1 follow neither the order of placing nor that of x, so the list can come
    // out as 0, 1, 2 only by sorting on height.
    placeCover(L"High", 0, 0, 2);
    placeCover(L"Low", 0.5f, 0, 0);
    placeCover(L"Mid", -0.5f, 0, 1);
    mCover.Send(CALLBACK_LevelAddedToWorld, mLevel);
    place(mUnit, 0, -1);
    ASSERT_TRUE(mCover.updateCover(*mUnit));
    ASSERT_EQ(mCover.getCoverCount(*mUnit), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(mCover.getCoverNode(*mUnit, i)->mHeight, static_cast<std::int32_t>(i));

    // From the far side all three nodes shield the unit, and the lowest, 0, is the answer. Since 0
    // is a real height, no cover is reported as -1.
    place(mAttacker, 0, 20);
    EXPECT_EQ(mCover.getUnitCoverHeight(*mUnit, *mAttacker), 0);
    place(mAttacker, 0, -6);
    EXPECT_EQ(mCover.getUnitCoverHeight(*mUnit, *mAttacker), -1) << "the attacker stands on the unit's side";
}

TEST_F(CoverInfoTest, AnglesAreTurnsFromTheNodesFacing)
{
    placeCover(L"Wall", 0, 0, 1);
    mCover.Send(CALLBACK_LevelAddedToWorld, mLevel);
    place(mUnit, 0, -1);
    ASSERT_TRUE(mCover.updateCover(*mUnit));
    // A start value that is no expected result, so an angle left unwritten is noticed.
    float lo = 0.5f;
    float hi = 0.5f;
    // Half width 1.3 at distance 1 gives atan(1.3), about 0.915 radians or 0.146 turns to either
    // side.
    ASSERT_TRUE(mCover.getCoverAngles(*mUnit, 0, lo, hi));
    // Unit 1 m behind the middle of a 2.6 m wide cover; the pawn stands a
    // little above the node, which leaves the horizontal angles as they are.
    EXPECT_NEAR(lo, -std::atan(1.3f) * TurnsPerRadian, 1e-4f);
    EXPECT_NEAR(hi, std::atan(1.3f) * TurnsPerRadian, 1e-4f);
    // Set back to the marker to show that a failed call leaves the output alone.
    lo = hi = 0.5f;
    EXPECT_FALSE(mCover.getCoverAngles(*mUnit, 1, lo, hi)) << "outside the list";
    EXPECT_EQ(lo, 0.5f);
}

TEST_F(CoverInfoTest, RemovingTheLevelEmptiesTheListsUntilTheNextUpdate)
{
    placeCover(L"Wall", 0, 0, 1);
    mCover.Send(CALLBACK_LevelAddedToWorld, mLevel);
    place(mUnit, 0, -1);
    ASSERT_TRUE(mCover.updateCover(*mUnit));
    ASSERT_EQ(mCover.getCoverCount(*mUnit), 1u);

    mCover.Send(CALLBACK_LevelRemovedFromWorld, mLevel);
    EXPECT_FALSE(CoverSpace::GetInstance().getSpace().hasTree(mLevel->GetIndex()));
    EXPECT_EQ(mCover.getCoverCount(*mUnit), 0u);
    // The unit has not moved, yet the lookup runs, because removing the level also forgot where it
    // last stood. Without that the empty list could stay after a level came back.
    EXPECT_TRUE(mCover.updateCover(*mUnit)) << "the last positions went with the lists";
    EXPECT_EQ(mCover.getCoverCount(*mUnit), 0u);

    mCover.Send(CALLBACK_LevelAddedToWorld, mLevel);
    // The update above remembered z = -1, so the unit steps back 0.1 m to count as moved.
    place(mUnit, 0, -1.1f);
    ASSERT_TRUE(mCover.updateCover(*mUnit));
    EXPECT_EQ(mCover.getCoverCount(*mUnit), 1u);
    // A null level stands for all levels, so this too must drop both the lists and the tree.
    mCover.Send(CALLBACK_LevelRemovedFromWorld, nullptr);
    EXPECT_EQ(mCover.getCoverCount(*mUnit), 0u) << "the world cleaned up";
    EXPECT_FALSE(CoverSpace::GetInstance().getSpace().hasTree(mLevel->GetIndex()));
}
