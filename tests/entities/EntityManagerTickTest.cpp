// The manager's tick on a manual clock: the connection's input every tick,
// the controlled pawn's movement by the [Server] intervals, and the flush.
#include "ManagerTestSupport.h"

#include "entities/BWCoordinates.h"

#include <gtest/gtest.h>

namespace
{
    using EntityTest::ManagerTest;
    using EntityTest::ScriptedLink;

    constexpr EntityID Player = 1000;

    class EntityManagerTickTest : public ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            mLink = &connect();
            // Exact in binary, so that the comparisons are the intervals'.
            mLink->mIntervals = MoveIntervals{0.25f, 1.0f, 0.5f};
            createBasePlayer(Player);
            createCellPlayer(Player);
            mPawn = SpawnPawn();
            manager().getPlayer()->setPawn(mPawn);
            mPawn->Filter = nullptr;
            // Moves sent during the setup are dropped, so the tests see only those of their own
            // ticks.
            mLink->mMoves.clear();
        }

        // Ticks aCount times by aStep seconds; the ticks that sent a move.
        std::vector<int> Ticks(int aCount, double aStep)
        {
            // Tick numbers start at 1 in each call, but the manager's timers run on from one call
            // to the next.
            std::vector<int> sent;
            for (int i = 1; i <= aCount; ++i)
            {
                const std::size_t before = mLink->mMoves.size();
                manager().tick(aStep);
                if (mLink->mMoves.size() != before)
                    sent.push_back(i);
            }
            return sent;
        }

        ScriptedLink* mLink = nullptr;
        EntityTest::ATestPawn* mPawn = nullptr;
    };
}

TEST_F(EntityManagerTickTest, AStillPawnSendsOnceEachTimeTheMaximumIntervalHasPassed)
{
    // Strictly greater: the fourth tick of 0.25 s reaches 1.0 and sends nothing.
    EXPECT_EQ(Ticks(10, 0.25), (std::vector<int>{5, 10}));
    // The input is polled on every tick, also on the eight that send no move.
    EXPECT_EQ(mLink->mInputPolls, 10);
}

TEST_F(EntityManagerTickTest, StartAndStopSendAtOnceAndAMovingPawnEveryMinimumInterval)
{
    mPawn->Velocity = FVector(300.0f, 0.0f, 0.0f);
    EXPECT_EQ(Ticks(1, 0.125), (std::vector<int>{1})) << "it started moving";
    // Two ticks make exactly 0.25 s, which is not enough; the third, at 0.375 s, sends and
    // restarts the interval.
    EXPECT_EQ(Ticks(6, 0.125), (std::vector<int>{3, 6})) << "every > 0.25 s while moving";
    mPawn->Velocity = FVector();
    EXPECT_EQ(Ticks(1, 0.125), (std::vector<int>{1})) << "it stopped";
    // Eight ticks add up to 1.0 s since the stop was sent, just not past the maximum.
    EXPECT_EQ(Ticks(8, 0.125), (std::vector<int>{})) << "still again: the maximum interval";
}

TEST_F(EntityManagerTickTest, AMoveCarriesThePawnInTheServersFrame)
{
    mPawn->Location = FVector(100.0f, 200.0f, 300.0f);
    mPawn->Velocity = FVector(50.0f, 0.0f, 0.0f);
    mPawn->Rotation = FRotator{0, 16384, 0};
    mPawn->Physics = PHYS_Walking;
    // One short tick is enough, because a pawn that has started moving is sent at once.
    Ticks(1, 0.1);
    ASSERT_EQ(mLink->mMoves.size(), 1u);
    const ScriptedLink::Move& move = mLink->mMoves.front();
    EXPECT_EQ(move.mId, Player);
    // The pawn has no collision cylinder, so no height is taken off: engine Z of 300 is server y
    // of 3.
    EXPECT_EQ(move.mPosition, (DRX::Vector3{2.0f, 3.0f, 1.0f}));
    EXPECT_EQ(move.mVelocity, (DRX::Vector3{0.0f, 0.0f, 0.5f}));
    EXPECT_NEAR(move.mYaw, 1.5708f, 1e-4f);
    EXPECT_EQ(move.mPhysics, PHYS_Walking);
}

TEST_F(EntityManagerTickTest, TheBundleIsFlushedOnceTheMinimumSendIntervalHasPassed)
{
    // The flush also needs strictly more than its interval, so it comes on the third tick, at 0.75
    // s, and then on every third one.
    Ticks(2, 0.25);
    EXPECT_EQ(mLink->mSends, 0) << "0.5 s is not past 0.5 s";
    Ticks(1, 0.25);
    EXPECT_EQ(mLink->mSends, 1);
    Ticks(2, 0.25);
    EXPECT_EQ(mLink->mSends, 1);
    Ticks(1, 0.25);
    EXPECT_EQ(mLink->mSends, 2);
}

TEST_F(EntityManagerTickTest, WithoutAControlledPawnOnlyInputAndFlushRun)
{
    // Without control no move is sent, though the pawn is still there. Eight ticks still flush
    // twice, on the third and the sixth.
    manager().onEntityControl(Player, false);
    Ticks(8, 0.25);
    EXPECT_TRUE(mLink->mMoves.empty());
    EXPECT_EQ(mLink->mSends, 2);
    manager().disconnected();
    manager().tick(1.0); // unbound: nothing to poll
}
