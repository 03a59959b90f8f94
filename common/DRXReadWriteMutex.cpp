#include "common/DRXReadWriteMutex.h"

#include "common/DRXLog.h"
#include "common/DRXThread.h"

#include <limits>
#include <string_view>

namespace DRX
{
    namespace
    {
        constexpr std::uint16_t maxLockCount = std::numeric_limits<std::uint16_t>::max();

        double secondsSince(std::chrono::steady_clock::time_point aStart)
        {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
        }
    }

#define DRX_RW_COUNTS " num readers = " << mReaders << " num writers = " << mWriters

    std::uint16_t Win32ReadWriteMutex::readers() const
    {
        std::lock_guard lock(mStateMutex);
        return mReaders;
    }

    std::uint16_t Win32ReadWriteMutex::writers() const
    {
        std::lock_guard lock(mStateMutex);
        return mWriters;
    }

    std::uint32_t Win32ReadWriteMutex::writerThread() const
    {
        std::lock_guard lock(mStateMutex);
        return mWriterThread;
    }

    std::string Win32ReadWriteMutex::readerTextLocked(std::vector<std::uint32_t>* aIds) const
    {
        std::string text;
        for (const auto& [id, count] : mReaderThreads)
        {
            if (aIds != nullptr)
                aIds->push_back(id);
            DRX_LOG_DEBUG(Log::common(), "first = " << id << "  second = " << count);
            text += std::to_string(id);
            text += ',';
        }
        return text;
    }

    std::string Win32ReadWriteMutex::getCurrentReadLockThreads(std::vector<std::uint32_t>& aIds)
    {
        std::lock_guard lock(mStateMutex);
        return readerTextLocked(&aIds);
    }

    bool Win32ReadWriteMutex::holdsAnyLocked(std::uint32_t aCaller) const
    {
        return mWriterThread == aCaller || mReaderThreads.contains(aCaller);
    }

    bool Win32ReadWriteMutex::mayEnterLocked(std::uint32_t aCaller) const
    {
        DRX_LOG_DEBUG(Log::common(), "RL: curr rlts: " << readerTextLocked(nullptr) << "  curr wlt: " << mWriterThread
                                                       << "  curr t: " << aCaller);
        if (mWriterThread != 0 && mWriterThread != aCaller)
            return false;
        return mReaderThreads.empty() || (mReaderThreads.size() == 1 && mReaderThreads.begin()->first == aCaller);
    }

    bool Win32ReadWriteMutex::isRecursiveLockAllowed()
    {
        std::lock_guard lock(mStateMutex);
        return mayEnterLocked(currentThreadId());
    }

    bool Win32ReadWriteMutex::waitLocked(Lock& aLock, std::uint32_t aTimeout, Clock::time_point aDeadline)
    {
        if (aTimeout == infinite)
        {
            mCondition.wait(aLock);
            return true;
        }
        return mCondition.wait_until(aLock, aDeadline) == std::cv_status::no_timeout;
    }

    ErrorType Win32ReadWriteMutex::timedOutLocked(const char* aOperation, std::uint32_t aCaller, Clock::time_point aStart)
    {
        DRX_LOG_DEBUG(Log::common(), "RWMutex: wait for CondLock TIMED OUT in " << aOperation);
        if (std::string_view(aOperation) == "readLock")
            DRX_LOG_DEBUG(Log::common(), "Thread id " << aCaller << " waiting " << secondsSince(aStart)
                                                      << " sec for read lock held by thread ids: "
                                                      << readerTextLocked(nullptr));
        else
            DRX_LOG_DEBUG(Log::common(), "Thread id " << aCaller << " waiting " << secondsSince(aStart)
                                                      << " sec for write lock held by thread id: " << mWriterThread);
        return ErrorType::fromSystemError(ETIMEDOUT);
    }

