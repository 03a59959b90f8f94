// The callback classes of the event hub: one class per subject type,
// subscriber class, handler signature and event type, made by the hub's typed
// Connect and Disconnect (EventSignal.h, which includes this file).
//
// A callback is two words after its virtual table (object and member
// function, or user value and function); delivery is one indirect call that
// passes the event as emitted, never a copy. Two callbacks are equal when they
// are of the same concrete class and hold the same target; the other's fields
// are read only once its class is known to match.
#pragma once

#include "events/EventSignal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

namespace DRX
{
    namespace Detail
    {
        // Splits a member handler's type into its event and subject parameter.
        template <class H>
        struct HandlerTraits;
        template <class C, class EP, class SP>
        struct HandlerTraits<void (C::*)(EP*, SP)>
        {
            using Class = C;
            using Event = std::remove_const_t<EP>;
            using EventParam = EP*;
            using SubjectParam = SP;
        };
        template <class C, class EP, class SP>
        struct HandlerTraits<void (C::*)(EP*, SP) const> : HandlerTraits<void (C::*)(EP*, SP)>
        {
        };
        template <class C, class EP, class SP>
        struct HandlerTraits<void (C::*)(EP*, SP) noexcept> : HandlerTraits<void (C::*)(EP*, SP)>
        {
        };
        template <class C, class EP, class SP>
        struct HandlerTraits<void (C::*)(EP*, SP) const noexcept> : HandlerTraits<void (C::*)(EP*, SP)>
        {
        };

        // The delivered subject as a handler's subject parameter: a pointer
        // (untyped or to the subject class) or a one-word value built from it
        // (GameEntitySubject).
        template <class P>
        P castSubject(const void* aSubject)
        {
            if constexpr (std::is_pointer_v<P>)
                return static_cast<P>(const_cast<void*>(aSubject));
            else
                return P(aSubject);
        }

        // The member function a handler names and the object it is entered
        // with, as a direct target: delivery then calls the handler's code
        // itself, one indirect call instead of the invoker's and the member
        // pointer's. This reads the member pointer as the Itanium C++ ABI
        // lays it out on x86-64 (the function's address, or its virtual table
        // offset plus one, then the adjustment of the object's address) and
        // calls the function through the invoker's type, which that ABI
        // passes the same way when the subject parameter is a pointer: the
        // object as the first argument, then the event and the subject. A
        // virtual handler keeps the invoker: the object's class decides at
        // each call (a base constructor may connect it before the derived
        // part exists). Elsewhere, and for other parameter kinds, no direct
        // target (mInvoke null).
        template <class Class, class Handler>
        EventSignal::Callback::Target directTarget([[maybe_unused]] Class* aObject, [[maybe_unused]] Handler aHandler)
        {
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
            using Traits = HandlerTraits<Handler>;
            if constexpr (std::is_pointer_v<typename Traits::SubjectParam>)
            {
                struct Representation
                {
                    std::uintptr_t mFunction;
                    std::ptrdiff_t mAdjustment;
                };
                static_assert(sizeof(Handler) == sizeof(Representation));
                Representation member{};
                std::memcpy(&member, &aHandler, sizeof member);
                if ((member.mFunction & 1u) != 0)
                    return {};
                const auto* object = reinterpret_cast<const char*>(static_cast<typename Traits::Class*>(aObject));
                return {object + member.mAdjustment, reinterpret_cast<EventSignal::Callback::Invoker>(member.mFunction)};
            }
#endif
            return {};
        }

        // The one word a free callback's user value stands for: the pointer,
        // or the object a counted handle holds.
        template <class U>
        const void* userWord(const U& aValue)
        {
            if constexpr (std::is_pointer_v<U>)
                return aValue;
            else
                return aValue.get();
        }
    }

    // The callback base fixed to one event type.
    template <class E>
    class EventSignal::CallbackImpl : public EventSignal::Callback
    {
    public:
        const std::type_info& eventType() const override { return typeid(E); }
        bool equals(const Callback& aOther) const override { return callbackType() == aOther.callbackType(); }
    };

    // Calls aHandler on aObject: (event as E*, subject as the handler's
    // subject parameter). The object is not owned.
    template <class Subject, class Class, class Handler, class E>
    class EventSignal::MemberCallback final : public EventSignal::CallbackImpl<E>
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
        Callback::Target target() const override
        {
            if (const Callback::Target direct = Detail::directTarget(mObject, mHandler); direct.mInvoke != nullptr)
                return direct;
            return {this, [](const void* aReceiver, const void* aEvent, const void* aSubject) {
                        static_cast<const MemberCallback*>(aReceiver)->MemberCallback::invoke(aSubject, aEvent);
                    }};
        }
        void invoke(const void* aSubject, const void* aEvent) const override
        {
            using Traits = Detail::HandlerTraits<Handler>;
            (mObject->*mHandler)(static_cast<typename Traits::EventParam>(const_cast<void*>(aEvent)),
                                 Detail::castSubject<typename Traits::SubjectParam>(aSubject));
        }

    private:
        Class* mObject;
        Handler mHandler;
    };

    // Calls aFunction with (event, subject, user value). A counted user value
    // is held by the callback: one reference from construction to deletion.
    template <class Subject, class UserData, class Function, class E>
    class EventSignal::FreeCallback final : public EventSignal::CallbackImpl<E>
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
            return Detail::userWord(mUserData) == Detail::userWord(other.mUserData) && mFunction == other.mFunction;
        }
        Callback::Target target() const override
        {
            return {this, [](const void* aReceiver, const void* aEvent, const void* aSubject) {
                        static_cast<const FreeCallback*>(aReceiver)->FreeCallback::invoke(aSubject, aEvent);
                    }};
        }
        void invoke(const void* aSubject, const void* aEvent) const override
        {
            mFunction(static_cast<const E*>(aEvent), const_cast<void*>(aSubject), mUserData);
        }

    private:
        UserData mUserData;
        Function mFunction;
    };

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

    template <class E, class UserParam, class UserValue>
    void EventSignal::Connect(void (*aFunction)(const E*, void*, UserParam), const UserValue& aUserData)
    {
        using UserData = std::remove_cvref_t<UserParam>;
        using Function = void (*)(const E*, void*, UserParam);
        Connect(nullptr, new FreeCallback<NoSubject, UserData, Function, E>(aFunction, UserData(aUserData)));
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

    template <class E, class UserParam, class UserValue>
    bool EventSignal::Disconnect(void (*aFunction)(const E*, void*, UserParam), const UserValue& aUserData)
    {
        using UserData = std::remove_cvref_t<UserParam>;
        using Function = void (*)(const E*, void*, UserParam);
        const FreeCallback<NoSubject, UserData, Function, E> probe(aFunction, UserData(aUserData));
        return Disconnect(nullptr, probe);
    }
}
