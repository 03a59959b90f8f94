// Named threads of the common library.
//
// DRX::Win32ThreadEx keeps the interface of the library's original thread
// object (name, start priority, stack size, exit codes, stop with or without
// force) on POSIX threads. Threads are never killed: where the original
// terminated a thread, this one asks the body to stop (std::stop_token, see
// requestStop), waits for it, and reports a time-out when the body does not
// honour the request. A thread that was stopped that way reports the exit
// code terminatedExitCode, as a terminated one did.
//
// The thread object is owned and used by one controlling thread (start,
// stop, wait, close, destruction); the running body may read its own
// stop token. Results are DRX::ErrorType: {256, errno} for a failed call.
#pragma once

#include "common/DRXErrorType.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>

#include <pthread.h>

namespace DRX
{
    // Kernel id of the calling thread: 32 bits, unique while the thread lives.
    std::uint32_t currentThreadId();

    class Win32ThreadEx
    {
    public:
        // Exit code of a thread that was stopped by stop() rather than ending
        // on its own, and of a thread object that holds no thread.
        static constexpr std::uint32_t terminatedExitCode = 0xDEADBEEF;
        // Exit code while the body runs.
        static constexpr std::uint32_t stillActiveExitCode = 259;
        // Timeout value that waits without limit.
        static constexpr std::uint32_t infinite = 0xFFFFFFFF;
        // How long a stop "at once" waits by default for the body to honour
        // the stop request before it reports a time-out, in milliseconds: long
        // enough for any loop of the program to reach its next stop check.
        static constexpr std::uint32_t defaultStopGraceMilliseconds = 5000;
        // Start priority used when none is given (percent, 0-100: lowest).
        static constexpr std::uint8_t defaultPriority = 1;

        // aPriority: percent 0-100 (above 98 highest, above 74 above normal,
        // 50-74 normal, 25-49 below normal, below 25 lowest), applied as a
        // nice offset of the thread; raising above the process's own
        // priority needs privileges and is skipped without them.
        // aStackSize: bytes, 0 for the platform's default.
        explicit Win32ThreadEx(std::string aName = {}, std::uint8_t aPriority = defaultPriority,
                               std::uint32_t aStackSize = 0);
        Win32ThreadEx(const Win32ThreadEx&) = delete;
        Win32ThreadEx& operator=(const Win32ThreadEx&) = delete;
        // A running thread is asked to stop and joined (without limit when it
        // ignores the request past the stop grace; that is logged).
        virtual ~Win32ThreadEx();

        // Starts a new thread running aBody(), or aBody(stopToken) when the
        // body takes a std::stop_token. Fails when a thread is already held
        // (close it first) or when the thread cannot be created.
        template <class Body>
        ErrorType start(Body&& aBody)
        {
            using Decayed = std::decay_t<Body>;
            if constexpr (std::is_invocable_v<Decayed&, std::stop_token>)
                return startBody(std::function<void(std::stop_token)>(std::forward<Body>(aBody)));
            else
                return startBody([body = Decayed(std::forward<Body>(aBody))](std::stop_token) mutable { body(); });
        }

        // 259 while running, 0 after the body returned, terminatedExitCode
        // after a stop by force or when no thread is held.
        std::uint32_t exitCode() const;
        bool wasTerminated() const;
        bool isRunning() const;

        // Waits up to aMilliseconds for a running thread to end. A time-out
        // is not an error: look at isRunning.
        ErrorType wait(std::uint32_t aMilliseconds);
        ErrorType waitForExit(std::uint32_t aMilliseconds) { return wait(aMilliseconds); }

        // aTimeout 0: stop at once (ask, wait up to the stop grace, close). Otherwise wait up to aTimeout for the thread to end; when it
        // does not, leave it running, or with aForce stop it at once. A thread
        // that ignores the stop request gives {256, ETIMEDOUT} and stays held.
        ErrorType stop(std::uint32_t aTimeout, bool aForce);

        // Releases an ended thread (joins it); handle and id are cleared. A
        // still-running thread is not released: {256, EBUSY}.
        ErrorType close();

        // Asks the body to stop; it sees this through its stop token.
        void requestStop();
        bool stopRequested() const;

        bool hasHandle() const { return mHasHandle; }
        // Kernel id of the running thread; 0 before start and once the body returned.
        std::uint32_t id() const;
        const std::string& name() const { return mName; }
        void setName(std::string aName) { mName = std::move(aName); }
        std::uint8_t priority() const { return mPriority; }
        void setPriority(std::uint8_t aPriority) { mPriority = aPriority; }
        std::uint32_t stackSize() const { return mStackSize; }
        void setStackSize(std::uint32_t aStackSize) { mStackSize = aStackSize; }
        std::uint32_t stopGraceMilliseconds() const { return mStopGrace; }
        void setStopGraceMilliseconds(std::uint32_t aMilliseconds) { mStopGrace = aMilliseconds; }

    private:
        struct Shared;
        struct StartRecord;

        ErrorType startBody(std::function<void(std::stop_token)> aBody);
        ErrorType stopAtOnce();
        bool waitForEnd(std::uint32_t aMilliseconds) const;
        static void* threadEntry(void* aRecord);

        pthread_t mHandle{};
        bool mHasHandle = false;
        std::string mName;
        std::uint8_t mPriority;
        std::uint32_t mStackSize;
        std::uint32_t mStopGrace = defaultStopGraceMilliseconds;
        // Shared with the running thread, which keeps its own reference, so
        // the thread never touches this object itself.
        std::shared_ptr<Shared> mShared;
    };

    // Traits of DRX::Thread on this platform.
    struct Win32ThreadTraits
    {
        static constexpr std::uint8_t defaultPriority = Win32ThreadEx::defaultPriority;
    };

    // A thread object bound to one task: start() runs aTask() (or
    // aTask(stopToken)) on a new thread. The task is referenced, not owned,
    // and must outlive the thread object.
    template <class Task, class Traits = Win32ThreadTraits, class Base = Win32ThreadEx>
    class Thread : public Base
    {
    public:
        explicit Thread(Task& aTask, std::string aName = {}, std::uint8_t aPriority = Traits::defaultPriority,
                        std::uint32_t aStackSize = 0)
            : Base(std::move(aName), aPriority, aStackSize), mTask(aTask)
        {
        }

        ErrorType start()
        {
            Task& task = mTask;
            return Base::start([&task](std::stop_token aStop) {
                if constexpr (std::is_invocable_v<Task&, std::stop_token>)
                    task(std::move(aStop));
                else
                    task();
            });
        }

        Task& task() { return mTask; }

    private:
        Task& mTask;
    };
}
