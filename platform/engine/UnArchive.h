// Archives: the passes that walk an object's data. Here only the object
// reference passes exist: an object hands each engine object pointer it holds
// to the archive's operator<<, and the archive decides what to do with it
// (collect it, replace it). The base archive ignores every reference.
#pragma once

#include <type_traits>
#include <unordered_set>
#include <vector>

class UObject;

class FArchive
{
public:
    virtual ~FArchive() = default;

    // One object reference; the archive may replace what aObject points to.
    virtual FArchive& operator<<(UObject*& aObject);

    // References of a derived type go through the UObject form.
    template <class T>
        requires(std::is_base_of_v<UObject, T> && !std::is_same_v<T, UObject>)
    FArchive& operator<<(T*& aObject)
    {
        UObject* object = aObject;
        *this << object;
        aObject = static_cast<T*>(object);
        return *this;
    }

    bool IsLoading() const { return mIsLoading; }
    bool IsSaving() const { return mIsSaving; }
    // True for passes that only gather the objects referenced.
    bool IsObjectReferenceCollector() const { return mIsObjectReferenceCollector; }

protected:
    bool mIsLoading = false;
    bool mIsSaving = false;
    bool mIsObjectReferenceCollector = false;
};

// Appends every non-null object reference it is given to a list that the
// caller owns, in the order first given, unless the list holds it already. It does not follow the objects it
// collects (not recursive) and restricts nothing (any outer, archetypes and
// transient objects alike).
class FArchiveObjectReferenceCollector : public FArchive
{
public:
    explicit FArchiveObjectReferenceCollector(std::vector<UObject*>* aObjectArray);

    FArchive& operator<<(UObject*& aObject) override;
    using FArchive::operator<<;

private:
    std::vector<UObject*>* mObjectArray;
    std::unordered_set<const UObject*> mSeen;
};
