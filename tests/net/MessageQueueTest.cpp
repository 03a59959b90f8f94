/*
 * Feeds server callbacks to a queue that stores them as records and replays them later on an
 * entity manager that writes each operation down as a line of text. The tests queue calls, run
 * ProcessMessages or broadcast a resume, then compare the recorded lines. Entity and space records
 * are held apart: a pause sent through the engine's callback device stops the first kind while the
 * second keeps flowing. The fixture supplies one manager and one queue; tests about registration,
 * a missing manager or a missing lock build their own.
 */
#include "NetDriverTestSupport.h"

#include "net/ARVMessageQueue.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnCriticalSection.h"
#include "platform/server/MemoryIStream.h"
#include "platform/server/MemoryOStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using NetDriverTest::CheckRecorder;
using NetDriverTest::RecordingEntityManager;

namespace
{
    using Lines = std::vector<std::string>;

    MemoryOStream bytes(std::initializer_list<std::uint8_t> aBytes)
    {
        MemoryOStream stream;
        for (std::uint8_t byte : aBytes)
            stream << byte;
        return stream;
    }

    // Queues a method record with the fixed number 3, so id 1 and byte 0xA replay as "method 1 3
    // [0a]". The stream is a local that dies on return, so the record has to own its bytes.
    void method(ARVMessageQueue& aQueue, EntityID aId, std::uint8_t aByte)
    {
        MemoryOStream data = bytes({aByte});
        aQueue.onEntityMethod(aId, 3, data);
    }

    void move(ARVMessageQueue& aQueue, EntityID aId)
    {
        aQueue.onEntityMove(aId, 1, 0, {1, 2, 3}, {0, 0, 0}, 0, 0, 0, 1, false);
    }

    // Members are destroyed in reverse order, so the queue goes while the manager still exists.
    // Nothing here links the two: the manager's existence is enough for a replay to reach it.
    class MessageQueueTest : public ::testing::Test
    {
    protected:
        RecordingEntityManager mManager;
        ARVMessageQueue mQueue;
    };
}

// The space calls come last on purpose. Entity records replay before space records within a pass,
// so only with this order do the expected lines match the order of the calls.
TEST_F(MessageQueueTest, EveryCallbackReplaysAsTheManagersOperationWithItsArguments)
{
    MemoryOStream data = bytes({0xAB, 0x01});
    mQueue.onBasePlayerCreate(5, 2, data);
    EXPECT_EQ(data.remainingLength(), 0) << "the record takes the stream's bytes";
    MemoryOStream cellData = bytes({0x02});
    mQueue.onCellPlayerCreate(5, 9, 0, {1.5f, 2, 3}, 0.25f, 0.5f, 0.75f, cellData);
    mQueue.onEntityControl(5, true);
    mQueue.onEntityEnter(6, 9, 0);
    mQueue.onEntityLeave(6, {11, 12});
    mQueue.onEntityInvisible(7);
    MemoryOStream createData = bytes({0x03});
    mQueue.onEntityCreate(8, 4, 9, 2, createData);
    MemoryOStream propertiesData = bytes({0x04});
    mQueue.onEntityProperties(8, propertiesData);
    MemoryOStream propertyData = bytes({0x05});
    mQueue.onEntityProperty(8, 1, propertyData);
    MemoryOStream methodData = bytes({0x06, 0x07});
    mQueue.onEntityMethod(8, 12, methodData);
    mQueue.onEntityMove(8, 9, 0, {1, 2, 3}, {4, 5, 6}, 0.5f, 0.25f, 0.125f, 1, true);
    MemoryOStream voiceData = bytes({0x08});
    mQueue.onVoiceData(Mercury::Address::fromHost(0x7F000001, 2000), voiceData);
    MemoryOStream proxyData = bytes({0x09});
    mQueue.onProxyData(300, proxyData);
    mQueue.onEntitiesReset(true);
    MemoryOStream restoreData;
    mQueue.onRestoreClient(5, 9, 0, {1, 1, 1}, {0, 0, 1}, restoreData);
    mQueue.onEnableEntitiesRejected();
    // The second argument needs more than 32 bits: 0x100000000 is 4294967296, and a cut to 32 bits
    // would replay as 0.
    mQueue.onSpaceData(9, 0x100000000ULL, 7, "map");
    mQueue.onSpaceGone(9);
    EXPECT_TRUE(mManager.mCalls.empty()) << "nothing replays where it arises";

    mQueue.ProcessMessages();
    const Lines expected = {
        "basePlayer 5 2 [ab 01]",
        "cellPlayer 5 9 0 (1.500000,2.000000,3.000000) (0.250000,0.500000,0.750000) [02]",
        "control 5 1",
        "enter 6 9 0",
        "leave 6 11 12",
        "invisible 7",
        "create 8 4 9 2 [03]",
        "properties 8 [04]",
        "property 8 1 [05]",
        "method 8 12 [06 07]",
        "move 8 9 0 (1.000000,2.000000,3.000000) (4.000000,5.000000,6.000000) (0.500000,0.250000,0.125000) 1 1",
        "voice 127.0.0.1:2000 [08]",
        "proxy 300 [09]",
        // The platform's one-flag reset reaches the manager as its own reset.
        "reset 1 0",
        "restore 5 9 0 (1.000000,1.000000,1.000000) (0.000000,0.000000,1.000000) []",
        "rejected",
        "spaceData 9 4294967296 7 map",
        "spaceGone 9",
    };
    EXPECT_EQ(mManager.mCalls, expected);
    EXPECT_EQ(mQueue.NumEntityMessages(), 0u);
    EXPECT_EQ(mQueue.NumSpaceMessages(), 0u);
}

