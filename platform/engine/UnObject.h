// The object model: engine objects (UObject and its classes), their flags and
// the root set, construction, lookup by name and the garbage collector.
//
// Every engine object is made by StaticConstructObject (or ConstructObject<T>)
// and belongs to the object system, never to the code that made it: nothing
// deletes an engine object. CollectGarbage keeps what it reaches from the root
// set (objects flagged RF_RootSet, the permanent object pool and the keep
// flags given) through each reached object's AddReferencedObjects, which by
// default follows the object's outer and the fields its class declared; it
// destroys the rest. Code that holds engine objects outside the object graph
// reports them through the garbage-collector hook's Event_Core_SerializeHook.
// VerifyReferences runs the same marking as a check: every reported object
// must be live and be reported through AddReferencedObject, or a collection
// would free what is still held and the next one follow the freed pointer.
//
// Threads: the main thread only (construction, flags, lookup, collection).
#pragma once

#include "platform/engine/UnClass.h"
#include "platform/engine/UnName.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class FArchive;
class UPackage;

// Object flags, 64 bits.
using EObjectFlags = std::uint64_t;
// In the root set: kept by every collection, and what marking starts from.
constexpr EObjectFlags RF_RootSet = 0x0000000000004000ULL;
// Bit 1 of the upper word: set on every object the collector has not reached
// yet; after marking, the mark of the objects that the collector removes.
constexpr EObjectFlags RF_Unreachable = 0x0000000200000000ULL;

// Called after each collection's marking, while the objects it is about to
// destroy still exist and carry RF_Unreachable. The slots are handed out by
// the game at compile time; eight leave room for every user.
using FPostGarbageCollectionCallback = void (*)();
constexpr int MaxPostGarbageCollectionCallbacks = 8;
extern FPostGarbageCollectionCallback GPostGarbageCollectionCallbacks[MaxPostGarbageCollectionCallbacks];
// Installs aCallback in slot aIndex; a taken or invalid slot fails the check
// "GPostGarbageCollectionCallbacks[Index] == NULL" and installs nothing.
void appRegisterPostGarbageCollectionCallback(int aIndex, FPostGarbageCollectionCallback aCallback);

// Observers of each object's life: Constructed after an object is made,
// Purged just before the collector destroys one. Null when unused.
struct FObjectLifetimeHooks
{
    void (*Constructed)(UObject* aObject) = nullptr;
    void (*Purged)(UObject* aObject) = nullptr;
};
extern FObjectLifetimeHooks GObjectLifetimeHooks;

// A reference that the collector's reference check found wrong.
struct FBadObjectReference
{
    enum EProblem : std::uint8_t
    {
        // No live engine object: freed by an earlier collection, or never one.
        NotLive,
        // Appended to the list without AddReferencedObject: it still carries
        // RF_Unreachable, so the collection would destroy it while it is held.
        LeftUnreachable,
    };
    // The class and path of the object whose AddReferencedObjects reported it.
    FString Reporter;
    const void* Object = nullptr;
    // The reported object's class and path; empty when it is not live.
    FString ObjectName;
    EProblem Problem = NotLive;

    // One line for a log or a test's failure.
    std::string Describe() const;
};

class UObject
{
public:
    using Super = UObject;
    // "Core.Object".
    static UClass* StaticClass();

    // Runs only inside StaticConstructObject, which has set the object's
    // class, outer, name and flags by then.
    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    UClass* GetClass() const { return mClass; }
    UObject* GetOuter() const { return mOuter; }
    const FName& GetFName() const { return mName; }
    // The object's slot in the object table (GetObjectAt).
    std::int32_t GetIndex() const { return mIndex; }
    const FString& GetName() const { return mName.ToString(); }
    // "Outer.Name", outermost first.
    FString GetPathName() const;
    bool IsA(const UClass* aClass) const { return mClass != nullptr && mClass->IsChildOf(aClass); }
    // Gives the object a new name inside its outer (NAME_None: a unique one
    // made from the class); false, nothing changed, when the name is taken.
    bool Rename(FName aNewName);
    // The same, the object moved into aNewOuter.
    bool Rename(FName aNewName, UObject* aNewOuter);

    EObjectFlags GetFlags() const { return mFlags; }
    bool HasAnyFlags(EObjectFlags aFlags) const { return (mFlags & aFlags) != 0; }
    void SetFlags(EObjectFlags aFlags) { mFlags |= aFlags; }
    void ClearFlags(EObjectFlags aFlags) { mFlags &= ~aFlags; }
    void AddToRoot() { SetFlags(RF_RootSet); }
    void RemoveFromRoot() { ClearFlags(RF_RootSet); }

