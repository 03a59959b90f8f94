/*
 * Checks the event hub's rules for order, ownership and change during delivery. Subscribers
 * connect a handler for an event type, with or without a subject; EmitImmediate calls them on the
 * spot, while Emit stores the event until BroadCastEvents delivers the batch and returns its size.
 * Handlers may connect, disconnect, emit, broadcast or even delete the hub, and the tests put such
 * actions into Listener::mAction. Listeners write to a shared log, so comparing one sequence of
 * strings proves who was called and in what order.
 */
#include "events/ARVEventManager.h"
#include "events/EventSignal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
    struct Event_Test_Ping
    {
        int mValue = 0;
    };
    struct Event_Test_Base
    {
        virtual ~Event_Test_Base() = default;
    };
    struct Event_Test_Derived : Event_Test_Base
    {
    };

    // Counts its live instances, to prove owned events are freed exactly once.
    struct Event_Test_Counted
    {
        // A leak leaves sLive too high, and a double delete drives it too low and sDestroyed too
        // high. Both outlive a test, so each test resets those it checks.
        static inline int sLive = 0;
        static inline int sDestroyed = 0;
        Event_Test_Counted() { ++sLive; }
        ~Event_Test_Counted()
        {
            --sLive;
            ++sDestroyed;
        }
    };

    // A subscriber that records who heard what, and can run an action from
    // inside its handler.
    struct Listener
    {
        std::string mName;
        std::vector<std::string>* mLog;
        std::function<void()> mAction;

        void OnPing(const Event_Test_Ping* aEvent, void* aSubject)
        {
            // The mark @s stands for any non-null subject, not for mSubjectS: an emission for
            // mSubjectT is logged as 2@s as well. The entry is written before the action, so it
            // stays when the action disconnects this listener or deletes the hub.
            mLog->push_back(mName + ":" + std::to_string(aEvent->mValue) + (aSubject ? "@s" : ""));
            if (mAction)
                mAction();
        }
        void OnPingOther(const Event_Test_Ping*, void*) { mLog->push_back(mName + ":other"); }
        void OnBase(const Event_Test_Base*, void*) { mLog->push_back(mName + ":base"); }
        void OnCounted(const Event_Test_Counted*, void*) { mLog->push_back(mName + ":counted"); }
        void OnEntity(const Event_Test_Ping*, GameEntitySubject aSubject)
        {
            mLog->push_back(mName + ":entity" + std::to_string(aSubject.entityId()));
        }
    };

    class EventSignalTest : public ::testing::Test
    {
    protected:
        Listener Make(const std::string& aName) { return Listener{aName, &mLog, {}}; }
        // Uses the overload that takes the subject as a bare address and the types separately. It
        // names NoSubject as the subject type even when aSubject is set, and the subject's
        // subscribers are still reached. The event may live on the stack because delivery is over
        // on return.
        void Ping(int aValue, const void* aSubject = nullptr)
        {
            Event_Test_Ping event{aValue};
            mHub.EmitImmediate(aSubject, &event, typeid(DRX::EventSignal::NoSubject), typeid(Event_Test_Ping));
        }

        DRX::EventSignal mHub;
        std::vector<std::string> mLog;
        int mSubjectS = 0;
        int mSubjectT = 0;
    };
}

TEST_F(EventSignalTest, BroadcastDeliversInQueueOrderAndCounts)
{
    Listener a = Make("a");
    mHub.Connect(&a, &Listener::OnPing);
    EXPECT_EQ(mHub.BroadCastEvents(), 0);
    // Queued with false, these stay the caller's, so the array must outlive the broadcast.
    Event_Test_Ping events[3] = {{1}, {2}, {3}};
    for (auto& event : events)
        mHub.Emit(&event, false);
    EXPECT_TRUE(mLog.empty()) << "nothing is delivered before the broadcast";
    EXPECT_EQ(mHub.BroadCastEvents(), 3);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:1", "a:2", "a:3"}));
    EXPECT_EQ(mHub.BroadCastEvents(), 0);
}

TEST_F(EventSignalTest, SubjectLessSubscribersHearFirst)
{
    Listener any = Make("any");
    Listener onS = Make("s");
    // Connected before the subject-less one and still called after it: the groups decide the
    // order, not the time of connecting.
    mHub.Connect(static_cast<void*>(&mSubjectS), &onS, &Listener::OnPing);
    mHub.Connect(&any, &Listener::OnPing);

    Ping(1, &mSubjectS);
    Ping(2, &mSubjectT);
    Ping(3);
    EXPECT_EQ(mLog, (std::vector<std::string>{"any:1@s", "s:1@s", "any:2@s", "any:3"}));
}

