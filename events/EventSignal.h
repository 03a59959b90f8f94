// The event hub: how the game's subsystems tell each other what happened.
//
// An emitter hands an event object to the hub; every callback connected to
// the event's exact class (never a base class) hears it, the subject-less
// callbacks first, then those connected to the emission's subject, each group
// in connection order. Delivery is either at once (EmitImmediate) or queued
// until the next BroadCastEvents, which the main loop runs once a frame: an
// event queued in frame N is delivered in frame N+1, one queued by a handler
// during that broadcast in frame N+2.
//
// Ownership: the hub owns every connected callback and every queued record;
// a record queued as owned deletes its event after delivery, otherwise the
// emitter keeps the event alive and unchanged until the broadcast has run.
// An event delivered at once stays the caller's.
//
// Threads: main thread only, no locks. Other threads post through the
// cross-thread dispatch queue. Re-entrancy is part of the contract: a handler
// may connect, disconnect (itself included), emit at once, queue, and even
// broadcast.
#pragma once

#include <cstdint>
#include <list>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// A one-word value wrapping the subject of an entity event: the entity's
// 32-bit id carried as the subject pointer.
class GameEntitySubject
{
public:
    explicit GameEntitySubject(const void* aSubject = nullptr) : mSubject(aSubject) {}
    static const void* FromEntityId(std::uint32_t aEntityId)
    {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(aEntityId));
    }
    std::uint32_t entityId() const { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(mSubject)); }
    const void* get() const { return mSubject; }

private:
    const void* mSubject;
};

namespace DRX
{
    class EventSignal
    {
    public:
        // Subject type of subscriptions and emissions without a subject.
        struct NoSubject
        {
        };

        // A connected handler.
        class Callback
        {
        public:
            virtual ~Callback() = default;
            virtual const std::type_info& subjectType() const = 0;
            virtual const std::type_info& eventType() const = 0;
            // Identifies the concrete callback class.
            virtual const std::type_info& callbackType() const = 0;
            virtual bool equals(const Callback& aOther) const = 0;
            // Calls the handler with (event, subject).
            virtual void invoke(const void* aSubject, const void* aEvent) const = 0;
        };

        // One queued emission. The hub reads the four values; the typed
        // record's destructor deletes the event when it owns it.
        class EmitInfo
        {
        public:
            EmitInfo(const std::type_info& aSubjectType, const std::type_info& aEventType, const void* aSubject,
                     const void* aEvent)
                : mSubjectType(&aSubjectType), mEventType(&aEventType), mSubject(aSubject), mEvent(aEvent)
            {
            }
            virtual ~EmitInfo() = default;
            EmitInfo(const EmitInfo&) = delete;
            EmitInfo& operator=(const EmitInfo&) = delete;

            const std::type_info& subjectType() const { return *mSubjectType; }
            const std::type_info& eventType() const { return *mEventType; }
            const void* subject() const { return mSubject; }
            const void* event() const { return mEvent; }

        private:
            const std::type_info* mSubjectType;
            const std::type_info* mEventType;
            const void* mSubject;
            const void* mEvent;
        };

        template <class E>
        class TypedEmitInfo final : public EmitInfo
        {
        public:
            TypedEmitInfo(const std::type_info& aSubjectType, const void* aSubject, E* aEvent, bool aOwned)
                : EmitInfo(aSubjectType, typeid(E), aSubject, aEvent), mTypedEvent(aEvent), mOwned(aOwned)
            {
            }
            ~TypedEmitInfo() override
            {
                if (mOwned)
                    delete mTypedEvent;
            }
            bool owned() const { return mOwned; }

        private:
            E* mTypedEvent;
            bool mOwned;
        };

        // The callback base fixed to one event type.
        template <class E>
        class CallbackImpl : public Callback
        {
        public:
            const std::type_info& eventType() const override { return typeid(E); }
            bool equals(const Callback& aOther) const override { return callbackType() == aOther.callbackType(); }
        };

        // Converts the delivered subject pointer to a handler's subject parameter.
        template <class P>
        static P castSubject(const void* aSubject)
        {
            if constexpr (std::is_pointer_v<P>)
                return static_cast<P>(const_cast<void*>(aSubject));
            else
                return P(aSubject);
        }

