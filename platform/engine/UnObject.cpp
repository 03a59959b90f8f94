/*
 * Keeps the table of engine objects, an index of them by name and the memory they live in, and
 * destroys them by mark and sweep. StaticConstructObject settles the name, takes memory from the
 * pool, the open group or the heap, and leaves the object's identity in a pending slot that the
 * UObject constructor consumes as it enters the table. CollectGarbage flags what is not a root as
 * unreachable, lets AddReferencedObjects unflag and queue what is reached, then destroys what is
 * still flagged. VerifyReferences runs the same marking with a checker attached and destroys
 * nothing.
 */
#include "platform/engine/UnObject.h"

#include "platform/engine/UnArchive.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPackage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>

// Null entries are free slots and are skipped when a collection runs the callbacks.
FPostGarbageCollectionCallback GPostGarbageCollectionCallbacks[MaxPostGarbageCollectionCallbacks] = {};
FObjectLifetimeHooks GObjectLifetimeHooks;

namespace
{
    // What StaticConstructObject has chosen for the object whose constructor
    // runs next; UObject() takes it. Main thread only.
    struct FPendingObject
    {
        UClass* mClass = nullptr;
        UObject* mOuter = nullptr;
        FName mName;
        EObjectFlags mFlags = 0;
        bool mActive = false;
    };

    // The state of a VerifyReferences pass: the objects live when it began,
    // the object being scanned, and what was found.
    struct FReferenceCheck
    {
        std::unordered_set<const UObject*> mLive;
        UObject* mReporter = nullptr;
        std::vector<FBadObjectReference> mFound;

        // Compares addresses only and never reads through the pointer, so it can be asked about an
        // object that is gone.
        bool IsLive(const UObject* aObject) const;
        void Record(const UObject* aObject, FBadObjectReference::EProblem aProblem);
        // Checks what the reporter's scan appended from aFirst on: entries
        // that are not live are recorded and dropped, entries still marked
        // unreachable recorded and marked reached.
        void InspectAppended(std::vector<UObject*>& aObjects, std::size_t aFirst);
    };

    struct FObjectSystem
    {
        std::vector<UObject*> mObjects;          // by object index; null where destroyed
        std::vector<std::int32_t> mFreeIndices;  // null slots to reuse
        // The key is lower case, so names differing only in case collide within one outer, while
        // different outers may reuse a name.
        std::map<std::pair<const UObject*, FString>, UObject*> mNames; // (outer, name key)
        FPendingObject mPending;
        UPackage* mTransientPackage = nullptr;
        // Also set by VerifyReferences and StaticExit; it keeps a second pass from starting inside
        // a running one.
        bool mCollecting = false;
        std::uint32_t mCollections = 0;
        // Set while VerifyReferences marks.
        FReferenceCheck* mCheck = nullptr;

        // The permanent object pool: one block, filled front to back.
        char* mPool = nullptr;
        std::size_t mPoolSize = 0;
        std::size_t mPoolUsed = 0;
        // False before opening and again after closing; the block itself stays allocated until
        // StaticExit.
        bool mPoolOpen = false;

        // Object groups by the address of their block; the open one's key.
        struct FGroupBlock
        {
            char* mMemory = nullptr;
            std::size_t mSize = 0;
            // Only grows: memory freed inside a block is not handed out again, the block goes back
            // as a whole.
            std::size_t mUsed = 0;
            // Objects and arrays in the block not yet freed.
            std::size_t mLive = 0;
        };
        // Ordered by address, which lets FreeInGroup find the block around a pointer.
        std::map<std::uintptr_t, FGroupBlock> mGroups;
        std::uintptr_t mOpenGroup = 0;
    };

    // Never destroyed: objects may be reached during static destruction.
    FObjectSystem& Objects()
    {
        static auto* system = new FObjectSystem;
        return *system;
    }

    // Group blocks are aligned to a cache line: a block's first object starts one.
    constexpr std::size_t GroupAlignment = 64;