TEST_F(EventSignalTest, BaseClassSubscribersDoNotHearDerivedEvents)
{
    Listener a = Make("a");
    mHub.Connect(&a, &Listener::OnBase);
    Event_Test_Derived derived;
    // Subscribers are found by the event's exact type, so nobody hears this although
    // Event_Test_Derived is a base event too.
    mHub.EmitImmediate(&derived);
    Event_Test_Base base;
    mHub.EmitImmediate(&base);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:base"}));
}

TEST_F(EventSignalTest, ConnectTwiceNeedsTwoDisconnects)
{
    Listener a = Make("a");
    mHub.Connect(&a, &Listener::OnPing);
    mHub.Connect(&a, &Listener::OnPing);
    Ping(1);
    EXPECT_EQ(mLog.size(), 2u);
    EXPECT_TRUE(mHub.Disconnect(&a, &Listener::OnPing));
    EXPECT_TRUE(mHub.Disconnect(&a, &Listener::OnPing));
    EXPECT_FALSE(mHub.Disconnect(&a, &Listener::OnPing));
    Ping(2);
    EXPECT_EQ(mLog.size(), 2u);
}

TEST_F(EventSignalTest, DisconnectNeedsTheSameSubjectObjectAndHandler)
{
    Listener a = Make("a");
    Listener b = Make("b");
    mHub.Connect(static_cast<void*>(&mSubjectS), &a, &Listener::OnPing);
    EXPECT_FALSE(mHub.Disconnect(static_cast<void*>(&mSubjectT), &a, &Listener::OnPing)) << "other subject";
    EXPECT_FALSE(mHub.Disconnect(static_cast<void*>(&mSubjectS), &b, &Listener::OnPing)) << "other object";
    EXPECT_FALSE(mHub.Disconnect(static_cast<void*>(&mSubjectS), &a, &Listener::OnPingOther)) << "other handler";
    EXPECT_FALSE(mHub.Disconnect(&a, &Listener::OnPing)) << "no-subject form is another callback class";
    Ping(1, &mSubjectS);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:1@s"}));
    EXPECT_TRUE(mHub.Disconnect(static_cast<void*>(&mSubjectS), &a, &Listener::OnPing));
}

