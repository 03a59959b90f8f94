// The sequence manager: the one owner of the level scripts the game plays
// for its actors. It loads a script by name, pools every copy (in use or
// idle) within the "internal" options' limits, binds a copy to the actor
// that plays it, fires event kinds into it through the activation table,
// cleans the idle pool, and keeps the short-lived script variables.
//
// Owns every ActionSequenceRef it made and deletes them in a clean-up pass
// or at reset; handles only count uses. Made on first use, never destroyed.
// Main thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "events/GameEntitySubject.h"
#include "world/ActionSequenceRef.h"
#include "world/KismetEventRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class AActor;
class CookedKismetEventSequenceData;
class CookedKismetEventSetData;
struct Event_AppearanceJob_Completed;
struct Event_Core_SerializeHook;
struct Event_Entity_Destroyed;
class Event_NetIn_onSequence;
template <class K, class T>
struct Event_Cache_ElementReady;
struct Event_Map_Unloaded;
struct Event_Sequence_ResetAll;

// One scope of script variables: made on first write, dropped after the
// timeout. Names compare ignoring case; the first value written under a
// name stays for the scope's life (a later write changes nothing).
struct SequenceVariableScope
{
    struct NoCaseLess
    {
        bool operator()(const std::wstring& aLeft, const std::wstring& aRight) const;
    };
    template <class T>
    using Map = std::map<std::wstring, T, NoCaseLess>;

    double mCreationTime = 0.0;
    Map<UObject*> mObjects;
    Map<float> mFloats;
    Map<FString> mStrings;
    Map<FVector> mVectors;
    Map<FName> mNames;
    Map<std::int32_t> mInts;
};

class SequenceManager
{
public:
    static SequenceManager& GetInstance();

    // A reference to aName bound to aOwner, or an empty handle (disabled,
    // at the cap, or nothing of that name).
    ActionSequenceHandle acquireSequence(const std::wstring& aName, AActor* aOwner);
    // Plays the entry of aKind of aSet for aOwner; the caller fires the kind.
    ActionSequenceHandle playEventSequence(const DRX::RefCountedObj<CookedKismetEventSetData>& aSet,
                                           std::int32_t aKind, AActor* aOwner);
    void activateEvent(ActionSequenceRef& aRef, std::int32_t aKind, std::int32_t aSelector);
    // "Level.Sequence": a level's own script; null when none.
    USequence* findLevelSequence(const std::wstring& aName) const;
    // An in-use reference whose script ended goes back to the idle pool.
    void releaseSequence(ActionSequenceRef* aRef);
    // Deletes every reference and empties the pools and the variable store.
    void reset();

    void setObjectVariable(std::uint32_t aKey, const std::wstring& aName, UObject* aValue);
    void setFloatVariable(std::uint32_t aKey, const std::wstring& aName, float aValue);
    void setStringVariable(std::uint32_t aKey, const std::wstring& aName, const FString& aValue);
    void setVectorVariable(std::uint32_t aKey, const std::wstring& aName, const FVector& aValue);
    void setNameVariable(std::uint32_t aKey, const std::wstring& aName, const FName& aValue);
    void setIntVariable(std::uint32_t aKey, const std::wstring& aName, std::int32_t aValue);
    bool getObjectVariable(std::uint32_t aKey, const std::wstring& aName, UObject*& aValue) const;
    bool getFloatVariable(std::uint32_t aKey, const std::wstring& aName, float& aValue) const;
    bool getStringVariable(std::uint32_t aKey, const std::wstring& aName, FString& aValue) const;
    bool getVectorVariable(std::uint32_t aKey, const std::wstring& aName, FVector& aValue) const;
    bool getNameVariable(std::uint32_t aKey, const std::wstring& aName, FName& aValue) const;
    bool getIntVariable(std::uint32_t aKey, const std::wstring& aName, std::int32_t& aValue) const;
    // Drops the scopes at least "kismetSequenceTimeout" seconds old.
    void pruneVariableScopes();

    std::size_t idleCount() const { return mIdle.size(); }
    std::size_t totalCount() const;
    // Every engine object the manager holds, for the collector: the
    // variable store's objects, and each reference's script and actors.
    void addReferencedObjects(std::vector<UObject*>& aObjects) const;
    // The same objects, appended to aHeld without the collector's mark.
    void appendHeldObjects(std::vector<UObject*>& aHeld) const;
    // Private copies made, taken again from the idle pool and deleted by
    // clean-up passes since the start (the log says each as it happens).
    struct Counts
    {
        std::size_t made = 0;
        std::size_t reused = 0;
        std::size_t cleaned = 0;
    };
    const Counts& counts() const { return mCounts; }

    // A server-started play: filed until its cooked event sequence is ready.
    void onSequence(Event_NetIn_onSequence* aEvent, void* aSubject);
    void onKismetSequenceReady(Event_Cache_ElementReady<std::int32_t, CookedKismetEventSequenceData>* aEvent,
                               void* aSubject);
    void onAppearanceJobCompleted(const Event_AppearanceJob_Completed* aEvent, GameEntitySubject aSubject);
    void onEntityDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);
    std::size_t pendingCount() const { return mPending.size(); }
    std::size_t deferredCount() const { return mDeferred.size(); }

    // Passes every object addReferencedObjects gives to the collector's archive.
    void onSerializeHook(const Event_Core_SerializeHook* aEvent, void* aSubject);
    void onSequenceResetAll(const Event_Sequence_ResetAll* aEvent, void* aSubject);
    void onMapUnloaded(const Event_Map_Unloaded* aEvent, void* aSubject);

private:
    SequenceManager();

    void cleanupIdleSequences();
    void playPendingEvent(const CookedKismetEventSequenceData& aElement, const KismetEventRecord& aRecord,
                          std::int32_t aSourceId);
    float option(const wchar_t* aName, float aDefault) const;
    SequenceVariableScope& scopeFor(std::uint32_t aKey);
    const SequenceVariableScope* findScope(std::uint32_t aKey) const;

    using RefSet = std::set<ActionSequenceRef*>;
    using PendingPlay = std::pair<DRX::RefCountedObj<CookedKismetEventSequenceData>, std::shared_ptr<KismetEventRecord>>;
    std::map<std::uint32_t, std::shared_ptr<SequenceVariableScope>> mVariables;
    std::map<std::int32_t, PendingPlay> mDeferred;
    std::map<std::wstring, RefSet> mInUse;
    std::map<std::wstring, RefSet> mIdleByName;
    std::map<std::int32_t, ActionSequenceHandle> mCurrent;
    RefSet mIdle;
    std::multimap<std::int32_t, std::shared_ptr<KismetEventRecord>> mPending;
    Counts mCounts;
};
