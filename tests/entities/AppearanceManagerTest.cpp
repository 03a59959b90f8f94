/*
 * Drives the appearance manager with fake jobs and reads the outcome from the backend's journal. A
 * request creates a job for an entity id; the manager runs it at once or parks it because of the
 * job limit, an older job of the same entity, a pause or a stopping render thread. Completions and
 * the global event manager's events then release, replace or cancel work. Tests check the journal
 * for order and the manager's channels, pending ids and running count for leftovers. The idle-wait
 * globals outlive a test, so each test that reads the counter sets it to zero first.
 */
#include "EntityTestSupport.h"

#include "entities/GameAppearanceManager.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/GameEntitySubject.h"
#include "events/SystemEvents.h"
#include "events/WorldEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace
{
    using EntityTest::FakeBackend;
    using EntityTest::TestEntity;
    using Journal = std::vector<std::string>;

    class AppearanceManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Make(1, false); }

        void Make(std::int32_t aMaxRunningJobs, bool aPaused)
        {
            // Destroys the old manager before the new one is built; the assignment alone would
            // build the new one first and have both alive together.
            mManager.reset();
            mManager = std::make_unique<GameAppearanceManager>(mBackend, aMaxRunningJobs, aPaused);
        }
        void Request(std::int32_t aEntityId)
        {
            TestEntity entity(aEntityId);
            mManager->requestAppearance(entity);
        }
        // Acts on the job most recently made for the id, which need not be the one running. An
        // empty error means success.
        void Complete(std::int32_t aEntityId, const std::wstring& aError = std::wstring())
        {
            mBackend.mLastJob.at(aEntityId)->Complete(aError);
        }
        template <class E>
        static void Deliver(std::int32_t aEntityId = 0)
        {
            const E event;
            if (aEntityId == 0)
                ARVEventManager::GetInstance().EmitImmediate(&event);
            else
                ARVEventManager::GetInstance().EmitImmediate(GameEntitySubject::FromEntityId(aEntityId), &event,
                                                             typeid(void), typeid(E));
        }

        EntityTest::CheckRecorder mChecks;
        // Declared before the manager, which is built on it, so that it is destroyed after the
        // manager.
        FakeBackend mBackend;
        std::unique_ptr<GameAppearanceManager> mManager;
    };

    // The job that the render-thread stop waits for; the idle wait finishes it.
    EntityTest::FakeJob* GRunningJob = nullptr;
    int GIdleWaits = 0;
    void FinishRunningJob(std::uint32_t aMilliseconds)
    {
        EXPECT_EQ(aMilliseconds, 1000u);
        ++GIdleWaits;
        // The pointer is cleared before the job completes, so a further wait finds nothing to
        // finish twice.
        if (GRunningJob != nullptr)
            std::exchange(GRunningJob, nullptr)->Complete();
    }
}

TEST_F(AppearanceManagerTest, ABurstOfRequestsRunsTheFirstAndTheLatest)
{
    // With a limit of 4 the throttle plays no part; the later requests wait only because entity 5
    // already has a running job.
    Make(4, false);
    Request(5);
    // Holding a reference keeps the job usable after the next request takes its place as the last
    // job.
    const DRX::RefCountedObj<EntityTest::FakeJob> first = mBackend.mLastJob.at(5);
    Request(5);
    const DRX::RefCountedObj<EntityTest::FakeJob> second = mBackend.mLastJob.at(5);
    Request(5);
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 5"}));
    EXPECT_EQ(second->refCount(), 1) << "replaced: only the test holds it";
    first->Complete();
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 5", "run mesh 5"}));
    // Both journal lines read the same, so only the job's identity shows that the third request
    // ran and not the second.
    EXPECT_EQ(mManager->findChannel(5)->mCurrent.get(), mBackend.mLastJob.at(5).get()) << "the third runs";
    Complete(5);
    EXPECT_EQ(mManager->findChannel(5), nullptr);
    EXPECT_EQ(mManager->getRunningJobs(), 0);
    EXPECT_EQ(mBackend.mCompletionLines, (std::vector<std::int32_t>{5, 5}));
}

TEST_F(AppearanceManagerTest, TheThrottleStartsOneParkedJobPerCompletionInIdOrder)
{
    Request(30);
    Request(10);
    Request(20);
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 30"}));
    EXPECT_TRUE(mManager->isThrottled());
    // The ids sit in an ordered set, so 10 starts before 20 whatever the order of the requests.
    EXPECT_EQ(mManager->getPendingIds(), (std::set<std::int32_t>{10, 20}));

    Complete(30);
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 30", "run mesh 10"}));
    Complete(10);
    Complete(20);
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 30", "run mesh 10", "run mesh 20"}));
    EXPECT_FALSE(mManager->isThrottled());
    EXPECT_EQ(mManager->getRunningJobs(), 0);
}

TEST_F(AppearanceManagerTest, HoldsWaitUntilTheirReleaseEvent)
{
    Make(1, true); // the game before its first level
    Request(7);
    EXPECT_TRUE(mBackend.mJournal.empty());
    Deliver<Event_Level_PostLoad>();
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 7"}));
    Complete(7);

    Deliver<Event_RenderThread_Stopping>();
    Request(8);
    Request(8); // replaces the parked one
    // The one entry is still that of entity 7; nothing of entity 8 has started.
    EXPECT_EQ(mBackend.mJournal.size(), 1u);
    Deliver<Event_RenderThread_Stopped>();
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 7", "run mesh 8"}));
}