    // aBytes from the open group's block; null when none is open or it is full.
    void* AllocateInGroup(FObjectSystem& aSystem, std::size_t aBytes, std::size_t aAlignment)
    {
        if (aSystem.mOpenGroup == 0)
            return nullptr;
        FObjectSystem::FGroupBlock& block = aSystem.mGroups.at(aSystem.mOpenGroup);
        // Rounds the used size up to the alignment: 100 used bytes at alignment 16 give (100 + 15)
        // / 16 * 16 = 112.
        const std::size_t start = (block.mUsed + aAlignment - 1) / aAlignment * aAlignment;
        // Only the offset is aligned, and the block itself starts on a 64-byte boundary, so a
        // stricter alignment could not be kept. A refusal leaves the block unchanged, and a
        // smaller request may still fit.
        if (aAlignment > GroupAlignment || start + aBytes > block.mSize)
            return nullptr;
        block.mUsed = start + aBytes;
        ++block.mLive;
        return block.mMemory + start;
    }

    // aBlock is invalid afterwards. The memory goes first because the entry holds its pointer and
    // is erased with it.
    void FreeGroupBlock(FObjectSystem& aSystem, std::map<std::uintptr_t, FObjectSystem::FGroupBlock>::iterator aBlock)
    {
        ::operator delete(aBlock->second.mMemory, std::align_val_t(GroupAlignment));
        aSystem.mGroups.erase(aBlock);
    }

    // Gives aMemory back to its group's block (false: it is in none).
    bool FreeInGroup(FObjectSystem& aSystem, void* aMemory)
    {
        if (aSystem.mGroups.empty())
            return false;
        const auto address = reinterpret_cast<std::uintptr_t>(aMemory);
        // The only block that can contain the address is the last one starting at or below it.
        // With blocks of 500 bytes at 1000 and 2000, address 1200 finds 2000, steps back to 1000
        // and lies below 1500; 1600 is rejected.
        auto found = aSystem.mGroups.upper_bound(address);
        if (found == aSystem.mGroups.begin())
            return false;
        --found;
        if (address >= found->first + found->second.mSize)
            return false;
        // An empty block is kept while its group is open, as more may be allocated from it;
        // CloseObjectGroup then frees it.
        if (--found->second.mLive == 0 && found->first != aSystem.mOpenGroup)
            FreeGroupBlock(aSystem, found);
        return true;
    }

    void* AllocateObjectMemory(const UClass& aClass)
    {
        FObjectSystem& system = Objects();
        const std::size_t alignment = aClass.GetMinAlignment();
        // An open pool takes precedence over an open group.
        if (!system.mPoolOpen)
        {
            if (void* memory = AllocateInGroup(system, aClass.GetPropertiesSize(), alignment))
                return memory;
        }
        if (system.mPoolOpen)
        {
            const std::size_t start = (system.mPoolUsed + alignment - 1) / alignment * alignment;
            if (start + aClass.GetPropertiesSize() <= system.mPoolSize)
            {
                system.mPoolUsed = start + aClass.GetPropertiesSize();
                return system.mPool + start;
            }
            debugf("Warning", "The permanent object pool is full; it is closed");
            // The object that did not fit goes to the heap; later ones try the open group first.
            system.mPoolOpen = false;
        }
        return ::operator new(aClass.GetPropertiesSize(), std::align_val_t(alignment));
    }

    // Tells where the memory came from by its address alone. Pool memory is not returned here,
    // since the pool is released as one block. aAlignment must be the one the memory was allocated
    // with.
    void FreeObjectMemory(void* aMemory, std::size_t aAlignment)
    {
        if (!UObject::IsInPermanentObjectPool(static_cast<UObject*>(aMemory)) && !FreeInGroup(Objects(), aMemory))
            ::operator delete(aMemory, std::align_val_t(aAlignment));
    }