    // Writes or reads the object's data. An object-reference pass (a
    // collector, a replacement) sees the outer.
    virtual void Serialize(FArchive& aArchive);
    // Called by the collector for each object it reaches: appends, through
    // AddReferencedObject, every object this one keeps alive. The default
    // follows the outer and the fields the class declared.
    virtual void AddReferencedObjects(std::vector<UObject*>& aObjects);
    // Appends aObject when the collector has not reached it yet (it still
    // carries RF_Unreachable), clearing the mark: so each object is scanned once.
    // The one way to report an object; during VerifyReferences an object
    // that is not live is recorded and skipped, never read.
    static void AddReferencedObject(std::vector<UObject*>& aObjects, UObject* aObject);

    // Makes an object of aClass inside aOuter (null: a top-level object).
    // NAME_None makes a unique name from the class. Null (with a warning)
    // when aClass is null or aOuter already holds an object of that name.
    static UObject* StaticConstructObject(UClass* aClass, UObject* aOuter, FName aName = NAME_None,
                                          EObjectFlags aFlags = 0);
    // The object named aName directly inside aOuter, when it is of aClass
    // (null: any class); unreachable objects are not found.
    static UObject* StaticFindObject(const UClass* aClass, const UObject* aOuter, const FName& aName);
    // The rooted package of objects that are never saved ("Transient").
    static UPackage* GetTransientPackage();
    // The same package, as the default outer of ConstructObject.
    static UObject* GetTransientOuter();

    static void CollectGarbage(EObjectFlags aKeepFlags = 0);
    static bool IsGarbageCollecting();
    // How many collections have run since the program started.
    static std::uint32_t GetGarbageCollectionCount();
    // The collector's marking without its purge, checking each reference
    // every reached object reports (FBadObjectReference); destroys nothing
    // and leaves no mark. Empty when every reported object is kept rightly.
    // The tests' check of the reporting; as costly as a collection.
    static std::vector<FBadObjectReference> VerifyReferences(EObjectFlags aKeepFlags = 0);
    // Destroys every object (the engine's exit): nothing survives, the root
    // set included. Objects may be made again afterwards.
    static void StaticExit();

    // The permanent object pool: while it is open, new objects are placed in
    // one block of aBytes and are never collected (the engine's start-up
    // objects). It closes when full or on ClosePermanentObjectPool.
    static void OpenPermanentObjectPool(std::size_t aBytes);
    static void ClosePermanentObjectPool();
    static bool IsInPermanentObjectPool(const UObject* aObject);

    // Object groups: while one is open, new objects (and the arrays of
    // TObjectGroupAllocator) are laid one after another in a block of aBytes,
    // so that objects used together each frame (a component's animation tree)
    // sit together in memory; what does not fit goes to the heap. The block
    // is freed with the last object or array in it. One group at a time; the
    // permanent pool, while open, comes first.
    static void OpenObjectGroup(std::size_t aBytes);
    static void CloseObjectGroup();
    // aBytes from the open group, else from the heap; FreeGroupMemory takes
    // either back.
    static void* AllocateGroupMemory(std::size_t aBytes, std::size_t aAlignment);
    static void FreeGroupMemory(void* aMemory, std::size_t aAlignment);
    // The group blocks not yet freed (the open one included).
    static std::size_t GetObjectGroupBlockCount();

    // The object table, for the iterators: slots of destroyed objects are null.
    static std::int32_t GetObjectArrayNum();
    static UObject* GetObjectAt(std::int32_t aIndex);

private:
    UClass* mClass = nullptr;
    UObject* mOuter = nullptr;
    FName mName;
    EObjectFlags mFlags = 0;
    std::int32_t mIndex = -1;
};

// The allocator of an object's arrays that belong in its group (see
// UObject::OpenObjectGroup): filled while the group is open, they sit beside
// the objects; any other time they are ordinary heap arrays.
template <class T>
struct TObjectGroupAllocator
{
    using value_type = T;

    TObjectGroupAllocator() = default;
    template <class U>
    TObjectGroupAllocator(const TObjectGroupAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t aCount)
    {
        return static_cast<T*>(UObject::AllocateGroupMemory(aCount * sizeof(T), alignof(T)));
    }
    void deallocate(T* aMemory, std::size_t) noexcept { UObject::FreeGroupMemory(aMemory, alignof(T)); }
    template <class U>
    bool operator==(const TObjectGroupAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Makes an object of aClass, which must be T or derived from it (check
// "Class->IsChildOf(T::StaticClass())", null when not), inside aOuter or,
// by default, the transient package.
template <class T>
T* ConstructObject(UClass* aClass = T::StaticClass(), UObject* aOuter = nullptr, FName aName = NAME_None,
                   EObjectFlags aFlags = 0)
{
    const bool childClass = aClass != nullptr && aClass->IsChildOf(T::StaticClass());
    checkMsg(childClass, "Class->IsChildOf(T::StaticClass())");
    if (!childClass)
        return nullptr;
    UObject* outer = aOuter != nullptr ? aOuter : UObject::GetTransientOuter();
    return static_cast<T*>(UObject::StaticConstructObject(aClass, outer, std::move(aName), aFlags));
}