TEST_F(AppearanceManagerTest, ADestroyedEntitysJobIsCancelledAndFreesItsSlot)
{
    Request(1);
    Request(2);
    Deliver<Event_Entity_Destroyed>(1);
    // The cancelled job gives its slot back within the same event, so with a limit of 1 the parked
    // entity 2 starts at once.
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 1", "cancel mesh 1", "run mesh 2"}));
    EXPECT_EQ(mManager->findChannel(1), nullptr);
    EXPECT_EQ(mManager->getRunningJobs(), 1);

    Deliver<Event_Entity_Destroyed>(2);
    Deliver<Event_Entity_Destroyed>(2); // no channel any more: nothing
    EXPECT_EQ(mManager->getRunningJobs(), 0);
    EXPECT_TRUE(mChecks.Checks().empty());
}

TEST_F(AppearanceManagerTest, AFailedJobIsFollowedByThePlaceholderUnlessANewerOneWaits)
{
    Make(2, false);
    Request(3);
    Complete(3, L"no such body set");
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 3", "run missing 3"}));
    // The last job for entity 3 is now the placeholder, and its completion ends the channel.
    Complete(3);
    EXPECT_EQ(mManager->findChannel(3), nullptr);

    Request(4);
    const DRX::RefCountedObj<EntityTest::FakeJob> failing = mBackend.mLastJob.at(4);
    Request(4);
    failing->Complete(L"failed");
    // A placeholder would have left "run missing 4" as the last entry.
    EXPECT_EQ(mBackend.mJournal.back(), "run mesh 4") << "the newer request runs instead";
}

TEST_F(AppearanceManagerTest, AMapUnloadCancelsEverythingAndWaitsForTheNextLevel)
{
    Make(2, false);
    Request(1);
    Request(2);
    Request(3); // parked by the throttle
    Deliver<Event_Map_Unloaded>();
    // Entity 3 has no cancel line because its job was parked and had never run.
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 1", "run mesh 2", "cancel mesh 1", "cancel mesh 2"}));
    EXPECT_EQ(mManager->findChannel(1), nullptr);
    EXPECT_EQ(mManager->findChannel(3), nullptr);
    EXPECT_TRUE(mManager->getPendingIds().empty());
    EXPECT_EQ(mManager->getRunningJobs(), 0);
    EXPECT_TRUE(mManager->isPaused());

    Request(4);
    EXPECT_EQ(mBackend.mJournal.size(), 4u);
    Deliver<Event_Level_PostLoad>();
    EXPECT_EQ(mBackend.mJournal.back(), "run mesh 4");
}

TEST_F(AppearanceManagerTest, JobsThatCompleteInsideRunChainSafely)
{
    Request(6);
    Request(6);
    mBackend.mLastJob.at(6)->mCompleteInRun = true; // the waiting one finishes at once
    Complete(6);
    EXPECT_EQ(mBackend.mJournal, (Journal{"run mesh 6", "run mesh 6"}));
    EXPECT_EQ(mManager->findChannel(6), nullptr);
    // A completion nested inside the start of a job must still leave the count balanced, or the
    // only slot would stay taken.
    EXPECT_EQ(mManager->getRunningJobs(), 0);
    EXPECT_FALSE(mManager->isThrottled());
}

// Regression: a completion without a channel stopped the program.
TEST_F(AppearanceManagerTest, ACompletionWithoutAChannelIsDroppedWithoutACheck)
{
    Request(2);
    Deliver<Event_AppearanceJob_Completed>(99);
    EXPECT_TRUE(mChecks.Checks().empty());
    // The one running job is that of entity 2; the stray completion for 99 must not be subtracted
    // from the count.
    EXPECT_EQ(mManager->getRunningJobs(), 1);
    EXPECT_NE(mManager->findChannel(2), nullptr);
}

TEST_F(AppearanceManagerTest, EntitiesWithoutAJobGetNoChannel)
{
    TestEntity entity(12);
    entity.mMakesJob = false;
    mManager->requestAppearance(entity);
    EXPECT_EQ(mManager->findChannel(12), nullptr);
    EXPECT_EQ(mManager->getRunningJobs(), 0);
}

// Regression: a job that never completed held the rendering thread's stop,
// and the program's exit, for ever.
TEST_F(AppearanceManagerTest, TheRenderThreadStopWaitsForRunningJobsOnlySoLong)
{
    Make(4, false);
    Request(2);
    Request(3);
    ASSERT_EQ(mManager->getRunningJobs(), 2);
    GIdleWaits = 0;
    // This wait finishes no job, so the stop can end only by reaching its limit.
    mManager->setIdleWait([](std::uint32_t) { ++GIdleWaits; });
    Deliver<Event_RenderThread_Stopping>();
    // The limit covers the whole stop and is not multiplied by the two running jobs.
    EXPECT_EQ(GIdleWaits, GameAppearanceManager::RenderStopMaxWaits);
    EXPECT_EQ(mManager->getRunningJobs(), 0) << "counted as finished";
    // Subtracting here as well would take the count below zero.
    Deliver<Event_AppearanceJob_Completed>(2); // a late completion counts nothing more
    EXPECT_EQ(mManager->getRunningJobs(), 0);
}

TEST_F(AppearanceManagerTest, TheRenderThreadStopWaitsForRunningJobs)
{
    Request(2);
    GRunningJob = mBackend.mLastJob.at(2).get();
    GIdleWaits = 0;
    mManager->setIdleWait(&FinishRunningJob);
    Deliver<Event_RenderThread_Stopping>();
    EXPECT_EQ(GIdleWaits, 1);
    EXPECT_EQ(mManager->getRunningJobs(), 0);
    EXPECT_TRUE(mManager->isRenderThreadStopping());

    Request(3); // held while the thread is away
    Deliver<Event_RenderThread_Stopping>();
    EXPECT_EQ(GIdleWaits, 1) << "nothing runs: no wait";
    Deliver<Event_RenderThread_Stopped>();
    EXPECT_EQ(mBackend.mJournal.back(), "run mesh 3");
}