    ErrorType Win32ReadWriteMutex::readLock(std::uint32_t aTimeout)
    {
        const std::uint32_t caller = currentThreadId();
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::milliseconds(aTimeout == infinite ? 0 : aTimeout);
        Lock lock(mStateMutex);
        DRX_LOG_DEBUG(Log::common(), "Thread id " << caller << " trying read lock," << DRX_RW_COUNTS);

        // A thread that already holds the lock never gives way: the pending
        // writer may be waiting for exactly this thread's read lock.
        while (!holdsAnyLocked(caller) && mWriterPreference == 1 && mWriterPending.load() != 0)
        {
            if (!waitLocked(lock, aTimeout, deadline))
                return timedOutLocked("readLock", caller, start);
        }
        while (mWriters > 0 && mWriterThread != caller)
        {
            if (!waitLocked(lock, aTimeout, deadline))
                return timedOutLocked("readLock", caller, start);
            DRX_LOG_DEBUG(Log::common(), "finished waiting on condition in readLock," << DRX_RW_COUNTS);
        }
        if (mReaders == maxLockCount)
        {
            DRX_LOG_ERROR(Log::common(), "RWMutex: too many read locks in readLock, thread id " << caller);
            return ErrorType::fromSystemError(EAGAIN);
        }

        DRX_LOG_DEBUG(Log::common(), "own mutex in readLock," << DRX_RW_COUNTS);
        ++mReaders;
        ++mReaderThreads[caller];
        DRX_LOG_DEBUG(Log::common(), "Thread id " << caller << " holds read lock," << DRX_RW_COUNTS);
        DRX_LOG_DEBUG(Log::common(), "finished readLock," << DRX_RW_COUNTS);
        return {};
    }

    void Win32ReadWriteMutex::leaveWriteLockLocked()
    {
        --mWriterPending;
        // Readers that gave way to this writer look again.
        mCondition.notify_all();
        DRX_LOG_DEBUG(Log::common(), "finished writeLock," << DRX_RW_COUNTS);
    }

    ErrorType Win32ReadWriteMutex::writeLock(std::uint32_t aTimeout)
    {
        const std::uint32_t caller = currentThreadId();
        const auto start = Clock::now();
        const auto deadline = start + std::chrono::milliseconds(aTimeout == infinite ? 0 : aTimeout);
        Lock lock(mStateMutex);
        ++mWriterPending;
        DRX_LOG_DEBUG(Log::common(), "inside writeLock");

        while (!mayEnterLocked(caller))
        {
            if (!waitLocked(lock, aTimeout, deadline))
            {
                const ErrorType result = timedOutLocked("writeLock", caller, start);
                leaveWriteLockLocked();
                return result;
            }
            DRX_LOG_DEBUG(Log::common(), "finished waiting on condition in writeLock," << DRX_RW_COUNTS);
        }
        if (mWriters == maxLockCount)
        {
            DRX_LOG_ERROR(Log::common(), "RWMutex: too many write locks in writeLock, thread id " << caller);
            leaveWriteLockLocked();
            return ErrorType::fromSystemError(EAGAIN);
        }

        DRX_LOG_DEBUG(Log::common(), "own mutex in writeLock," << DRX_RW_COUNTS);
        ++mWriters;
        mWriterThread = caller;
        DRX_LOG_DEBUG(Log::common(), "Thread id " << caller << " holds write lock," << DRX_RW_COUNTS);
        leaveWriteLockLocked();
        return {};
    }

    ErrorType Win32ReadWriteMutex::readUnlock()
    {
        const std::uint32_t caller = currentThreadId();
        Lock lock(mStateMutex);
        DRX_LOG_DEBUG(Log::common(), "Thread id " << caller << " inside readUnlock," << DRX_RW_COUNTS);
        DRX_LOG_DEBUG(Log::common(), "own mutex in readUnlock," << DRX_RW_COUNTS);
        if (mReaders == 0)
        {
            DRX_LOG_ERROR(Log::common(), "RWMutex: tried to do readUnlock when no threads were reading");
            return {};
        }
        const auto entry = mReaderThreads.find(caller);
        if (entry == mReaderThreads.end())
        {
            DRX_LOG_ERROR(Log::common(), "RWMutex: tried to remove thread that wasn't added: " << caller);
            return {};
        }
        --mReaders;
        if (--entry->second == 0)
            mReaderThreads.erase(entry);
        mCondition.notify_all();
        DRX_LOG_DEBUG(Log::common(), "finished readUnlock," << DRX_RW_COUNTS);
        return {};
    }

    ErrorType Win32ReadWriteMutex::writeUnlock()
    {
        const std::uint32_t caller = currentThreadId();
        Lock lock(mStateMutex);
        DRX_LOG_DEBUG(Log::common(), "own mutex in writeUnlock," << DRX_RW_COUNTS);
        if (mWriters == 0)
        {
            DRX_LOG_ERROR(Log::common(), "RWMutex: tried to do writeUnlock when no threads were writing");
            return {};
        }
        if (mWriterThread != caller)
        {
            DRX_LOG_ERROR(Log::common(), "RWMutex: tried to do writeUnlock from thread " << caller
                                                                                         << " that does not hold the write lock");
            return {};
        }
        if (--mWriters == 0)
            mWriterThread = 0;
        mCondition.notify_all();
        DRX_LOG_DEBUG(Log::common(), "finished writeUnlock," << DRX_RW_COUNTS);
        return {};
    }

#undef DRX_RW_COUNTS
}
