/*
 * Checks what a single subscription of the hub is made of: when two callbacks count as equal, how
 * long a counted user value is kept, and which object and function a handler call ends in. The
 * tests that emit use a hub of their own and compare what the handlers recorded.
 * GameEntitySubject, which packs an entity id into a subject pointer, is checked up to both ends
 * of the id range.
 */
#include "events/EventSignal.h"

#include "common/DRXCountedBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using Hub = DRX::EventSignal;

    struct Event_Test_Value
    {
        int mValue = 0;
    };
    struct Sequence
    {
    };

    struct First
    {
        void OnValue(const Event_Test_Value*, void*) {}
        void OnOther(const Event_Test_Value*, void*) {}
    };
    struct Second
    {
        void OnValue(const Event_Test_Value*, void*) {}
    };

    // Fixes the event and the handler's signature and leaves subject and class open, so two
    // callbacks can differ in the subject type alone.
    template <class Subject, class Class>
    using ValueCallback = Hub::MemberCallback<Subject, Class, void (Class::*)(const Event_Test_Value*, void*),
                                              Event_Test_Value>;
}

TEST(Callback, EqualOnlyForTheSameClassObjectAndHandler)
{
    First a;
    First b;
    Second c;
    const ValueCallback<Hub::NoSubject, First> aValue(&a, &First::OnValue);
    struct Case
    {
        const char* name;
        // Bound to a temporary in the braces below; brace initialization of an aggregate extends
        // its life to that of the array, which a constructor with a reference parameter would not
        // do.
        const Hub::Callback& other;
        bool equal;
    } cases[] = {
        {"same object and handler", ValueCallback<Hub::NoSubject, First>(&a, &First::OnValue), true},
        {"another handler of the object", ValueCallback<Hub::NoSubject, First>(&a, &First::OnOther), false},
        {"another object", ValueCallback<Hub::NoSubject, First>(&b, &First::OnValue), false},
        {"another class, same signature", ValueCallback<Hub::NoSubject, Second>(&c, &Second::OnValue), false},
        {"void subject instead of NoSubject", ValueCallback<void, First>(&a, &First::OnValue), false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(aValue.equals(test.other), test.equal);
        EXPECT_EQ(test.other.equals(aValue), test.equal);
    }
    const ValueCallback<Hub::NoSubject, First> nullA(&a, nullptr);
    EXPECT_TRUE(nullA.equals(ValueCallback<Hub::NoSubject, First>(&a, nullptr))) << "null handlers compare equal";
}

namespace
{
    struct Counted : DRX::CountedBase
    {
        static inline int sDestroyed = 0;
        ~Counted() override { ++sDestroyed; }
        int mCalls = 0;
    };

    void CountCall(const Event_Test_Value*, void*, const DRX::RefCountedObj<Counted>& aUser)
    {
        ++aUser->mCalls;
    }
}

// A handler taking its counted user value by reference could not be connected.
TEST(Callback, FreeCallbackHoldsItsCountedUserValue)
{
    Counted::sDestroyed = 0;
    Hub hub;
    Counted* object = new Counted;
    {
        DRX::RefCountedObj<Counted> handle(object);
        hub.Connect(&CountCall, handle);
        // One reference is the handle's and one the callback's copy; leaving the block drops the
        // first.
        EXPECT_EQ(object->refCount(), 2);
    }
    Event_Test_Value event;
    hub.EmitImmediate(&event);
    EXPECT_EQ(Counted::sDestroyed, 0) << "the callback keeps the object";
    EXPECT_EQ(object->mCalls, 1);

    // The block's handle is gone, so the callback's reference is the last but for this temporary.
    // When the statement ends the object is destroyed, and the raw pointer must not be used again.
    EXPECT_TRUE(hub.Disconnect(&CountCall, DRX::RefCountedObj<Counted>(object)))
        << "another handle to the same object finds it";
    EXPECT_EQ(Counted::sDestroyed, 1) << "the last reference went with the callback";
}

TEST(Callback, HandlersTakeTheEventAsEmittedAndTypedSubjects)
{
    struct Subscriber
    {
        std::vector<int> mSeen;
        Sequence* mSequence = nullptr;
        void Double(Event_Test_Value* aEvent, void*) { aEvent->mValue *= 2; }
        // Lets the const handler write to mSeen, which is const inside Read. A copy of the struct
        // would still point at the original's vector.
        std::vector<int>* mReads = &mSeen;
        void Read(const Event_Test_Value* aEvent, void*) const { mReads->push_back(aEvent->mValue); }
        void OnSequence(const Event_Test_Value* aEvent, Sequence* aSequence)
        {
            mSeen.push_back(-aEvent->mValue);
            mSequence = aSequence;
        }
    } subscriber;
    Hub hub;
    Sequence sequence;
    Sequence other;
    hub.Connect(&subscriber, &Subscriber::Double);
    hub.Connect(&subscriber, &Subscriber::Read);
    hub.Connect(&sequence, &subscriber, &Subscriber::OnSequence);

    Event_Test_Value event{3};
    // Only the two subject-less handlers hear this one: Double makes 3 into 6 and Read logs 6. The
    // next emission works on the same event, so it becomes 12, Read logs 12 and OnSequence -12.
    hub.EmitImmediate(&event, &other);
    hub.EmitImmediate(&event, &sequence);
    EXPECT_EQ(subscriber.mSeen, (std::vector<int>{6, 12, -12})) << "a later subscriber sees the change";
    EXPECT_EQ(subscriber.mSequence, &sequence);
    EXPECT_TRUE(hub.Disconnect(&sequence, &subscriber, &Subscriber::OnSequence));
}

TEST(GameEntitySubject, EveryIdRoundTrips)
{
    // Id 0 becomes the null pointer and still reads back as 0; negative ids must survive the trip
    // through a pointer as well.
    for (std::int32_t id : {0, 1, 4711, -1, INT32_MIN, INT32_MAX})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(GameEntitySubject(GameEntitySubject::FromEntityId(id)).entityId(), id);
    }
    EXPECT_EQ(GameEntitySubject::FromEntityId(0), nullptr) << "id 0 is no subject";
}