    // Runs the post-collection callbacks while the flagged objects still
    // exist, then destroys them. A destructor must not touch other engine
    // objects: they may be gone already.
    void PurgeUnreachable()
    {
        for (FPostGarbageCollectionCallback callback : GPostGarbageCollectionCallbacks)
        {
            if (callback != nullptr)
                callback();
        }
        FObjectSystem& system = Objects();
        // Gathered first: destruction empties slots of the table.
        std::vector<UObject*> unreachable;
        for (UObject* object : system.mObjects)
        {
            if (object != nullptr && object->HasAnyFlags(RF_Unreachable))
                unreachable.push_back(object);
        }
        for (UObject* object : unreachable)
        {
            // Runs before the destructor, so the subscriber still sees a whole object, though
            // objects earlier in the list are already destroyed.
            if (GObjectLifetimeHooks.Purged != nullptr)
                GObjectLifetimeHooks.Purged(object);
            // GetTransientPackage then makes a new package instead of returning a dead one.
            if (object == system.mTransientPackage)
                system.mTransientPackage = nullptr;
            // Read now, because the object cannot be asked for its class once it is destroyed.
            const std::size_t alignment = object->GetClass()->GetMinAlignment();
            // Called explicitly because destruction and the return of memory are separate steps
            // here: the memory may belong to the pool or a group.
            object->~UObject();
            FreeObjectMemory(object, alignment);
        }
    }
}

void appRegisterPostGarbageCollectionCallback(int aIndex, FPostGarbageCollectionCallback aCallback)
{
    // An index out of range or a slot in use registers nothing; an installed callback is not
    // replaced.
    const bool freeSlot = aIndex >= 0 && aIndex < MaxPostGarbageCollectionCallbacks &&
                          GPostGarbageCollectionCallbacks[aIndex] == nullptr;
    checkMsg(freeSlot, "GPostGarbageCollectionCallbacks[Index] == NULL");
    if (freeSlot)
        GPostGarbageCollectionCallbacks[aIndex] = aCallback;
}

UClass* UObject::StaticClass()
{
    static UClass* const ReturnClass =
        UClass::StaticRegisterNativeClass<UObject>(L"Object", L"Core", nullptr, CLASS_Intrinsic);
    return ReturnClass;
}

UObject::UObject()
{
    FObjectSystem& system = Objects();
    checkMsg(system.mPending.mActive, "engine objects are made by StaticConstructObject");
    // Without a pending entry the object enters neither the table nor the name index.
    if (!system.mPending.mActive)
        return;
    mClass = system.mPending.mClass;
    mOuter = system.mPending.mOuter;
    mName = std::move(system.mPending.mName);
    mFlags = system.mPending.mFlags;
    // Emptied before derived constructors run, so one that constructs further objects finds the
    // slot free for them.
    system.mPending = FPendingObject{};

    if (!system.mFreeIndices.empty())
    {
        // Takes the most recently freed slot, so an index can come to stand for a different object
        // after a collection.
        mIndex = system.mFreeIndices.back();
        system.mFreeIndices.pop_back();
        system.mObjects[mIndex] = this;
    }
    else
    {
        mIndex = static_cast<std::int32_t>(system.mObjects.size());
        system.mObjects.push_back(this);
    }
    // From here on the object can be found by name, even though its derived constructors have not
    // run yet.
    system.mNames[{mOuter, mName.GetKey()}] = this;
}

UObject::~UObject()
{
    if (mIndex < 0)
        return;
    FObjectSystem& system = Objects();
    // The key is rebuilt from the current outer and name, so these may change only together with
    // the index, as Rename does. The outer serves as a bare address here and may already be
    // destroyed.
    system.mNames.erase({mOuter, mName.GetKey()});
    system.mObjects[mIndex] = nullptr;
    system.mFreeIndices.push_back(mIndex);
}

bool UObject::Rename(FName aNewName)
{
    FObjectSystem& system = Objects();
    if (aNewName.IsNone())
    {
        // Draws instance numbers until the outer holds no object of the resulting name.
        do
            aNewName = FName(mClass->GetName() + L"_" + std::to_wstring(mClass->NextInstanceNumber()));
        while (system.mNames.count({mOuter, aNewName.GetKey()}) != 0);
    }
    else if (system.mNames.count({mOuter, aNewName.GetKey()}) != 0)
        return false;
    // Must come before mName changes, since the old key is computed from it; otherwise a stale
    // entry would stay in the index.
    system.mNames.erase({mOuter, mName.GetKey()});
    mName = std::move(aNewName);
    system.mNames[{mOuter, mName.GetKey()}] = this;
    return true;
}