TEST_F(EventSignalTest, DisconnectDuringDelivery)
{
    // The loop must neither call a removed listener nor skip one. When p removes itself, q becomes
    // the first and still has to be called; when p removes q, r follows directly.
    struct Case
    {
        const char* name;
        // Which listener disconnects whom, by index into p, q, r.
        int actor;
        int target;
        std::vector<std::string> expected;
    } cases[] = {
        {"P disconnects Q", 0, 1, {"p:1", "r:1"}},
        {"P disconnects itself", 0, 0, {"p:1", "q:1", "r:1"}},
        {"Q disconnects R, the last", 1, 2, {"p:1", "q:1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DRX::EventSignal hub;
        std::vector<std::string> log;
        Listener listeners[3] = {{"p", &log, {}}, {"q", &log, {}}, {"r", &log, {}}};
        for (auto& listener : listeners)
            hub.Connect(&listener, &Listener::OnPing);
        Listener* target = &listeners[c.target];
        listeners[c.actor].mAction = [&hub, target] { EXPECT_TRUE(hub.Disconnect(target, &Listener::OnPing)); };
        Event_Test_Ping event{1};
        hub.EmitImmediate(&event);
        EXPECT_EQ(log, c.expected);
        // The target is no longer connected, so running the action again would fail its
        // EXPECT_TRUE.
        listeners[c.actor].mAction = nullptr;
        log.clear();
        hub.EmitImmediate(&event);
        EXPECT_EQ(log.size(), 2u) << "the disconnected one stays gone";
    }
}

TEST_F(EventSignalTest, SubjectLessCallbackChangesTheSubjectGroupOfTheSameEvent)
{
    Listener any = Make("any");
    Listener onS = Make("s");
    mHub.Connect(static_cast<void*>(&mSubjectS), &onS, &Listener::OnPing);
    mHub.Connect(&any, &Listener::OnPing);
    // The subject's callbacks are looked up after the subject-less ones ran, so s is gone before
    // its turn.
    any.mAction = [&] { mHub.Disconnect(static_cast<void*>(&mSubjectS), &onS, &Listener::OnPing); };
    Ping(1, &mSubjectS);
    EXPECT_EQ(mLog, (std::vector<std::string>{"any:1@s"}));

    // The last subject-less callback removing itself lets the subject's run.
    mLog.clear();
    mHub.Connect(static_cast<void*>(&mSubjectS), &onS, &Listener::OnPing);
    // This empties the subject-less list during its own delivery; s must still be called after it.
    any.mAction = [&] { mHub.Disconnect(&any, &Listener::OnPing); };
    Ping(2, &mSubjectS);
    EXPECT_EQ(mLog, (std::vector<std::string>{"any:2@s", "s:2@s"}));
    mLog.clear();
    Ping(3, &mSubjectS);
    EXPECT_EQ(mLog, (std::vector<std::string>{"s:3@s"}));
}

TEST_F(EventSignalTest, ConnectDuringDelivery)
{
    Listener a = Make("a");
    Listener b = Make("b");
    Listener late = Make("late");
    mHub.Connect(&a, &Listener::OnPing);
    mHub.Connect(&b, &Listener::OnPing);
    // Connected while a runs (not the last): reached by the same delivery.
    bool done = false;
    a.mAction = [&] {
        if (!std::exchange(done, true))
            mHub.Connect(&late, &Listener::OnPing);
    };
    Ping(1);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:1", "b:1", "late:1"}));

    // Connected while the last one runs: first hears the next emission.
    DRX::EventSignal hub;
    std::vector<std::string> log;
    Listener only{"only", &log, {}};
    Listener added{"added", &log, {}};
    hub.Connect(&only, &Listener::OnPing);
    bool connected = false;
    only.mAction = [&] {
        // The second emission runs this action again; without the flag it would connect added a
        // second time, and added would be logged twice.
        if (!std::exchange(connected, true))
            hub.Connect(&added, &Listener::OnPing);
    };
    Event_Test_Ping event{1};
    hub.EmitImmediate(&event);
    EXPECT_EQ(log, (std::vector<std::string>{"only:1"}));
    hub.EmitImmediate(&event);
    EXPECT_EQ(log, (std::vector<std::string>{"only:1", "only:1", "added:1"}));
}

TEST_F(EventSignalTest, QueuedDuringBroadcastWaitsForTheNextOne)
{
    Listener a = Make("a");
    Listener b = Make("b");
    mHub.Connect(&a, &Listener::OnPing);
    mHub.Connect(&b, &Listener::OnPingOther);
    Event_Test_Ping first{1};
    Event_Test_Ping second{2};
    Event_Test_Ping immediate{9};
    bool done = false;
    // The flag stops a from emitting again when it hears 9. Event 1 reaches a, which queues 2 and
    // sends 9 at once; both listeners hear 9 before b hears 1, so the first b:other belongs to 9
    // and the second to 1.
    a.mAction = [&] {
        if (std::exchange(done, true))
            return;
        mHub.Emit(&second, false);
        mHub.EmitImmediate(&immediate);
    };
    mHub.Emit(&first, false);
    EXPECT_EQ(mHub.BroadCastEvents(), 1);
    // The immediate emission is delivered inside a's handler, depth first.
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:1", "a:9", "b:other", "b:other"}));
    EXPECT_EQ(mHub.QueuedCount(), 1u);
    mLog.clear();
    EXPECT_EQ(mHub.BroadCastEvents(), 1);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:2", "b:other"}));
}

TEST_F(EventSignalTest, NestedBroadcastDeliversWhatWasQueuedSinceTheOuterTookItsBatch)
{
    Listener a = Make("a");
    mHub.Connect(&a, &Listener::OnPing);
    Event_Test_Ping events[3] = {{1}, {2}, {3}};
    bool done = false;
    // The outer broadcast has already taken 1 and 2. While 1 is delivered, 3 is queued and the
    // nested broadcast finds just that, so 3 is heard before 2 and the counts are 1 and 2.
    a.mAction = [&] {
        if (std::exchange(done, true))
            return;
        mHub.Emit(&events[2], false);
        EXPECT_EQ(mHub.BroadCastEvents(), 1);
    };
    mHub.Emit(&events[0], false);
    mHub.Emit(&events[1], false);
    EXPECT_EQ(mHub.BroadCastEvents(), 2);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:1", "a:3", "a:2"}));
}

TEST_F(EventSignalTest, OwnedEventsAreFreedOnceAndUnownedNever)
{
    Event_Test_Counted::sLive = 0;
    Event_Test_Counted::sDestroyed = 0;
    // No subscriber at all: the owned event is still freed.
    mHub.Emit(new Event_Test_Counted);
    EXPECT_EQ(mHub.BroadCastEvents(), 1);
    EXPECT_EQ(Event_Test_Counted::sLive, 0);
    EXPECT_EQ(Event_Test_Counted::sDestroyed, 1);

    Listener a = Make("a");
    mHub.Connect(&a, &Listener::OnCounted);
    {
        Event_Test_Counted kept;
        mHub.Emit(&kept, false);
        mHub.Emit(new Event_Test_Counted);
        EXPECT_EQ(mHub.BroadCastEvents(), 2);
        EXPECT_EQ(Event_Test_Counted::sLive, 1) << "the unowned one is the emitter's";
        EXPECT_EQ(Event_Test_Counted::sDestroyed, 2);
    }
    EXPECT_EQ(mLog.size(), 2u);
}

TEST_F(EventSignalTest, ThrowingHandlerDropsTheRestOfTheBatchWithoutLeaks)
{
    Event_Test_Counted::sLive = 0;
    struct Thrower
    {
        int mCalls = 0;
        void OnCounted(const Event_Test_Counted*, void*)
        {
            if (++mCalls == 1)
                throw std::runtime_error("handler failed");
        }
    } thrower;
    mHub.Connect(&thrower, &Thrower::OnCounted);
    for (int i = 0; i < 3; ++i)
        mHub.Emit(new Event_Test_Counted);
    // The broadcast frees all three events, also the two never delivered, and leaves the queue
    // empty. ARVEventQueue differs: there the rest waits for the next drain.
    EXPECT_THROW(mHub.BroadCastEvents(), std::runtime_error);
    EXPECT_EQ(Event_Test_Counted::sLive, 0);
    EXPECT_EQ(thrower.mCalls, 1);
    EXPECT_EQ(mHub.BroadCastEvents(), 0);
}

TEST_F(EventSignalTest, RemovingTheOnlyCallbackWhileItRunsRemovesTheEntries)
{
    Listener a = Make("a");
    mHub.Connect(&a, &Listener::OnPing);
    a.mAction = [&] { EXPECT_TRUE(mHub.Disconnect(&a, &Listener::OnPing)); };
    Ping(1);
    Ping(2);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:1"}));
}

TEST_F(EventSignalTest, EntitySubjectsAndFreeCallbacks)
{
    Listener a = Make("a");
    // The pointer carries the number 4711 and is no address of an object; the hub hands it to
    // OnEntity as a GameEntitySubject.
    const void* entity = GameEntitySubject::FromEntityId(4711);
    mHub.Connect(entity, &a, &Listener::OnEntity);
    Event_Test_Ping event{1};
    mHub.EmitImmediate(&event, entity);
    EXPECT_EQ(mLog, (std::vector<std::string>{"a:entity4711"}));

    // Static, because a lambda that captures nothing can use it and still convert to a plain
    // function pointer through the unary plus. It keeps its value between runs of the test, hence
    // the reset.
    static int sCalls = 0;
    sCalls = 0;
    auto* function = +[](const Event_Test_Ping* aEvent, void*, int* aUser) { sCalls += aEvent->mValue + *aUser; };
    int user = 10;
    mHub.Connect(function, &user);
    mHub.EmitImmediate(&event);
    EXPECT_EQ(sCalls, 11);
    // Same value, other address: the user pointer itself is compared, not what it points to.
    int otherUser = 10;
    EXPECT_FALSE(mHub.Disconnect(function, &otherUser)) << "another user value";
    EXPECT_TRUE(mHub.Disconnect(function, &user));
}

TEST_F(EventSignalTest, DestroyingTheHubDuringDeliveryStopsTheLoop)
{
    auto* hub = new DRX::EventSignal;
    std::vector<std::string> log;
    Listener first{"first", &log, {}};
    Listener second{"second", &log, {}};
    hub->Connect(&first, &Listener::OnPing);
    hub->Connect(&second, &Listener::OnPing);
    // The hub is gone when this handler returns, so the loop must stop without touching it or
    // calling second. The test must not use or delete it afterwards either.
    first.mAction = [&] { delete hub; };
    Event_Test_Ping event{1};
    hub->EmitImmediate(&event);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1"}));
}

TEST_F(EventSignalTest, ALoneCallbackIsCalledStraightAndFollowsEveryChangeOfItsList)
{
    Listener a = Make("a");
    Listener b = Make("b");
    Listener onS = Make("s");
    // The steps build on one another: each change starts from the list the step before left
    // behind, so their order matters.
    struct Step
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> heard;
    };
    // A subject's callback keeps the type in the hub throughout.
    const Step steps[] = {
        {"nobody", [] {}, {}},
        {"a subject's callback is not a lone one",
         [&] { mHub.Connect(static_cast<void*>(&mSubjectS), &onS, &Listener::OnPing); }, {}},
        {"a alone", [&] { mHub.Connect(&a, &Listener::OnPing); }, {"a:1"}},
        {"a gone", [&] { mHub.Disconnect(&a, &Listener::OnPing); }, {}},
        {"a alone again", [&] { mHub.Connect(&a, &Listener::OnPing); }, {"a:1"}},
        {"a then b", [&] { mHub.Connect(&b, &Listener::OnPing); }, {"a:1", "b:1"}},
        {"b alone", [&] { mHub.Disconnect(&a, &Listener::OnPing); }, {"b:1"}},
        {"nobody again", [&] { mHub.Disconnect(&b, &Listener::OnPing); }, {}},
    };
    Event_Test_Ping event{1};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change();
        mLog.clear();
        // No subject is given, so s is never heard. Both emissions must reach the same listeners
        // in the same order, so a step with a:1 and b:1 expects a, b, a, b.
        mHub.EmitImmediate(&event);
        mHub.EmitImmediate(&event);
        std::vector<std::string> twice = step.heard;
        twice.insert(twice.end(), step.heard.begin(), step.heard.end());
        EXPECT_EQ(mLog, twice);
    }
}