        // A handler that is a member function of an object: void (Class::*)(E*, SubjectParam) [const].
        template <class Subject, class Class, class Handler, class E>
        class MemberCallback final : public CallbackImpl<E>
        {
        public:
            MemberCallback(Class* aObject, Handler aHandler) : mObject(aObject), mHandler(aHandler) {}

            const std::type_info& subjectType() const override { return typeid(Subject); }
            const std::type_info& callbackType() const override { return typeid(const MemberCallback*); }
            bool equals(const Callback& aOther) const override
            {
                if (callbackType() != aOther.callbackType())
                    return false;
                const auto& other = static_cast<const MemberCallback&>(aOther);
                return mObject == other.mObject && mHandler == other.mHandler;
            }
            void invoke(const void* aSubject, const void* aEvent) const override;

        private:
            Class* mObject;
            Handler mHandler;
        };

        // A handler that is a plain function with a stored user value:
        // void (*)(const E*, void* subject, UserData).
        template <class Subject, class UserData, class Function, class E>
        class FreeCallback final : public CallbackImpl<E>
        {
        public:
            FreeCallback(Function aFunction, const UserData& aUserData) : mUserData(aUserData), mFunction(aFunction) {}

            const std::type_info& subjectType() const override { return typeid(Subject); }
            const std::type_info& callbackType() const override { return typeid(const FreeCallback*); }
            bool equals(const Callback& aOther) const override
            {
                if (callbackType() != aOther.callbackType())
                    return false;
                const auto& other = static_cast<const FreeCallback&>(aOther);
                return userWord(mUserData) == userWord(other.mUserData) && mFunction == other.mFunction;
            }
            void invoke(const void* aSubject, const void* aEvent) const override
            {
                mFunction(static_cast<const E*>(aEvent), const_cast<void*>(aSubject), mUserData);
            }

        private:
            // The one word a user value holds: the pointer, or a handle's target.
            template <class U>
            static const void* userWord(const U& aValue)
            {
                if constexpr (std::is_pointer_v<U>)
                    return aValue;
                else
                    return aValue.get();
            }

            UserData mUserData;
            Function mFunction;
        };

        EventSignal();
        ~EventSignal();
        EventSignal(const EventSignal&) = delete;
        EventSignal& operator=(const EventSignal&) = delete;

        // Core operations.
        void Connect(const void* aSubject, Callback* aCallback);
        bool Disconnect(const void* aSubject, const Callback& aProbe);
        void EmitImmediate(const void* aSubject, const void* aEvent, const std::type_info& aSubjectType,
                           const std::type_info& aEventType);
        int BroadCastEvents();

        // Typed subscription: member handlers without and with a subject, and
        // free functions with a user value. Disconnect with the same arguments.
        template <class Class, class Handler>
            requires std::is_member_function_pointer_v<Handler>
        void Connect(Class* aObject, Handler aHandler);
        template <class Subject, class Class, class Handler>
            requires std::is_member_function_pointer_v<Handler>
        void Connect(Subject* aSubject, Class* aObject, Handler aHandler);
        template <class E, class UserData>
        void Connect(void (*aFunction)(const E*, void*, UserData), const UserData& aUserData);

        template <class Class, class Handler>
            requires std::is_member_function_pointer_v<Handler>
        bool Disconnect(Class* aObject, Handler aHandler);
        template <class Subject, class Class, class Handler>
            requires std::is_member_function_pointer_v<Handler>
        bool Disconnect(Subject* aSubject, Class* aObject, Handler aHandler);
        template <class E, class UserData>
        bool Disconnect(void (*aFunction)(const E*, void*, UserData), const UserData& aUserData);

        // Typed emission. Queued events are delivered at the next broadcast.
        template <class E>
        void Emit(E* aEvent, bool aOwned = true)
        {
            queue(new TypedEmitInfo<E>(typeid(NoSubject), nullptr, aEvent, aOwned));
        }
        template <class E, class S>
        void Emit(E* aEvent, S* aSubject, bool aOwned = true)
        {
            queue(new TypedEmitInfo<E>(aSubject == nullptr ? typeid(NoSubject) : typeid(S), aSubject, aEvent, aOwned));
        }
        template <class E>
        void EmitImmediate(const E* aEvent)
        {
            EmitImmediate(nullptr, aEvent, typeid(NoSubject), typeid(E));
        }
        template <class E, class S>
        void EmitImmediate(const E* aEvent, S* aSubject)
        {
            EmitImmediate(aSubject, aEvent, aSubject == nullptr ? typeid(NoSubject) : typeid(S), typeid(E));
        }