bool UObject::Rename(FName aNewName, UObject* aNewOuter)
{
    FObjectSystem& system = Objects();
    // Unlike the form without an outer, this one makes up no name: an empty name is refused. On
    // failure the object is unchanged.
    if (aNewName.IsNone() || system.mNames.count({aNewOuter, aNewName.GetKey()}) != 0)
        return false;
    // Removes the entry under the old outer and old name before either is overwritten.
    system.mNames.erase({mOuter, mName.GetKey()});
    mOuter = aNewOuter;
    mName = std::move(aNewName);
    system.mNames[{mOuter, mName.GetKey()}] = this;
    return true;
}

FString UObject::GetPathName() const
{
    // Recurses to the outermost object: "Gun" in "Hero" in "Map" gives "Map.Hero.Gun".
    return mOuter != nullptr ? mOuter->GetPathName() + L"." + mName.ToString() : mName.ToString();
}

void UObject::Serialize(FArchive& aArchive)
{
    if (aArchive.IsObjectReferenceCollector())
    {
        // The archive receives a copy, so whatever it writes back does not move the object to
        // another outer.
        UObject* outer = mOuter;
        aArchive << outer;
    }
}

void UObject::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    // An object keeps its outer alive; nothing here makes the outer keep what is inside it.
    AddReferencedObject(aObjects, mOuter);
    std::vector<UObject*> fields;
    // Gathered into a list of their own and passed on one by one, because appending to aObjects
    // directly would leave their unreachable flags set and they would be destroyed.
    mClass->GatherReferences(*this, fields);
    for (UObject* field : fields)
        AddReferencedObject(aObjects, field);
}

// Clears the flag and queues the object in one step, so an object is queued this way once at most
// and reference cycles come to an end.
void UObject::AddReferencedObject(std::vector<UObject*>& aObjects, UObject* aObject)
{
    if (aObject == nullptr)
        return;
    // Must precede the flag test, which would read the memory of a destroyed object.
    if (FReferenceCheck* check = Objects().mCheck; check != nullptr && !check->IsLive(aObject))
    {
        check->Record(aObject, FBadObjectReference::NotLive);
        return;
    }
    // An object without the flag is a root, already reached or made during the pass, and needs no
    // second scan.
    if (aObject->HasAnyFlags(RF_Unreachable))
    {
        aObject->ClearFlags(RF_Unreachable);
        aObjects.push_back(aObject);
    }
}

// Returns null, with a warning in the log, when there is no class or the outer already holds the
// name. An empty name is replaced by one made from the class name and an instance number.
UObject* UObject::StaticConstructObject(UClass* aClass, UObject* aOuter, FName aName, EObjectFlags aFlags)
{
    if (aClass == nullptr)
    {
        debugf("Warning", "Cannot construct an object without a class");
        return nullptr;
    }
    FObjectSystem& system = Objects();
    if (aName.IsNone())
    {
        do
            aName = FName(aClass->GetName() + L"_" + std::to_wstring(aClass->NextInstanceNumber()));
        while (system.mNames.count({aOuter, aName.GetKey()}) != 0);
    }
    else if (system.mNames.count({aOuter, aName.GetKey()}) != 0)
    {
        debugf("Warning", "Cannot construct %s: %s already holds an object of that name",
               appToUTF8(aName.ToString()).c_str(), aOuter != nullptr ? appToUTF8(aOuter->GetPathName()).c_str() : "the top level");
        return nullptr;
    }

    void* memory = AllocateObjectMemory(*aClass);
    // The unreachable flag is stripped because it belongs to the collector: StaticFindObject would
    // not find an object born with it.
    system.mPending = FPendingObject{aClass, aOuter, std::move(aName), aFlags & ~RF_Unreachable, true};
    UObject* object = nullptr;
    try
    {
        object = aClass->GetConstructor()(memory);
    }
    catch (...)
    {
        // The constructor may throw before or after UObject() took the pending entry; clearing it
        // covers both, so a later object cannot pick up this identity.
        system.mPending = FPendingObject{};
        FreeObjectMemory(memory, aClass->GetMinAlignment());
        throw;
    }
    // Called only after the most derived constructor has finished.
    if (GObjectLifetimeHooks.Constructed != nullptr)
        GObjectLifetimeHooks.Constructed(object);
    return object;
}

