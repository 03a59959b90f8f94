// The incoming entity update once the game is running: a server call kept by
// the message queue, replayed onto the manager, decoded into a queued event
// and broadcast to its entity allocates nothing in the steady state. Counted
// on the test's thread: every block drawn from the program's heap.
#include "tests/entities/ManagerTestSupport.h"

#include "bench/CountingNew.h"
#include "events/ARVEventManager.h"
#include "net/ARVMessageQueue.h"
#include "net/EntityDescriptionMap.h"
#include "platform/server/MemoryIStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    using EntityTest::ManagerTest;

    constexpr EntityID FirstCreature = 20000;
    constexpr int Creatures = 200;

    class UpdateAllocationTest : public ManagerTest
    {
    protected:
        // onEntityMove's bytes as the server writes them, at aX.
        std::unique_ptr<MemoryOStream> MoveCall(float aX) const
        {
            const EntityDescriptionMap& definitions = manager().entityDescriptions();
            std::uint16_t index = 0;
            definitions.findTypeIndex("ARVMob", index);
            const MethodDescription* move = definitions.description(index)->clientMethods().find("onEntityMove");
            DataType::PropertyTree arguments;
            for (const char* name : {"locationY", "locationZ", "velocityX", "velocityY", "velocityZ", "yaw", "pitch",
                                     "roll"})
                arguments.setProperty(name, 0.5f);
            arguments.setProperty("locationX", aX);
            auto call = std::make_unique<MemoryOStream>();
            if (move->subIndex() >= 0)
                *call << static_cast<std::uint8_t>(move->subIndex());
            for (std::size_t i = 0; i < move->argumentNames().size(); ++i)
                move->argumentTypes()[i]->writeProperty(*call, arguments, move->argumentNames()[i]);
            mMessageId = move->messageId();
            return call;
        }

        // One frame: every creature's call queued, replayed, broadcast.
        // Returns the records the hub delivered.
        int Frame(const MemoryOStream& aCall)
        {
            SetServerTime(mTime += 0.1);
            for (EntityID id = FirstCreature; id < FirstCreature + Creatures; ++id)
            {
                MemoryIStream stream(aCall.data(), aCall.size());
                mQueue.onEntityMethod(id, mMessageId, stream);
            }
            mQueue.ProcessMessages();
            return ARVEventManager::GetInstance().BroadCastEvents();
        }

        mutable std::int32_t mMessageId = 0;
        double mTime = 1.0;
        ARVMessageQueue mQueue;
    };
}

TEST_F(UpdateAllocationTest, ASteadyStreamOfMovesAllocatesNothing)
{
#ifndef ARV_GLOBAL_NEW_LINKED
    GTEST_SKIP() << "the sanitizers' allocator serves operator new: nothing to count";
#endif
    const std::uint64_t probe = ArvBench::allocationsOnThisThread();
    {
        // Held where the compiler cannot see it go unused.
        static int* volatile held;
        held = new int(1);
        delete held;
    }
    ASSERT_GT(ArvBench::allocationsOnThisThread(), probe) << "the counter sees the heap";

    std::vector<GameEntityBase*> creatures;
    for (EntityID id = FirstCreature; id < FirstCreature + Creatures; ++id)
        creatures.push_back(enterAndCreate(id, "ARVMob"));
    ASSERT_NE(creatures.back(), nullptr);
    const auto near = MoveCall(1.5f);
    const auto far = MoveCall(40.5f);

    // The first frames grow what is kept: pools, the entities' caches, and
    // the queue's nodes, whose number varies with where a frame's records
    // start in them (a cycle of eight frames here).
    for (int frame = 0; frame < 10; ++frame)
        Frame(frame % 2 == 0 ? *near : *far);

    std::vector<int> delivered;
    delivered.reserve(8);
    std::vector<FVector> seen;
    seen.reserve(8);
    const std::uint64_t before = ArvBench::allocationsOnThisThread();
    for (int frame = 0; frame < 6; ++frame)
    {
        delivered.push_back(Frame(frame % 2 == 0 ? *near : *far));
        seen.push_back(creatures.back()->getLocation());
    }
    const std::uint64_t allocations = ArvBench::allocationsOnThisThread() - before;

    EXPECT_EQ(allocations, 0u) << "over " << 6 * Creatures << " updates";
    EXPECT_EQ(delivered, std::vector<int>(6, Creatures)) << "every update reached the hub";
    // The decoded arguments reached the entity: it went to and fro.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
}
