#include "common/DRXThread.h"

#include "common/DRXLog.h"
#include "platform/os/OSSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ios>
#include <limits.h>
#include <mutex>

#include <sys/resource.h>

namespace DRX
{
    std::uint32_t currentThreadId()
    {
        return OS::CurrentThreadId();
    }

    // What the controlling side and the running thread both see.
    struct Win32ThreadEx::Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool idPublished = false; // the new thread wrote its id
        bool resumed = false;     // start finished its set-up; the body may run
        bool ended = false;       // the entry is about to return
        std::atomic<std::uint32_t> id{0};
        std::atomic<std::uint32_t> exitCode{stillActiveExitCode};
        std::stop_source stop;
    };

    // Owned by the new thread, freed when its entry returns.
    struct Win32ThreadEx::StartRecord
    {
        std::shared_ptr<Shared> shared;
        std::function<void(std::stop_token)> body;
        std::string name;
    };

    namespace
    {
        // Nice offset for a priority percentage: the five levels of the
        // original scheduler, two nice steps apart.
        int niceOffsetFor(std::uint8_t aPriority)
        {
            if (aPriority > 98)
                return -4;
            if (aPriority > 74)
                return -2;
            if (aPriority >= 50)
                return 0;
            if (aPriority >= 25)
                return 2;
            return 4;
        }

        void applyPriority(std::uint32_t aThreadId, std::uint8_t aPriority, const std::string& aName)
        {
            errno = 0;
            const int base = getpriority(PRIO_PROCESS, 0);
            const int nice = std::clamp(base + niceOffsetFor(aPriority), -20, 19);
            if (setpriority(PRIO_PROCESS, static_cast<id_t>(aThreadId), nice) != 0)
            {
                const int error = errno;
                DRX_LOG_DEBUG(Log::common(), "thread: " << aName << " keeps its priority; nice " << nice
                                                       << " refused, error " << error);
            }
        }
    }

    Win32ThreadEx::Win32ThreadEx(std::string aName, std::uint8_t aPriority, std::uint32_t aStackSize)
        : mName(std::move(aName)), mPriority(aPriority), mStackSize(aStackSize)
    {
    }

    Win32ThreadEx::~Win32ThreadEx()
    {
        if (!mHasHandle)
            return;
        if (isRunning() && !stop(0, true).ok())
        {
            DRX_LOG_ERROR(Log::common(), "thread '" << mName << "' ignores its stop request; waiting for it to end");
            waitForEnd(infinite);
        }
        close();
    }

    void* Win32ThreadEx::threadEntry(void* aRecord)
    {
        std::unique_ptr<StartRecord> record(static_cast<StartRecord*>(aRecord));
        Shared& shared = *record->shared;
        {
            std::unique_lock lock(shared.mutex);
            shared.id.store(currentThreadId());
            shared.idPublished = true;
            shared.changed.notify_all();
            shared.changed.wait(lock, [&] { return shared.resumed; });
        }
        if (shared.stop.stop_requested())
        {
            DRX_LOG_DEBUG(Log::common(), "thread: " << record->name << " will exit without being started");
        }
        else
        {
            DRX_LOG_DEBUG(Log::common(), "about to call _runThread for ID: " << std::hex << shared.id.load());
            try
            {
                record->body(shared.stop.get_token());
            }
            catch (const std::exception& e)
            {
                DRX_LOG_ERROR(Log::common(), "thread '" << record->name << "' ended by an exception: " << e.what());
            }
            catch (...)
            {
                DRX_LOG_ERROR(Log::common(), "thread '" << record->name << "' ended by an unknown exception");
            }
        }
        shared.id.store(0);
        std::lock_guard lock(shared.mutex);
        shared.exitCode.store(0);
        shared.ended = true;
        shared.changed.notify_all();
        return nullptr;
    }

    ErrorType Win32ThreadEx::startBody(std::function<void(std::stop_token)> aBody)
    {
        if (mHasHandle)
        {
            DRX_LOG_ERROR(Log::common(), "thread '" << mName << "' is already started");
            return ErrorType::fromSystemError(EBUSY);
        }
        auto shared = std::make_shared<Shared>();
        auto record = std::make_unique<StartRecord>(StartRecord{shared, std::move(aBody), mName});

        pthread_attr_t attributes;
        if (const int error = pthread_attr_init(&attributes); error != 0)
            return ErrorType::fromSystemError(error);
        int error = 0;
        if (mStackSize != 0)
            error = pthread_attr_setstacksize(&attributes, std::max<std::size_t>(mStackSize, PTHREAD_STACK_MIN));
        pthread_t handle{};
        if (error == 0)
            error = pthread_create(&handle, &attributes, &Win32ThreadEx::threadEntry, record.get());
        pthread_attr_destroy(&attributes);
        if (error != 0)
        {
            DRX_LOG_ERROR(Log::common(), "thread '" << mName << "' could not be created, error " << error);
            return ErrorType::fromSystemError(error);
        }
        record.release(); // the new thread owns it now

        mHandle = handle;
        mHasHandle = true;
        mShared = shared;
        std::unique_lock lock(shared->mutex);
        shared->changed.wait(lock, [&] { return shared->idPublished; });
        applyPriority(shared->id.load(), mPriority, mName);
        shared->resumed = true;
        shared->changed.notify_all();
        return {};
    }

    std::uint32_t Win32ThreadEx::exitCode() const
    {
        return mHasHandle ? mShared->exitCode.load() : terminatedExitCode;
    }

    bool Win32ThreadEx::wasTerminated() const
    {
        return exitCode() == terminatedExitCode;
    }

    bool Win32ThreadEx::isRunning() const
    {
        return exitCode() == stillActiveExitCode;
    }

    std::uint32_t Win32ThreadEx::id() const
    {
        return mShared ? mShared->id.load() : 0;
    }

    bool Win32ThreadEx::waitForEnd(std::uint32_t aMilliseconds) const
    {
        Shared& shared = *mShared;
        std::unique_lock lock(shared.mutex);
        if (aMilliseconds == infinite)
        {
            shared.changed.wait(lock, [&] { return shared.ended; });
            return true;
        }
        return shared.changed.wait_for(lock, std::chrono::milliseconds(aMilliseconds), [&] { return shared.ended; });
    }

    ErrorType Win32ThreadEx::wait(std::uint32_t aMilliseconds)
    {
        if (isRunning())
            waitForEnd(aMilliseconds);
        return {};
    }

    void Win32ThreadEx::requestStop()
    {
        if (mShared)
            mShared->stop.request_stop();
    }

    bool Win32ThreadEx::stopRequested() const
    {
        return mShared && mShared->stop.stop_requested();
    }

    ErrorType Win32ThreadEx::stopAtOnce()
    {
        requestStop();
        if (!waitForEnd(mStopGrace))
        {
            DRX_LOG_ERROR(Log::common(), "thread '" << mName << "' did not stop within " << mStopGrace
                                                   << " ms of being asked");
            return ErrorType::fromSystemError(ETIMEDOUT);
        }
        mShared->exitCode.store(terminatedExitCode);
        return close();
    }

    ErrorType Win32ThreadEx::stop(std::uint32_t aTimeout, bool aForce)
    {
        DRX_LOG_INFO(Log::common(), "Stopping thread '" << mName << "'.  ID = " << id());
        if (!mHasHandle)
            return {};
        if (aTimeout == 0)
            return stopAtOnce();
        if (waitForEnd(aTimeout) || !aForce)
            return {};
        return stopAtOnce();
    }

    ErrorType Win32ThreadEx::close()
    {
        if (!mHasHandle)
            return {};
        if (isRunning())
        {
            DRX_LOG_ERROR(Log::common(), "thread '" << mName << "' is still running and cannot be closed");
            return ErrorType::fromSystemError(EBUSY);
        }
        const int error = pthread_join(mHandle, nullptr);
        mHasHandle = false;
        mHandle = {};
        if (error != 0)
            return ErrorType::fromSystemError(error);
        return {};
    }
}