        std::size_t QueuedCount() const { return mQueuedEvents.size(); }

    private:
        using CallbackList = std::list<Callback*>;
        using SubjectTable = std::unordered_map<const void*, CallbackList>;

        // One running dispatch loop. It lives on the loop's stack; the hub
        // moves its position when the callback there is removed, and marks it
        // stopped when its list goes or the hub itself is destroyed.
        struct DispatchFrame
        {
            CallbackList* list;
            CallbackList::iterator position;
            bool stop = false;
            bool hubDestroyed = false;
        };

        void queue(EmitInfo* aRecord);
        // False when the hub was destroyed during a callback.
        bool DispatchList(CallbackList& aList, const void* aSubject, const void* aEvent, const std::type_info& aEventType);
        bool RemoveCallback(CallbackList& aList, const Callback& aProbe);

        std::vector<DispatchFrame*> mDispatchStack;
        std::vector<EmitInfo*> mQueuedEvents;
        std::unordered_map<std::type_index, SubjectTable> mCallbackTable;
    };

    namespace Detail
    {
        // Splits a member handler's type into its class, event and subject parameter.
        template <class H>
        struct HandlerTraits;
        template <class C, class EP, class SP>
        struct HandlerTraits<void (C::*)(EP*, SP)>
        {
            using Event = std::remove_const_t<EP>;
            using EventParam = EP*;
            using SubjectParam = SP;
        };
        template <class C, class EP, class SP>
        struct HandlerTraits<void (C::*)(EP*, SP) const>
        {
            using Event = std::remove_const_t<EP>;
            using EventParam = EP*;
            using SubjectParam = SP;
        };
    }

    template <class Subject, class Class, class Handler, class E>
    void EventSignal::MemberCallback<Subject, Class, Handler, E>::invoke(const void* aSubject, const void* aEvent) const
    {
        using Traits = Detail::HandlerTraits<Handler>;
        (mObject->*mHandler)(static_cast<typename Traits::EventParam>(const_cast<void*>(aEvent)),
                             EventSignal::castSubject<typename Traits::SubjectParam>(aSubject));
    }

    template <class Class, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    void EventSignal::Connect(Class* aObject, Handler aHandler)
    {
        using E = typename Detail::HandlerTraits<Handler>::Event;
        Connect(nullptr, new MemberCallback<NoSubject, Class, Handler, E>(aObject, aHandler));
    }

    template <class Subject, class Class, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    void EventSignal::Connect(Subject* aSubject, Class* aObject, Handler aHandler)
    {
        using E = typename Detail::HandlerTraits<Handler>::Event;
        Connect(aSubject, new MemberCallback<std::remove_const_t<Subject>, Class, Handler, E>(aObject, aHandler));
    }

    template <class E, class UserData>
    void EventSignal::Connect(void (*aFunction)(const E*, void*, UserData), const UserData& aUserData)
    {
        using Function = void (*)(const E*, void*, UserData);
        Connect(nullptr, new FreeCallback<NoSubject, UserData, Function, E>(aFunction, aUserData));
    }

    template <class Class, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    bool EventSignal::Disconnect(Class* aObject, Handler aHandler)
    {
        using E = typename Detail::HandlerTraits<Handler>::Event;
        const MemberCallback<NoSubject, Class, Handler, E> probe(aObject, aHandler);
        return Disconnect(nullptr, probe);
    }

    template <class Subject, class Class, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    bool EventSignal::Disconnect(Subject* aSubject, Class* aObject, Handler aHandler)
    {
        using E = typename Detail::HandlerTraits<Handler>::Event;
        const MemberCallback<std::remove_const_t<Subject>, Class, Handler, E> probe(aObject, aHandler);
        return Disconnect(aSubject, probe);
    }

    template <class E, class UserData>
    bool EventSignal::Disconnect(void (*aFunction)(const E*, void*, UserData), const UserData& aUserData)
    {
        using Function = void (*)(const E*, void*, UserData);
        const FreeCallback<NoSubject, UserData, Function, E> probe(aFunction, aUserData);
        return Disconnect(nullptr, probe);
    }
}
