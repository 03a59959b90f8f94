// Locks of the engine: a re-entrant critical section, the scope guard that
// holds one, and the synchronisation factory that makes and takes back the
// critical sections engine code uses.
//
// A critical section may be locked again by the thread that holds it; each
// Lock needs its Unlock. Code obtains one from GSynchronizeFactory and gives
// it back there, never with delete, so that a factory of its own (a test's)
// sees every section it made. Any thread.
#pragma once

#include <mutex>

class FCriticalSection
{
public:
    FCriticalSection() = default;
    FCriticalSection(const FCriticalSection&) = delete;
    FCriticalSection& operator=(const FCriticalSection&) = delete;

    void Lock() { mMutex.lock(); }
    void Unlock() { mMutex.unlock(); }
    bool TryLock() { return mMutex.try_lock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds aSection from construction to destruction.
class FScopeLock
{
public:
    explicit FScopeLock(FCriticalSection& aSection) : mSection(aSection) { mSection.Lock(); }
    ~FScopeLock() { mSection.Unlock(); }
    FScopeLock(const FScopeLock&) = delete;
    FScopeLock& operator=(const FScopeLock&) = delete;

private:
    FCriticalSection& mSection;
};

class FSynchronizeFactory
{
public:
    virtual ~FSynchronizeFactory() = default;
    // A new, unlocked section owned by the caller until Destroy; null when
    // none can be made.
    virtual FCriticalSection* CreateCriticalSection();
    // Takes back a section this factory made (null is ignored); it must not
    // be held.
    virtual void Destroy(FCriticalSection* aSection);
};

// The factory engine code uses; never null. Replaced only by tests, which
// put the previous factory back before the sections it made are given back.
extern FSynchronizeFactory* GSynchronizeFactory;