TEST_F(EventSignalTest, TheLastCallbackMayDestroyTheHubOrEditItsList)
{
    // With one subscriber the lone callback deletes the hub, with two the last of a list does; in
    // both cases nothing of the hub may be touched after the handler returns.
    for (const int subscribers : {1, 2})
    {
        SCOPED_TRACE(subscribers);
        auto* hub = new DRX::EventSignal;
        std::vector<std::string> log;
        Listener listeners[2] = {{"first", &log, {}}, {"last", &log, {}}};
        for (int i = 0; i < subscribers; ++i)
            hub->Connect(&listeners[i], &Listener::OnPing);
        listeners[subscribers - 1].mAction = [&] { delete hub; };
        Event_Test_Ping event{1};
        hub->EmitImmediate(&event);
        EXPECT_EQ(log.size(), static_cast<std::size_t>(subscribers));
    }

    // Not the last: one that removes itself and connects a dozen more (its
    // list moves) keeps the loop's place in the moved list.
    Listener a = Make("a");
    Listener b = Make("b");
    // The hub keeps the listeners' addresses, so this vector gets its full size at once and must
    // not grow later.
    std::vector<Listener> late(12, Make("late"));
    mHub.Connect(&a, &Listener::OnPing);
    mHub.Connect(&b, &Listener::OnPing);
    // a is first when it removes itself, so b takes its place, and the twelve new ones go behind
    // b. The loop has to go on with b in the list as it is now; all 14 log entries come from this
    // single emission.
    a.mAction = [&] {
        mHub.Disconnect(&a, &Listener::OnPing);
        for (Listener& listener : late)
            mHub.Connect(&listener, &Listener::OnPing);
    };
    Event_Test_Ping event{1};
    mHub.EmitImmediate(&event);
    std::vector<std::string> expected{"a:1", "b:1"};
    expected.insert(expected.end(), late.size(), "late:1");
    EXPECT_EQ(mLog, expected);
}

TEST(ARVEventManager, OneHubForTheProcess)
{
    // Other code connects and emits through separate GetInstance calls, which only meet if both
    // return the same hub.
    EXPECT_EQ(&ARVEventManager::GetInstance(), &ARVEventManager::GetInstance());
}
