/*
 * Drives a loading screen through its tasks and checks when it shows, when it hides and what stays
 * in its task list. The fixture makes a fresh screen for each test and adds it to the root set so
 * that garbage collection keeps it. Task completions and frame starts reach the screen as events
 * through the shared event manager; a completion is queued and then broadcast, while a frame start
 * is delivered at once.
 */
#include "ui/loading/ARVLoadingScreen.h"

#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "events/WorldEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    std::vector<std::string> Failed;
    // A plain function writing to a file-level list, because the assert handler is set as a bare
    // function pointer and can carry no object.
    void RecordFailure(const char* aExpression, const char*, int) { Failed.emplace_back(aExpression); }

    class LoadingScreenTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mScreen = ConstructObject<UARVLoadingScreen>(UARVLoadingScreen::StaticClass());
            mScreen->AddToRoot();
        }
        void TearDown() override
        {
            // Events still queued are delivered while the screen exists, so none spill into the
            // next test. Leaving the root set must come before the collection, or the screen would
            // survive it.
            ARVEventManager::GetInstance().BroadCastEvents();
            mScreen->RemoveFromRoot();
            UObject::CollectGarbage();
        }

        void Complete(std::int32_t aTask)
        {
            auto* event = new Event_LoadScreen_TaskComplete;
            event->mTask = aTask;
            ARVEventManager::GetInstance().Emit(event);
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        void NextFrame()
        {
            // A local is enough here, since EmitImmediate delivers within the call; Complete
            // queues its event and so allocates it.
            Event_Sys_FrameStart frame;
            ARVEventManager::GetInstance().EmitImmediate(&frame);
        }

        UARVLoadingScreen* mScreen = nullptr;
    };
}

TEST_F(LoadingScreenTest, TasksCompleteOneByOneAndTheLastHidesTheScreen)
{
    mScreen->WaitForTask(2);
    mScreen->WaitForTask(2);
    mScreen->WaitForTask(4);
    EXPECT_EQ(mScreen->Tasks.size(), 2u) << "one task per id";
    EXPECT_EQ(mScreen->BeginWait(), 2);
    EXPECT_TRUE(mScreen->bShown);

    Complete(4);
    EXPECT_TRUE(mScreen->bShown);
    EXPECT_EQ(mScreen->Tasks.size(), 1u);
    Complete(6);
    Complete(0);
    EXPECT_EQ(mScreen->Tasks.size(), 1u) << "ids outside 1..5 are ignored";
    Complete(2);
    EXPECT_FALSE(mScreen->bShown);
    EXPECT_TRUE(mScreen->Tasks.empty());

    mScreen->WaitForTask(2);
    EXPECT_EQ(mScreen->Tasks.size(), 1u) << "after removal the id makes a new task";
}

TEST_F(LoadingScreenTest, ASubtaskFinishesWithoutRemovingItsParent)
{
    mScreen->WaitForTask(2);
    UARVLoadScreenTask* subtask = mScreen->WaitForSubtask(2, 3);
    ASSERT_NE(subtask, nullptr);
    // Two are open: task 2 and its subtask 3.
    EXPECT_EQ(mScreen->BeginWait(), 2);
    Complete(3);
    EXPECT_TRUE(subtask->IsFinished());
    EXPECT_EQ(mScreen->Tasks.size(), 1u);
    EXPECT_EQ(mScreen->BeginWait(), 1) << "a finished subtask counts nothing";
    EXPECT_EQ(mScreen->WaitForSubtask(5, 1), nullptr) << "no parent 5: nothing made";

    Failed.clear();
    // Records the failed assertion's expression so that it can be compared; the handler is reset
    // right after the one call that should fail.
    GFailAssertHandler = &RecordFailure;
    EXPECT_EQ(mScreen->WaitForSubtask(0, 1), nullptr);
    GFailAssertHandler = nullptr;
    EXPECT_EQ(Failed, (std::vector<std::string>{"parentTaskID"}));
}

TEST_F(LoadingScreenTest, FindsUnfinishedSubtasksPastAFinishedTaskOfTheSameId)
{
    mScreen->WaitForTask(1);
    // Finishes the task by hand, because a completion event would also remove it from the list.
    // Task 1 now stands in front of the open subtask 1 under task 2.
    mScreen->Tasks[0]->Progress = 100.0f;
    mScreen->WaitForTask(2);
    UARVLoadScreenTask* open = mScreen->WaitForSubtask(2, 1);
    EXPECT_EQ(mScreen->FindTask(1), mScreen->Tasks[0]) << "finished tasks are found too";
    EXPECT_EQ(mScreen->FindUnfinishedTask(1), open);
    mScreen->Tasks[1]->AddSubtask(4);
    EXPECT_NE(mScreen->Tasks[1]->FindUnfinishedSubtask(4), nullptr);
}

TEST_F(LoadingScreenTest, WaitingOneFrameHidesAtTheNextFrameAndLeavesNoSubscription)
{
    mScreen->WaitForTask(2);
    mScreen->BeginWait();
    mScreen->WaitOneFrameForFinish();
    EXPECT_TRUE(mScreen->bShown);
    NextFrame();
    EXPECT_FALSE(mScreen->bShown);
    EXPECT_TRUE(mScreen->Tasks.empty());
    EXPECT_FALSE(mScreen->IsWaitingOneFrame());

    // Destroyed while a frame wait is pending: the next frame reaches nobody.
    mScreen->WaitOneFrameForFinish();
    mScreen->RemoveFromRoot();
    UObject::CollectGarbage();
    // Gives TearDown a live screen to release. A subscription left by the destroyed one would be
    // called by the NextFrame below.
    mScreen = ConstructObject<UARVLoadingScreen>(UARVLoadingScreen::StaticClass());
    mScreen->AddToRoot();
    NextFrame();
    Complete(2);
}