UObject* UObject::StaticFindObject(const UClass* aClass, const UObject* aOuter, const FName& aName)
{
    const FObjectSystem& system = Objects();
    const auto found = system.mNames.find({aOuter, aName.GetKey()});
    // An object flagged by a running collection counts as gone, so a callback cannot get hold of
    // one about to be destroyed.
    if (found == system.mNames.end() || found->second->HasAnyFlags(RF_Unreachable))
        return nullptr;
    // A null class accepts any object; one of the wrong class yields null, not a further search.
    return aClass == nullptr || found->second->IsA(aClass) ? found->second : nullptr;
}

UPackage* UObject::GetTransientPackage()
{
    FObjectSystem& system = Objects();
    // Made on first request and flagged as a root, so ordinary collections keep it.
    if (system.mTransientPackage == nullptr)
        system.mTransientPackage =
            static_cast<UPackage*>(StaticConstructObject(UPackage::StaticClass(), nullptr, L"Transient", RF_RootSet));
    return system.mTransientPackage;
}

UObject* UObject::GetTransientOuter()
{
    return GetTransientPackage();
}

// Objects placed in the pool are treated as roots by the marking, so CollectGarbage does not
// destroy them; StaticExit does.
void UObject::OpenPermanentObjectPool(std::size_t aBytes)
{
    FObjectSystem& system = Objects();
    checkMsg(system.mPool == nullptr, "the permanent object pool is opened once");
    if (system.mPool != nullptr)
        return;
    system.mPool = static_cast<char*>(::operator new(aBytes, std::align_val_t(alignof(std::max_align_t))));
    system.mPoolSize = aBytes;
    system.mPoolUsed = 0;
    system.mPoolOpen = true;
}

void UObject::ClosePermanentObjectPool()
{
    // Only stops further placement; objects already in the pool stay there and stay roots.
    Objects().mPoolOpen = false;
}

bool UObject::IsInPermanentObjectPool(const UObject* aObject)
{
    const FObjectSystem& system = Objects();
    const auto address = reinterpret_cast<std::uintptr_t>(aObject);
    const auto pool = reinterpret_cast<std::uintptr_t>(system.mPool);
    // Covers the whole block, including the unused part, and holds after the pool is closed.
    return system.mPool != nullptr && address >= pool && address < pool + system.mPoolSize;
}

void UObject::OpenObjectGroup(std::size_t aBytes)
{
    FObjectSystem& system = Objects();
    checkMsg(system.mOpenGroup == 0, "one object group is open at a time");
    if (system.mOpenGroup != 0 || aBytes == 0)
        return;
    // Rounds up to whole 64-byte units: 100 bytes become (100 + 63) / 64 * 64 = 128.
    const std::size_t size = (aBytes + GroupAlignment - 1) / GroupAlignment * GroupAlignment;
    auto* memory = static_cast<char*>(::operator new(size, std::align_val_t(GroupAlignment)));
    // The block's address is both its key in mGroups and the mark that a group is open.
    system.mOpenGroup = reinterpret_cast<std::uintptr_t>(memory);
    system.mGroups.emplace(system.mOpenGroup, FObjectSystem::FGroupBlock{memory, size, 0, 0});
}

void UObject::CloseObjectGroup()
{
    FObjectSystem& system = Objects();
    if (system.mOpenGroup == 0)
        return;
    // The open mark is cleared first, so from now on freeing the last allocation in the block
    // releases it.
    const auto block = system.mGroups.find(std::exchange(system.mOpenGroup, 0));
    if (block->second.mLive == 0)
        FreeGroupBlock(system, block);
}

// Counts towards the block's live total like an object, so the block outlives it. Without an open
// group or enough room the memory comes from the heap; FreeGroupMemory tells the two apart.
void* UObject::AllocateGroupMemory(std::size_t aBytes, std::size_t aAlignment)
{
    if (void* memory = AllocateInGroup(Objects(), aBytes, aAlignment))
        return memory;
    return ::operator new(aBytes, std::align_val_t(aAlignment));
}