TEST_F(MessageQueueTest, ARecordKeepsItsOwnCopyOfTheBytesLeftWhateverTheirLength)
{
    // Lengths around the size that a record holds inside itself.
    const std::vector<int> lengths = {0, 1, 63, 64, 65, 1000};
    Lines expected;
    for (const int length : lengths)
    {
        std::vector<std::uint8_t> payload(static_cast<std::size_t>(length));
        // The pattern depends on the length as well as the index, so one record's bytes differ
        // from another's. For length 65, index 64 gives 448 + 65 = 513, stored as 1.
        for (int i = 0; i < length; ++i)
            payload[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + length);
        {
            // A byte already read is not part of the call; the source is gone before the replay.
            MemoryOStream source;
            source << std::uint8_t(0xEE);
            source.addBlob(payload.data(), length);
            std::uint8_t consumed = 0;
            source >> consumed;
            // The length doubles as the entity id, which ties each replayed line to its case, as
            // in "method 63 3 ...".
            mQueue.onEntityMethod(length, 3, source);
            EXPECT_EQ(source.remainingLength(), 0);
            EXPECT_FALSE(source.error());
            // Overwrites the source after the call. A record that still pointed into the stream's
            // storage would replay 0xFF bytes instead of the payload.
            source.reset();
            source << std::uint32_t(0xFFFFFFFF);
        }
        MemoryIStream copy(payload.data(), length);
        expected.push_back("method " + std::to_string(length) + " 3 " + RecordingEntityManager::hex(copy));
    }
    mQueue.ProcessMessages();
    EXPECT_EQ(mManager.mCalls, expected);
}

// The space record is queued between two entity records, yet replays after both: a pass works
// through the entity records first, then the space records.
TEST_F(MessageQueueTest, AnEntityRecordIsReplayedBeforeTheSpaceRecordsOfItsPass)
{
    method(mQueue, 1, 0xA);
    mQueue.onSpaceData(2, 1, 3, "S");
    move(mQueue, 4);
    mQueue.ProcessMessages();
    EXPECT_EQ(mManager.mCalls, (Lines{"method 1 3 [0a]", "move 4 1 0 (1.000000,2.000000,3.000000) "
                                                         "(0.000000,0.000000,0.000000) (0.000000,0.000000,0.000000) 1 0",
                                      "spaceData 2 1 3 S"}));
}

TEST_F(MessageQueueTest, APauseHoldsEntityRecordsAcrossTicksWhileSpaceRecordsFlow)
{
    // The pause travels through the global callback device, not through a call on the queue, and
    // takes effect before Send returns.
    GCallbackEvent->Send(CALLBACK_PauseServerMessages);
    EXPECT_TRUE(mQueue.IsPaused());
    method(mQueue, 1, 1);
    mQueue.onSpaceData(2, 1, 3, "first");
    mQueue.ProcessMessages();
    method(mQueue, 1, 2);
    mQueue.onSpaceGone(2);
    mQueue.ProcessMessages();
    EXPECT_EQ(mManager.mCalls, (Lines{"spaceData 2 1 3 first", "spaceGone 2"}));
    EXPECT_EQ(mQueue.NumEntityMessages(), 2u);

    // The resume replays at once, from inside the engine's dispatch.
    GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
    EXPECT_FALSE(mQueue.IsPaused());
    EXPECT_EQ(mManager.mCalls, (Lines{"spaceData 2 1 3 first", "spaceGone 2", "method 1 3 [01]", "method 1 3 [02]"}));
}

// Two pauses followed by one resume leave the queue running. With a count, the second pause would
// still hold the record queued afterwards.
TEST_F(MessageQueueTest, PauseIsAFlagNotACount)
{
    GCallbackEvent->Send(CALLBACK_PauseServerMessages);
    GCallbackEvent->Send(CALLBACK_PauseServerMessages);
    GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
    EXPECT_FALSE(mQueue.IsPaused());
    method(mQueue, 1, 1);
    mQueue.ProcessMessages();
    EXPECT_EQ(mManager.mCalls, (Lines{"method 1 3 [01]"}));

    // A resume with nothing held replays what is there and nothing else.
    GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
    EXPECT_EQ(mManager.mCalls.size(), 1u);
    EXPECT_FALSE(mQueue.IsPaused());
}

