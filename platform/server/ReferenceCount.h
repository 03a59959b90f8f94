// The server platform's intrusive reference counting: ReferenceCount for
// objects of one thread (data sections, log-on handlers), SafeReferenceCount
// for those handed between the game and the network thread (client
// messages, packets, packet filters), and SmartPointer, the handle that
// holds one reference.
//
// An object starts at 0; the first handle brings it to 1 and the release
// that leaves 0 or less deletes it through its virtual destructor. Copying
// an object does not copy its count.
#pragma once

#include <atomic>
#include <utility>

class ReferenceCount
{
public:
    ReferenceCount() = default;
    ReferenceCount(const ReferenceCount&) {}
    ReferenceCount& operator=(const ReferenceCount&) { return *this; }
    virtual ~ReferenceCount() = default;

    void addRef() const { ++mCount; }
    void release() const
    {
        if (--mCount <= 0)
            delete this;
    }
    int refCount() const { return mCount; }

private:
    mutable int mCount = 0;
};

class SafeReferenceCount
{
public:
    SafeReferenceCount() = default;
    SafeReferenceCount(const SafeReferenceCount&) {}
    SafeReferenceCount& operator=(const SafeReferenceCount&) { return *this; }
    virtual ~SafeReferenceCount() = default;

    void addRef() const { mCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (mCount.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0)
            delete this;
    }
    int refCount() const { return mCount.load(std::memory_order_acquire); }

private:
    mutable std::atomic<int> mCount{0};
};

// One reference on a counted object (or nothing). T is any class with
// addRef() and release() const.
template <class T>
class SmartPointer
{
public:
    SmartPointer() = default;
    SmartPointer(T* aObject) : mObject(aObject) // NOLINT: implicit from a new object, like a pointer
    {
        if (mObject != nullptr)
            mObject->addRef();
    }
    SmartPointer(const SmartPointer& aOther) : SmartPointer(aOther.mObject) {}
    SmartPointer(SmartPointer&& aOther) noexcept : mObject(std::exchange(aOther.mObject, nullptr)) {}
    template <class U>
    SmartPointer(const SmartPointer<U>& aOther) : SmartPointer(aOther.get())
    {
    }
    ~SmartPointer()
    {
        if (mObject != nullptr)
            mObject->release();
    }

    SmartPointer& operator=(const SmartPointer& aOther)
    {
        reset(aOther.mObject);
        return *this;
    }
    SmartPointer& operator=(SmartPointer&& aOther) noexcept
    {
        if (this != &aOther)
        {
            T* old = std::exchange(mObject, std::exchange(aOther.mObject, nullptr));
            if (old != nullptr)
                old->release();
        }
        return *this;
    }

    // Takes aObject (adding a reference) after releasing the held one;
    // nothing happens when it is already held.
    void reset(T* aObject = nullptr)
    {
        if (aObject == mObject)
            return;
        if (aObject != nullptr)
            aObject->addRef();
        T* old = std::exchange(mObject, aObject);
        if (old != nullptr)
            old->release();
    }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }
    bool operator==(const SmartPointer& aOther) const { return mObject == aOther.mObject; }

private:
    T* mObject = nullptr;
};