void UObject::FreeGroupMemory(void* aMemory, std::size_t aAlignment)
{
    // Goes by address, so memory of a group closed long ago is still recognised.
    if (aMemory != nullptr && !FreeInGroup(Objects(), aMemory))
        ::operator delete(aMemory, std::align_val_t(aAlignment));
}

std::size_t UObject::GetObjectGroupBlockCount()
{
    return Objects().mGroups.size();
}

std::int32_t UObject::GetObjectArrayNum()
{
    // Counts slots, including emptied ones: a bound for GetObjectAt, not the number of objects.
    return static_cast<std::int32_t>(Objects().mObjects.size());
}

UObject* UObject::GetObjectAt(std::int32_t aIndex)
{
    const auto& objects = Objects().mObjects;
    // Null both for an index out of range and for a slot whose object was destroyed.
    return aIndex >= 0 && aIndex < static_cast<std::int32_t>(objects.size()) ? objects[aIndex] : nullptr;
}

bool UObject::IsGarbageCollecting()
{
    // Also true during VerifyReferences and StaticExit.
    return Objects().mCollecting;
}

namespace
{
    FString DescribeObject(const UObject& aObject)
    {
        return aObject.GetClass()->GetName() + L" " + aObject.GetPathName();
    }

    bool FReferenceCheck::IsLive(const UObject* aObject) const
    {
        if (mLive.count(aObject) != 0)
            return true;
        // Made during the pass.
        const std::vector<UObject*>& objects = Objects().mObjects;
        // A linear search, reached only for pointers missing from the set taken at the start.
        return std::find(objects.begin(), objects.end(), aObject) != objects.end();
    }

    void FReferenceCheck::Record(const UObject* aObject, FBadObjectReference::EProblem aProblem)
    {
        FBadObjectReference bad;
        bad.Reporter = mReporter != nullptr ? DescribeObject(*mReporter) : FString(L"the root set");
        bad.Object = aObject;
        // An object that is not live has no readable name, so only its address is recorded.
        if (aProblem != FBadObjectReference::NotLive)
            bad.ObjectName = DescribeObject(*aObject);
        bad.Problem = aProblem;
        mFound.push_back(std::move(bad));
    }

