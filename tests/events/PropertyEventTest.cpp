/*
 * Checks how property events travel through a hub: under which class they are delivered, with
 * which subject, and who destroys them. Each test has its own registry, hub and recorder; events
 * are queued with emit and delivered by BroadCastEvents, or delivered at once with emitImmediate.
 * The recorder writes one word per call into a log, so comparing the log proves both who heard an
 * event and in what order. Destruction is followed through static counters in the event and
 * element classes.
 */
#include "TestEventFamily.h"

#include "events/CacheEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // Records which subscription heard what: "<who>" or "<who>@<subject>".
    struct Recorder
    {
        std::vector<std::string> mLog;
        const void* mSubjectS = nullptr;

        // Turns the subject a handler was given into a suffix: nothing for null, "@S" for the
        // fixture's subject, "@other" for any other address.
        std::string where(const void* aSubject) const
        {
            return aSubject == nullptr ? "" : aSubject == mSubjectS ? "@S" : "@other";
        }
        void OnStarted(const Event_Test_Started*, void* aSubject) { mLog.push_back("any" + where(aSubject)); }
        void OnStartedForS(const Event_Test_Started*, void* aSubject) { mLog.push_back("s" + where(aSubject)); }
        void OnPing(const Event_TestIn_onPing*, void*) { mLog.push_back("ping"); }
        void OnGeneric(const DRX::GenericEvent*, void*) { mLog.push_back("generic"); }
        void OnSubjectEvent(const DRX::SubjectEvent<void>*, void*) { mLog.push_back("subject-event"); }
        void OnNetworkBase(const Test_NetworkEvent*, void*) { mLog.push_back("network-base"); }
        void OnCounted(const Event_Test_Counted*, void*) { mLog.push_back("counted"); }
    };

    class PropertyEventTest : public ::testing::Test
    {
    protected:
        // The three base class subscriptions are there to stay silent. If an event were also
        // delivered under one of its bases, an extra word would appear in the log and break the
        // exact comparisons of the tests.
        void SetUp() override
        {
            RegisterTestEvents(mRegistry);
            mRecorder.mSubjectS = &mSubjectS;
            mHub.Connect(&mRecorder, &Recorder::OnGeneric);
            mHub.Connect(&mRecorder, &Recorder::OnSubjectEvent);
            mHub.Connect(&mRecorder, &Recorder::OnNetworkBase);
        }

        std::unique_ptr<DRX::SubjectEvent<void>> create(const char* aName)
        {
            return std::unique_ptr<DRX::SubjectEvent<void>>(mRegistry.Create(aName));
        }

        EventTypeRegistry mRegistry;
        DRX::EventSignal mHub;
        Recorder mRecorder;
        // Only its address matters, as an identity to subscribe to; the value is not read.
        int mSubjectS = 0;
    };
}

TEST_F(PropertyEventTest, EventMadeByNameTravelsUnderItsConcreteClassOnly)
{
    mHub.Connect(&mRecorder, &Recorder::OnPing);
    auto event = create("Event_TestIn_onPing");
    ASSERT_NE(event, nullptr);
    // Passing false leaves ownership with the unique_ptr, so the event has to stay alive until the
    // broadcast has run. The same object can then be sent a second time.
    event->emit(mHub, false);
    EXPECT_EQ(mHub.BroadCastEvents(), 1);
    event->emitImmediate(mHub);
    EXPECT_EQ(mRecorder.mLog, (std::vector<std::string>{"ping", "ping"}))
        << "bases (GenericEvent, SubjectEvent<void>, the network base) hear nothing";
}