namespace
{
    // Handlers on a second base (the object's address adjusted), a const and
    // a virtual one; each records the object it ran on.
    struct Padding
    {
        virtual ~Padding() = default;
        int mPad = 0;
    };
    struct Listener
    {
        virtual ~Listener() = default;
        void OnPlain(const Event_Test_Value* aEvent, void* aSubject)
        {
            mSeen.push_back({this, aEvent->mValue, aSubject});
        }
        void OnConst(const Event_Test_Value* aEvent, void* aSubject) const
        {
            mSeen.push_back({this, aEvent->mValue, aSubject});
        }
        virtual void OnVirtual(const Event_Test_Value* aEvent, void* aSubject)
        {
            mSeen.push_back({this, -aEvent->mValue, aSubject});
        }
        struct Seen
        {
            const Listener* object;
            int value;
            void* subject;
            bool operator==(const Seen&) const = default;
        };
        mutable std::vector<Seen> mSeen;
    };
    // Connects its virtual handler while only the base part exists.
    struct EarlyListener : Listener
    {
        // The object is not yet a Derived here. The hub must pick the virtual function at each
        // call: if it settled on one while connecting, it would keep Listener::OnVirtual and log
        // -7 in place of 70.
        explicit EarlyListener(Hub& aHub) { aHub.Connect(static_cast<Listener*>(this), &Listener::OnVirtual); }
    };
    struct Derived : Padding, EarlyListener
    {
        explicit Derived(Hub& aHub) : EarlyListener(aHub) {}
        void OnVirtual(const Event_Test_Value* aEvent, void* aSubject) override
        {
            mSeen.push_back({this, aEvent->mValue * 10, aSubject});
        }
    };
}

TEST(Callback, DirectHandlersRunOnTheirObjectAndVirtualOnesOnTheFinalClass)
{
    // Must be declared before derived, whose constructor already connects to it.
    Hub hub;
    Derived derived(hub);
    const Listener* listener = &derived;
    ASSERT_NE(static_cast<const void*>(listener), static_cast<const void*>(&derived)) << "the base lies at an offset";
    int subject = 0;
    hub.Connect(&derived, &Listener::OnPlain);
    hub.Connect(&subject, &derived, &Listener::OnConst);
    const Event_Test_Value event{7};
    // The two subject-less handlers run in the order they were connected, OnVirtual then OnPlain,
    // and OnConst follows as the subject's.
    hub.EmitImmediate(&event, &subject);

    const std::vector<Listener::Seen> expected = {
        {listener, 70, &subject}, // the override, though connected from the base's constructor
        {listener, 7, &subject},
        {listener, 7, &subject},
    };
    EXPECT_EQ(derived.mSeen, expected);
}
