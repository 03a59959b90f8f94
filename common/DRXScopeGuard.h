// Guards that make a clean-up call on every way out of a scope, also when an
// exception leaves it.
//
// None checks whether what it refers to is still alive: a guard must not
// outlive its object, mutex or argument's target. The call guards swallow
// any exception from their call and ignore its result, so they never throw
// from a destructor. Guards are not copyable; the make functions return them
// by guaranteed elision. The send guard of gSOAP's output is in
// DRXScopeGuardSoap.h, for code that links gSOAP.
#pragma once

#include "common/DRXReadWriteMutex.h"

#include <functional>
#include <utility>

namespace DRX
{
    // Calls aObject.*aMember() when destroyed, unless dismissed.
    template <class Object, class Member>
    class MemberCallGuard
    {
    public:
        MemberCallGuard(Object& aObject, Member aMember) : mObject(aObject), mMember(aMember) {}
        MemberCallGuard(const MemberCallGuard&) = delete;
        MemberCallGuard& operator=(const MemberCallGuard&) = delete;
        ~MemberCallGuard()
        {
            if (mDismissed)
                return;
            try
            {
                std::invoke(mMember, mObject);
            }
            catch (...)
            {
            }
        }

        void dismiss() { mDismissed = true; }

    private:
        bool mDismissed = false;
        Object& mObject;
        Member mMember;
    };

    // aMember may be a member of a base of Object, also a virtual base (the
    // close of a file stream): std::invoke reaches it through the object.
    template <class Object, class Member>
    MemberCallGuard<Object, Member> makeMemberCallGuard(Object& aObject, Member aMember)
    {
        return MemberCallGuard<Object, Member>(aObject, aMember);
    }

    // Calls aFunction(aArgument) when destroyed, unless dismissed. The
    // argument is stored by value.
    template <class Function, class Argument>
    class FunctionCallGuard
    {
    public:
        FunctionCallGuard(Function aFunction, Argument aArgument)
            : mFunction(std::move(aFunction)), mArgument(std::move(aArgument))
        {
        }
        FunctionCallGuard(const FunctionCallGuard&) = delete;
        FunctionCallGuard& operator=(const FunctionCallGuard&) = delete;
        ~FunctionCallGuard()
        {
            if (mDismissed)
                return;
            try
            {
                static_cast<void>(std::invoke(mFunction, mArgument));
            }
            catch (...)
            {
            }
        }

        void dismiss() { mDismissed = true; }

    private:
        bool mDismissed = false;
        Function mFunction;
        Argument mArgument;
    };

    template <class Function, class Argument>
    FunctionCallGuard<std::decay_t<Function>, std::decay_t<Argument>> makeFunctionCallGuard(Function&& aFunction,
                                                                                            Argument&& aArgument)
    {
        return {std::forward<Function>(aFunction), std::forward<Argument>(aArgument)};
    }

    // Holds a lock of the mutex taken through lock() (Lock) and releases it
    // (Unlock) when destroyed. Made unlocked; a guard whose lock failed or
    // was never taken releases nothing.
    template <ErrorType (Win32ReadWriteMutex::*Lock)(std::uint32_t), ErrorType (Win32ReadWriteMutex::*Unlock)()>
    class ReadWriteLockGuard
    {
    public:
        explicit ReadWriteLockGuard(Win32ReadWriteMutex& aMutex) : mMutex(aMutex) {}
        ReadWriteLockGuard(const ReadWriteLockGuard&) = delete;
        ReadWriteLockGuard& operator=(const ReadWriteLockGuard&) = delete;
        ~ReadWriteLockGuard()
        {
            if (mHeld)
                (mMutex.*Unlock)();
        }

        // Takes the lock once; a second call takes nothing more.
        ErrorType lock(std::uint32_t aTimeout = Win32ReadWriteMutex::infinite)
        {
            if (mHeld)
                return {};
            const ErrorType result = (mMutex.*Lock)(aTimeout);
            mHeld = result.ok();
            return result;
        }
        bool held() const { return mHeld; }

    private:
        Win32ReadWriteMutex& mMutex;
        bool mHeld = false;
    };

    using ReadLockGuard = ReadWriteLockGuard<&Win32ReadWriteMutex::readLock, &Win32ReadWriteMutex::readUnlock>;
    using WriteLockGuard = ReadWriteLockGuard<&Win32ReadWriteMutex::writeLock, &Win32ReadWriteMutex::writeUnlock>;
}