TEST_F(MessageQueueTest, APauseFromInsideAReplayStopsAfterThatRecord)
{
    // The hook pauses the queue from within the replay of the first record. That record is
    // finished, the second stays held, and the space record still replays in the same pass. The
    // hook matches the first line alone, so the later resume isn't paused again.
    mManager.mOnCall = [](const std::string& aLine) {
        if (aLine == "method 1 3 [01]")
            GCallbackEvent->Send(CALLBACK_PauseServerMessages);
    };
    method(mQueue, 1, 1);
    method(mQueue, 1, 2);
    mQueue.onSpaceGone(5);
    mQueue.ProcessMessages();
    EXPECT_EQ(mManager.mCalls, (Lines{"method 1 3 [01]", "spaceGone 5"}));
    EXPECT_EQ(mQueue.NumEntityMessages(), 1u);

    GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
    EXPECT_EQ(mManager.mCalls.back(), "method 1 3 [02]");
}

TEST_F(MessageQueueTest, RecordsQueuedDuringAReplayJoinTheSamePass)
{
    // The queue has to accept a record while it is replaying another. The hook ignores the second
    // line, so nothing more is queued and the pass ends.
    mManager.mOnCall = [this](const std::string& aLine) {
        if (aLine == "method 1 3 [01]")
            method(mQueue, 1, 2);
    };
    method(mQueue, 1, 1);
    mQueue.ProcessMessages();
    EXPECT_EQ(mManager.mCalls, (Lines{"method 1 3 [01]", "method 1 3 [02]"}));
}

TEST_F(MessageQueueTest, DiscardedRecordsNeverReachTheManager)
{
    // Fault: records held when the connection went were replayed by the resume
    // that follows the disconnection, into the cleared entity world.
    GCallbackEvent->Send(CALLBACK_PauseServerMessages);
    method(mQueue, 1, 1);
    mQueue.onSpaceGone(2);
    // Drops entity and space records alike. The resume and the extra pass that follow give both
    // kinds a chance to show up if either had been kept.
    mQueue.DiscardMessages();
    GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
    mQueue.ProcessMessages();
    EXPECT_TRUE(mManager.mCalls.empty());
    EXPECT_FALSE(mQueue.IsPaused());
}

TEST(MessageQueue, DestructionDeletesHeldRecordsUnreplayedAndUnregisters)
{
    RecordingEntityManager manager;
    // Taken as a baseline because other devices may already be registered. The same number serves
    // for the resume event, so both events are expected to start with equal counts.
    const std::size_t pauseDevices = GCallbackEvent->NumRegistered(CALLBACK_PauseServerMessages);
    {
        ARVMessageQueue queue;
        EXPECT_EQ(GCallbackEvent->NumRegistered(CALLBACK_PauseServerMessages), pauseDevices + 1);
        EXPECT_EQ(GCallbackEvent->NumRegistered(CALLBACK_ResumeServerMessages), pauseDevices + 1);
        GCallbackEvent->Send(CALLBACK_PauseServerMessages);
        method(queue, 1, 1);
        queue.onSpaceData(1, 1, 1, "x");
    }
    EXPECT_EQ(GCallbackEvent->NumRegistered(CALLBACK_PauseServerMessages), pauseDevices);
    EXPECT_EQ(GCallbackEvent->NumRegistered(CALLBACK_ResumeServerMessages), pauseDevices);
    // Sent after the queue is gone: a device left registered would be called here on a destroyed
    // object.
    GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
    EXPECT_TRUE(manager.mCalls.empty());
}

// No manager is created here. The replay still removes the record, so the count drops to 0 and the
// record doesn't wait for a manager to appear.
TEST(MessageQueue, WithoutAManagerRecordsAreDroppedOnReplay)
{
    ARVMessageQueue queue;
    method(queue, 1, 1);
    queue.ProcessMessages();
    EXPECT_EQ(queue.NumEntityMessages(), 0u);
}

TEST(MessageQueue, WithoutALockNothingIsQueued)
{
    // Hands out null instead of a critical section, so a queue built while this factory is
    // installed has no lock.
    class NoLocks : public FSynchronizeFactory
    {
    public:
        FCriticalSection* CreateCriticalSection() override { return nullptr; }
    };
    CheckRecorder checks;
    RecordingEntityManager manager;
    NoLocks noLocks;
    // The factory has to be swapped before the queue is constructed, and the inner scope destroys
    // the queue before the swap is undone.
    FSynchronizeFactory* previous = std::exchange(GSynchronizeFactory, &noLocks);
    {
        ARVMessageQueue queue;
        method(queue, 1, 1);
        queue.onSpaceGone(1);
        queue.ProcessMessages();
        EXPECT_EQ(queue.NumEntityMessages(), 0u);
    }
    // Restored before the ASSERT below, which can leave the test early; the global would otherwise
    // keep pointing at a local that no longer exists.
    GSynchronizeFactory = previous;
    EXPECT_TRUE(manager.mCalls.empty());
    ASSERT_FALSE(CheckRecorder::checks().empty());
    EXPECT_EQ(CheckRecorder::checks().front(), "NULL != mSyncObject");
}
