// Walks the live engine objects in object-table order. Objects the collector
// has marked for destruction (RF_Unreachable) are skipped. An object made
// during the walk may or may not be visited; one destroyed is not visited.
// Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

class FObjectIterator
{
public:
    // Objects of aClass or derived from it.
    explicit FObjectIterator(const UClass* aClass = UObject::StaticClass()) : mClass(aClass) { Advance(); }

    explicit operator bool() const { return mObject != nullptr; }
    UObject* operator*() const { return mObject; }
    UObject* operator->() const { return mObject; }
    FObjectIterator& operator++()
    {
        Advance();
        return *this;
    }

private:
    void Advance()
    {
        mObject = nullptr;
        while (++mIndex < UObject::GetObjectArrayNum())
        {
            UObject* object = UObject::GetObjectAt(mIndex);
            if (object != nullptr && !object->HasAnyFlags(RF_Unreachable) && object->IsA(mClass))
            {
                mObject = object;
                return;
            }
        }
    }

    const UClass* mClass;
    std::int32_t mIndex = -1;
    UObject* mObject = nullptr;
};

template <class T>
class TObjectIterator : public FObjectIterator
{
public:
    TObjectIterator() : FObjectIterator(T::StaticClass()) {}
    T* operator*() const { return static_cast<T*>(FObjectIterator::operator*()); }
    T* operator->() const { return static_cast<T*>(FObjectIterator::operator*()); }
};