TEST_F(PropertyEventTest, EmitCarriesTheEventsOwnSubject)
{
    mHub.Connect(&mRecorder, &Recorder::OnStarted);
    // This subscription is bound to one subject and hears only events sent for it, whereas the one
    // above hears them with any subject or none. For S both run, the general one first.
    mHub.Connect(static_cast<void*>(&mSubjectS), &mRecorder, &Recorder::OnStartedForS);
    auto event = create("Event_Test_Started");
    ASSERT_NE(event, nullptr);

    struct Case
    {
        const char* name;
        // Compared as an address and never dereferenced, which is why one past mSubjectS will do
        // as another subject.
        const void* subject;
        bool immediate;
        std::vector<std::string> heard;
    } cases[] = {
        {"queued with subject S", &mSubjectS, false, {"any@S", "s@S"}},
        {"queued with another subject", &mSubjectS + 1, false, {"any@other"}},
        {"queued without subject", nullptr, false, {"any"}},
        {"at once with subject S", &mSubjectS, true, {"any@S", "s@S"}},
        {"at once without subject", nullptr, true, {"any"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mRecorder.mLog.clear();
        // One event serves all rows. Each queued row is broadcast before the next one changes the
        // subject, so no row can disturb another.
        event->mSubject = c.subject;
        if (c.immediate)
            event->emitImmediate(mHub);
        else
        {
            event->emit(mHub, false);
            mHub.BroadCastEvents();
        }
        EXPECT_EQ(mRecorder.mLog, c.heard);
    }

    // The typed form without subject ignores the event's subject member.
    mRecorder.mLog.clear();
    event->mSubject = &mSubjectS;
    mHub.Emit(static_cast<Event_Test_Started*>(event.get()), false);
    mHub.BroadCastEvents();
    EXPECT_EQ(mRecorder.mLog, (std::vector<std::string>{"any"}));
}

TEST_F(PropertyEventTest, OwnedEventsAreDestroyedOnceAfterEverySubscriberAndUnownedNever)
{
    // The counter is static and shared by the whole process, so it starts from zero here for the
    // absolute numbers below to hold.
    Event_Test_Counted::sDestroyed = 0;
    // No subscriber: still destroyed by the broadcast, through the base.
    DRX::GenericEvent* unheard = new Event_Test_Counted;
    unheard->emit(mHub, true);
    EXPECT_EQ(Event_Test_Counted::sDestroyed, 0);
    EXPECT_EQ(mHub.BroadCastEvents(), 1);
    EXPECT_EQ(Event_Test_Counted::sDestroyed, 1);

    // The last subscriber of the owned event sees it not yet destroyed.
    struct Late
    {
        const void* mWatched = nullptr;
        // Stays at -1 if the watched event is never heard, so a missing call cannot pass for a
        // correct count.
        int mDestroyedWhenHeard = -1;
        void OnCounted(const Event_Test_Counted* aEvent, void*)
        {
            if (aEvent == mWatched)
                mDestroyedWhenHeard = Event_Test_Counted::sDestroyed;
        }
    } late;
    mHub.Connect(&mRecorder, &Recorder::OnCounted);
    mHub.Connect(&late, &Late::OnCounted);
    Event_Test_Counted kept;
    auto* owned = new Event_Test_Counted;
    // One event was already destroyed above, so the counter stands at 1. Late must still read 1
    // while it handles this one, and only after the broadcast may it be 2; kept adds its own
    // destruction when the test ends.
    late.mWatched = owned;
    static_cast<DRX::GenericEvent*>(owned)->emit(mHub, true);
    kept.emit(mHub, false);
    EXPECT_EQ(mHub.BroadCastEvents(), 2);
    EXPECT_EQ(mRecorder.mLog, (std::vector<std::string>{"counted", "counted"}));
    EXPECT_EQ(late.mDestroyedWhenHeard, 1) << "the owned one is destroyed after its last subscriber ran";
    EXPECT_EQ(Event_Test_Counted::sDestroyed, 2) << "the unowned one is the emitter's";
}

namespace
{
    struct TestElement : DRX::CountedBase
    {
        static inline int sDestroyed = 0;
        ~TestElement() override { ++sDestroyed; }
    };
}

TEST_F(PropertyEventTest, QueuedElementReadyReleasesItsElement)
{
    TestElement::sDestroyed = 0;
    DRX::RefCountedObj<TestElement> held(new TestElement);
    // The queued event holds a reference of its own beside held, which gives the count of 2. The
    // second event holds the sole reference to its element, so freeing both events destroys that
    // element and brings held back to 1.
    mHub.Emit(new Event_Cache_ElementReady<std::int32_t, TestElement>{10, 5, held});
    mHub.Emit(new Event_Cache_ElementReady<std::int32_t, TestElement>{10, 6, new TestElement});
    EXPECT_EQ(held->refCount(), 2);
    EXPECT_EQ(mHub.BroadCastEvents(), 2);
    EXPECT_EQ(TestElement::sDestroyed, 1) << "only the element nobody else holds";
    EXPECT_EQ(held->refCount(), 1);
}
