// A reader/writer lock that the thread holding it may enter again.
//
// Any number of threads may hold read locks, or one thread the write lock.
// A caller enters without waiting when nobody else holds the lock in any
// mode: the writer may take the write lock again or read locks, the only
// reader may take more read locks or upgrade to the write lock. A thread that
// already holds a read lock may always take another, even while a writer
// waits. New readers give way to pending writers (writer preference), so a
// stream of readers cannot starve a writer. Two readers that both upgrade
// wait for each other: upgrade only as the only reader.
//
// Every test whether a caller may enter, and the registration of its lock,
// is one step under the state mutex. Unlocking a lock the caller does not
// hold is logged at error level and leaves the state unchanged. Each step is
// traced to "drx.common" at debug level; the trace costs a level test when
// disabled. Thread-safe; not copyable.
#pragma once

#include "common/DRXErrorType.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace DRX
{
    class Win32ReadWriteMutex
    {
    public:
        // Timeout value that waits without limit. A finite timeout (in
        // milliseconds) bounds the whole call, shared among its waits; running
        // out gives {256, ETIMEDOUT}.
        static constexpr std::uint32_t infinite = 0xFFFFFFFF;

        Win32ReadWriteMutex() = default;
        Win32ReadWriteMutex(const Win32ReadWriteMutex&) = delete;
        Win32ReadWriteMutex& operator=(const Win32ReadWriteMutex&) = delete;

        ErrorType readLock(std::uint32_t aTimeout = infinite);
        ErrorType readUnlock();
        ErrorType writeLock(std::uint32_t aTimeout = infinite);
        ErrorType writeUnlock();

        // True when the calling thread could lock in either mode without
        // waiting for another thread's lock (writer preference aside).
        bool isRecursiveLockAllowed();

        // Appends the ids of the threads holding read locks, ascending, to
        // aIds; returns them as text, each followed by "," ("" for none).
        std::string getCurrentReadLockThreads(std::vector<std::uint32_t>& aIds);

        // Snapshots for diagnostics and tests.
        std::uint16_t readers() const;
        std::uint16_t writers() const;
        std::uint32_t writerThread() const;
        bool writerPending() const { return mWriterPending.load() != 0; }

    private:
        using Clock = std::chrono::steady_clock;
        using Lock = std::unique_lock<std::mutex>;

        bool mayEnterLocked(std::uint32_t aCaller) const;
        bool holdsAnyLocked(std::uint32_t aCaller) const;
        std::string readerTextLocked(std::vector<std::uint32_t>* aIds) const;
        // Waits on the condition until woken or the deadline; false on time-out.
        bool waitLocked(Lock& aLock, std::uint32_t aTimeout, Clock::time_point aDeadline);
        ErrorType timedOutLocked(const char* aOperation, std::uint32_t aCaller, Clock::time_point aStart);
        void leaveWriteLockLocked();

        mutable std::mutex mStateMutex;
        // Notified on every change that may let a waiter in.
        std::condition_variable mCondition;
        std::uint32_t mWriterThread = 0;
        // Read locks held, re-entries counted.
        std::uint16_t mReaders = 0;
        // Write locks held by mWriterThread, re-entries counted.
        std::uint16_t mWriters = 0;
        // While 1, new readers give way to pending writers.
        std::uint16_t mWriterPreference = 1;
        // Writers inside writeLock that do not hold the lock yet. Changed
        // under the state mutex; atomic so that writerPending may read it
        // without the mutex.
        std::atomic<std::uint16_t> mWriterPending{0};
        // Thread id -> read locks that thread holds; no entry holds 0.
        std::map<std::uint32_t, std::uint32_t> mReaderThreads;
    };
}
