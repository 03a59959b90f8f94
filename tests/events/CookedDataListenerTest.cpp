/*
 * Checks a listener that keeps request contexts by key until the hub reports the element ready or
 * failed. wait hands a context over to the listener; a ready or error event for its key then
 * passes the contexts waiting at that time to the owner's handler, in request order, and each is
 * deleted after its call. Owner logs these calls and can throw or wait again from inside them, and
 * Request counts its deletions. The events go through the process's shared hub.
 */
#include "common/CookedDataListener.h"
#include "common/DRXPropertyTree.h"

#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    struct TestText : DRX::CountedBase
    {
    };
    struct TextCategory
    {
        using ElementType = TestText;
    };
    using Ready = Event_Cache_ElementReady<std::int32_t, TestText>;
    using Error = Event_Cache_ElementError<std::int32_t, TestText>;

    // A request's context; counts its deletions.
    struct Request : DRX::BasicPropertyTree<DRX::NullType>
    {
        static inline int sDeleted = 0;
        explicit Request(std::string aName) : mName(std::move(aName)) {}
        ~Request() override { ++sDeleted; }
        std::string mName;
    };

    // Declared early because Listener takes Owner as a template argument and Owner in turn holds a
    // Listener.
    struct Owner;
    using Listener = CookedDataListener<TextCategory, DRX::BasicPropertyTree<DRX::NullType>, Owner>;

    struct Owner
    {
        std::vector<std::string> mLog;
        std::string mThrowFor;
        std::string mRewaitFor;
        // Last member, so it is destroyed first, while the strings its handlers use still exist.
        Listener mListener{this, &Owner::onReady, &Owner::onError};

        void record(const char* aKind, DRX::BasicPropertyTree<DRX::NullType>* aContext, std::int32_t aKey)
        {
            const std::string name = aContext == nullptr ? "null" : static_cast<Request*>(aContext)->mName;
            mLog.push_back(std::string(aKind) + ":" + name + "@" + std::to_string(aKey));
            if (name == mThrowFor)
                throw std::runtime_error("handler failed");
            if (name == mRewaitFor)
                mListener.wait(aKey, new Request(name + "-again"));
        }
        void onReady(DRX::BasicPropertyTree<DRX::NullType>* aContext, Ready* aEvent, void*)
        {
            record("ready", aContext, aEvent->mKey);
        }
        void onError(DRX::BasicPropertyTree<DRX::NullType>* aContext, Error* aEvent, void*)
        {
            record("error", aContext, aEvent->mKey);
        }
    };

    class CookedDataListenerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Request::sDeleted = 0;
            // Key 5 gets two requests with one for key 6 between them, so the tests can check both
            // the order within a key and that keys stay apart. The listener owns the contexts from
            // here on.
            mOwner.mListener.wait(5, new Request("first"));
            mOwner.mListener.wait(6, new Request("other"));
            mOwner.mListener.wait(5, new Request("second"));
        }
        void broadcastError(std::int32_t aKey)
        {
            ARVEventManager::GetInstance().Emit(new Error{11, aKey});
            // Delivery happens inside this call, so an exception from a handler comes out of
            // broadcastError.
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        Owner mOwner;
    };
}

TEST_F(CookedDataListenerTest, ErrorHandsEachWaitingContextOverInRequestOrder)
{
    broadcastError(5);
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"error:first@5", "error:second@5"}));
    EXPECT_EQ(Request::sDeleted, 2);
    EXPECT_EQ(mOwner.mListener.waitingCount(5), 0u);
    EXPECT_EQ(mOwner.mListener.waitingCount(6), 1u) << "other keys keep waiting";

    broadcastError(7);
    EXPECT_EQ(mOwner.mLog.size(), 2u) << "nobody waits for 7";
    EXPECT_EQ(mOwner.mListener.waitingCount(), 1u);
}

TEST_F(CookedDataListenerTest, ReadyDeliversTheSameWayWithTheElement)
{
    ARVEventManager::GetInstance().Emit(new Ready{10, 6, new TestText});
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"ready:other@6"}));
    EXPECT_EQ(Request::sDeleted, 1);
    EXPECT_EQ(mOwner.mListener.waitingCount(5), 2u);
}

TEST_F(CookedDataListenerTest, AThrowingHandlerLosesOnlyItsOwnContext)
{
    mOwner.mThrowFor = "first";
    EXPECT_THROW(broadcastError(5), std::runtime_error);
    EXPECT_EQ(Request::sDeleted, 1) << "the context being handed over is deleted";
    EXPECT_EQ(mOwner.mListener.waitingCount(5), 1u) << "the request not yet visited stays";
    // The first request is already gone, so this event finds only the second, whose name does not
    // match mThrowFor.
    broadcastError(5);
    EXPECT_EQ(mOwner.mLog.back(), "error:second@5");
}

// A request made by a handler for the key being delivered was delivered by the same event.
TEST_F(CookedDataListenerTest, ARequestMadeDuringDeliveryWaitsForTheNextEvent)
{
    // The handler for first adds first-again under key 5 while second is still to be visited; the
    // event must deal only with the two that waited when it arrived, or the log would have a third
    // entry.
    mOwner.mRewaitFor = "first";
    broadcastError(5);
    EXPECT_EQ(mOwner.mLog, (std::vector<std::string>{"error:first@5", "error:second@5"}));
    EXPECT_EQ(mOwner.mListener.waitingCount(5), 1u);
    mOwner.mRewaitFor.clear();
    broadcastError(5);
    EXPECT_EQ(mOwner.mLog.back(), "error:first-again@5");
}

TEST(CookedDataListener, DestroyingTheOwnerDisconnectsAndFreesWhatWaits)
{
    Request::sDeleted = 0;
    auto owner = std::make_unique<Owner>();
    owner->mListener.wait(5, new Request("pending"));
    // A null context is a valid wait with nothing to delete, so the count stays at 1.
    owner->mListener.wait(5, nullptr);
    owner.reset();
    EXPECT_EQ(Request::sDeleted, 1);
    // Reaches no freed object (AddressSanitizer would object).
    ARVEventManager::GetInstance().Emit(new Error{11, 5});
    ARVEventManager::GetInstance().Emit(new Ready{11, 5, nullptr});
    // The result counts events taken from the queue, so it is 2 though the listener is gone.
    EXPECT_EQ(ARVEventManager::GetInstance().BroadCastEvents(), 2);
}