    // Catches overrides that push into the list themselves. Entries added by AddReferencedObject
    // arrive live and unflagged, and pass untouched.
    void FReferenceCheck::InspectAppended(std::vector<UObject*>& aObjects, std::size_t aFirst)
    {
        for (std::size_t i = aFirst; i < aObjects.size();)
        {
            UObject* object = aObjects[i];
            if (!IsLive(object))
            {
                Record(object, FBadObjectReference::NotLive);
                // Dropped so that the marking never scans it. The index stays put because the next
                // entry moves into this place.
                aObjects.erase(aObjects.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (object->HasAnyFlags(RF_Unreachable))
            {
                Record(object, FBadObjectReference::LeftUnreachable);
                // Lets the pass go on as if the object had been reported properly, and keeps a
                // second reporter from recording it again.
                object->ClearFlags(RF_Unreachable);
            }
            ++i;
        }
    }

    // Forgets a pass's marks: an abandoned collection (a hook's subscriber
    // threw) or a check destroys nothing on them.
    struct FMarkGuard
    {
        FObjectSystem& mSystem;
        bool mKeepMarks = false;
        ~FMarkGuard()
        {
            // The checker is a local of VerifyReferences, so the pointer must not outlast the
            // pass, even when a scan throws.
            mSystem.mCheck = nullptr;
            if (mKeepMarks)
                return;
            for (UObject* object : mSystem.mObjects)
            {
                if (object != nullptr)
                    object->ClearFlags(RF_Unreachable);
            }
            mSystem.mCollecting = false;
        }
    };

    // Mark: everything starts unreachable except the roots, which are scanned
    // first. Objects made during the pass are never marked, so they stay.
    void MarkReachable(FObjectSystem& aSystem, EObjectFlags aKeepFlags)
    {
        std::vector<UObject*> toScan;
        const std::size_t count = aSystem.mObjects.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            UObject* object = aSystem.mObjects[i];
            if (object == nullptr)
                continue;
            if (object->HasAnyFlags(RF_RootSet | aKeepFlags) || UObject::IsInPermanentObjectPool(object))
            {
                // A root left flagged would be queued a second time by the first object that
                // refers to it.
                object->ClearFlags(RF_Unreachable);
                toScan.push_back(object);
            }
            else
            {
                object->SetFlags(RF_Unreachable);
            }
        }
        // Index loop: each scan appends what it newly reached.
        for (std::size_t i = 0; i < toScan.size(); ++i)
        {
            FReferenceCheck* check = aSystem.mCheck;
            // Entries from this position on are the ones the coming scan appends.
            const std::size_t first = toScan.size();
            if (check != nullptr)
                check->mReporter = toScan[i];
            // The object pointer is read before the call, so the list may reallocate while the
            // scan adds to it.
            toScan[i]->AddReferencedObjects(toScan);
            if (check != nullptr)
                check->InspectAppended(toScan, first);
        }
    }
}

std::string FBadObjectReference::Describe() const
{
    std::string text = appToUTF8(Reporter) + " reported ";
    // No name was recorded for such an object, so the text gives its address.
    if (Problem == NotLive)
    {
        char address[32];
        std::snprintf(address, sizeof(address), "%p", Object);
        return text + "an object that is not live (" + address + ")";
    }
    return text + appToUTF8(ObjectName) + " without AddReferencedObject: it stayed marked unreachable";
}

void UObject::CollectGarbage(EObjectFlags aKeepFlags)
{
    FObjectSystem& system = Objects();
    checkMsg(!system.mCollecting, "!GIsGarbageCollecting");
    if (system.mCollecting)
        return;
    system.mCollecting = true;
    {
        // The inner scope ends the guard before the purge. If marking throws, the guard clears the
        // flags and ends the collection, and nothing is destroyed.
        FMarkGuard guard{system};
        MarkReachable(system, aKeepFlags);
        // Reached only when marking is complete; the purge needs the flags, and mCollecting stays
        // set until it is done.
        guard.mKeepMarks = true;
    }
    PurgeUnreachable();
    system.mCollecting = false;
    // Raised after the purge, so callbacks and destructors still see the previous count.
    ++system.mCollections;
}

std::uint32_t UObject::GetGarbageCollectionCount()
{
    return Objects().mCollections;
}

std::vector<FBadObjectReference> UObject::VerifyReferences(EObjectFlags aKeepFlags)
{
    FObjectSystem& system = Objects();
    checkMsg(!system.mCollecting, "!GIsGarbageCollecting");
    if (system.mCollecting)
        return {};
    FReferenceCheck check;
    // Taken before marking, so that most lookups need no search of the table.
    for (const UObject* object : system.mObjects)
    {
        if (object != nullptr)
            check.mLive.insert(object);
    }
    system.mCollecting = true;
    system.mCheck = &check;
    // Declared after the checker and therefore destroyed before it, which clears mCheck while the
    // checker still exists. The findings are moved out before either goes.
    FMarkGuard guard{system};
    MarkReachable(system, aKeepFlags);
    return std::move(check.mFound);
}

// Destroys roots and pool objects too, since it flags whatever the table holds instead of marking
// from the roots.
void UObject::StaticExit()
{
    FObjectSystem& system = Objects();
    system.mCollecting = true;
    for (UObject* object : system.mObjects)
    {
        if (object != nullptr)
            object->SetFlags(RF_Unreachable);
    }
    PurgeUnreachable();
    system.mCollecting = false;
    // Only after the purge, because each destructor still writes to its slot and adds it to the
    // free list.
    system.mObjects.clear();
    system.mFreeIndices.clear();
    // The pool block goes after the purge, which needs its address range to recognise pool
    // objects. With mPool null again, a new pool can be opened.
    system.mPoolOpen = false;
    ::operator delete(std::exchange(system.mPool, nullptr), std::align_val_t(alignof(std::max_align_t)));
    system.mPoolSize = 0;
    system.mPoolUsed = 0;
}
