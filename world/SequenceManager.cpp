/*
 * Plays level scripts on actors through a pool of script references, and turns the server's
 * sequence messages into such plays. A message waits in mPending until its cooked data arrives; it
 * is then played, deferred until the source has an actor, or dropped. acquireSequence takes a
 * reference out of the idle pools or makes one, releaseSequence files it back, and the cleanup
 * deletes those idle too long. mInUse, mIdleByName and mIdle have to change together, under the
 * pool key stored in the reference. Script variables live apart from the references, in scopes
 * that expire by age.
 */
#include "world/SequenceManager.h"

#include "common/DRXLogText.h"
#include "cooked/CookedKismetEvents.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorld.h"
#include "world/EventActivationTable.h"
#include "world/SequenceWorldHost.h"

#include <algorithm>
#include <cwctype>

namespace
{
    // Used when an option is not declared. The pool caps keep a busy scene
    // from loading a script per actor without bound.
    constexpr float DefaultCleanupAge = 30.0f;       // seconds idle
    constexpr float DefaultSequencesToClean = 8.0f;  // references per pass
    constexpr float DefaultMaxSequences = 64.0f;     // references in all
    constexpr float DefaultMaxAvailable = 32.0f;     // idle references that start a pass
    constexpr float DefaultSequenceTimeout = 5.0f;   // seconds
    constexpr float DefaultCullDistance = 10000.0f;  // engine units (100 m)
    // Records waiting for cooked data are pruned only from this many on,
    // and then only those older than the age (seconds).
    constexpr std::size_t PendingPruneCount = 6;
    constexpr std::int64_t PendingPruneAgeSeconds = 30;
    // The entity death kind: never culled, deferred until the actor exists.
    constexpr std::int32_t EntityDeathKind = 5001;

    // Exemption decides two things: playPendingEvent skips the distance test, and
    // onKismetSequenceReady keeps a play whose source has no actor yet instead of dropping it.
    bool ExemptFromCulling(std::int32_t aKind, std::int32_t aViewType)
    {
        return aKind == EntityDeathKind || aViewType == 1 || aViewType == 2;
    }

    float DistanceSquared(const FVector& aA, const FVector& aB)
    {
        const float x = aA.X - aB.X;
        const float y = aA.Y - aB.Y;
        const float z = aA.Z - aB.Z;
        return x * x + y * y + z * z;
    }

    SequenceWorldHost* GHost = nullptr;

    // Installed as a plain function hook. It asks the host on each call, so a changed option takes
    // effect at once, and falls back to the same default as pruneVariableScopes.
    float TimeoutSeconds()
    {
        SequenceWorldHost* host = GetSequenceWorldHost();
        const std::optional<float> value = host != nullptr ? host->option(L"kismetSequenceTimeout") : std::nullopt;
        return value.value_or(DefaultSequenceTimeout);
    }

    // The event lives on this stack frame, so it must be delivered before the function returns; a
    // queued emit would keep a pointer to a dead object.
    void SequenceFinished(USequence* aSequence)
    {
        Event_Kismet_SequenceFinished event;
        ARVEventManager::GetInstance().EmitImmediate(&event, aSequence);
    }

    // Two names are equal when neither sorts before the other, which keeps this in step with the
    // scope maps' comparator.
    bool EqualsNoCase(const std::wstring& aLeft, const std::wstring& aRight)
    {
        return !SequenceVariableScope::NoCaseLess()(aLeft, aRight) && !SequenceVariableScope::NoCaseLess()(aRight, aLeft);
    }

    template <class T>
    void Store(SequenceVariableScope::Map<T>& aMap, const std::wstring& aName, const T& aValue)
    {
        // The first write within a scope's life wins: the plays of one
        // instance share the scope, and what the first computed stays.
        aMap.insert({aName, aValue});
    }

    // The member pointer picks which typed map is searched. aValue is set to aEmpty first, so the
    // caller gets a defined value even when the scope is null or the name is unknown.
    template <class T>
    bool GetValue(const SequenceVariableScope* aScope, SequenceVariableScope::Map<T> SequenceVariableScope::*aMap,
                  const std::wstring& aName, T& aValue, const T& aEmpty)
    {
        aValue = aEmpty;
        if (aScope == nullptr)
            return false;
        const auto& map = aScope->*aMap;
        const auto found = map.find(aName);
        if (found == map.end())
            return false;
        aValue = found->second;
        return true;
    }
}

SequenceWorldHost* GetSequenceWorldHost()
{
    return GHost;
}

// The pointer is kept as given and not deleted here: whoever sets a host must replace or clear it
// before the host goes away.
void SetSequenceWorldHost(SequenceWorldHost* aHost)
{
    GHost = aHost;
}

// Compares letter by letter in lower case, so "Town" and "TOWN" count as one name. It has to stay
// a strict ordering (equal names give false both ways), since EqualsNoCase relies on that.
bool SequenceVariableScope::NoCaseLess::operator()(const std::wstring& aLeft, const std::wstring& aRight) const
{
    return std::lexicographical_compare(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(), [](wchar_t aL, wchar_t aR) {
        return std::towlower(static_cast<wint_t>(aL)) < std::towlower(static_cast<wint_t>(aR));
    });
}

// Made on first use and left undeleted: no destructor runs at exit, so the hooks and connections
// made by the constructor never point at a dead manager.
SequenceManager& SequenceManager::GetInstance()
{
    static SequenceManager* const instance = new SequenceManager();
    return *instance;
}

SequenceManager::SequenceManager()
{
    GSequenceHooks.TimeoutSeconds = &TimeoutSeconds;
    GSequenceHooks.Finished = &SequenceFinished;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &SequenceManager::onSequence);
    hub.Connect(this, &SequenceManager::onKismetSequenceReady);
    hub.Connect(this, &SequenceManager::onAppearanceJobCompleted);
    hub.Connect(this, &SequenceManager::onEntityDestroyed);
    hub.Connect(this, &SequenceManager::onSerializeHook);
    hub.Connect(this, &SequenceManager::onSequenceResetAll);
    hub.Connect(this, &SequenceManager::onMapUnloaded);
}

float SequenceManager::option(const wchar_t* aName, float aDefault) const
{
    const SequenceWorldHost* host = GetSequenceWorldHost();
    return host != nullptr ? host->option(aName).value_or(aDefault) : aDefault;
}

// Counts references, not plays: a level script shared by five actors adds one.
std::size_t SequenceManager::totalCount() const
{
    std::size_t count = 0;
    for (const auto& [name, refs] : mInUse)
        count += refs.size();
    for (const auto& [name, refs] : mIdleByName)
        count += refs.size();
    return count;
}

// Tries in order an idle reference, a level script's reference already in use, and a new one, with
// the cap tested after the first of these. The handle is empty when scripts are switched off, the
// name resolves to nothing, the cap is reached or the copy fails, so callers must test it.
ActionSequenceHandle SequenceManager::acquireSequence(const std::wstring& aName, AActor* aOwner)
{
    // Done before the cap is tested, so that a pass can make room for this request. Both also run
    // while scripts are switched off.
    cleanupIdleSequences();
    pruneVariableScopes();
    if (option(L"kismetEnabled", 1.0f) == 0.0f)
        return {};

    // The pools follow the script a name resolves to, not the name's
    // spelling: two spellings of one level script share its one reference.
    SequenceWorldHost* host = GetSequenceWorldHost();
    USequence* loaded = host != nullptr ? host->loadSequence(aName) : nullptr;
    USequence* level = loaded == nullptr ? findLevelSequence(aName) : nullptr;
    if (loaded == nullptr && level == nullptr)
    {
        // Names come from the server too: only content's script packages
        // and the map's own scripts play.
        debugf("Kismet", "Sequence %s is neither a script of content's packages nor a script of this map; nothing plays",
               DRX::logText(aName).c_str());
        return {};
    }
    const std::wstring key = (loaded != nullptr ? loaded : level)->GetPathName();

    ActionSequenceRef* ref = nullptr;
    auto& idle = mIdleByName[key];
    auto& inUse = mInUse[key];
    // An idle reference is already part of the total, so taking it is allowed even at the cap.
    if (!idle.empty())
    {
        ref = *idle.begin();
        idle.erase(idle.begin());
        ++mCounts.reused;
        debugf("Kismet", "Script %s: idle copy taken again (%zu made, %zu taken again, %zu cleaned)",
               DRX::logText(aName).c_str(), mCounts.made, mCounts.reused, mCounts.cleaned);
    }
    else if (static_cast<float>(totalCount()) >= static_cast<float>(static_cast<std::int32_t>(option(L"kismetMaxSequences", DefaultMaxSequences))))
    {
        // The option is cut to a whole number first: 64.9 refuses from 64 references on. This test
        // also comes before sharing, so at the cap even a level script in use is refused.
        return {};
    }
    else if (level != nullptr && !inUse.empty())
    {
        // A level's script is shared by every actor that plays it.
        ref = *inUse.begin();
    }
    else if (loaded != nullptr)
    {
        // Each play of a content script gets its own duplicate, so its running state does not
        // touch the loaded script or another play.
        USequence* copy = loaded->Duplicate();
        if (copy == nullptr)
            return {};
        copy->ObjName = aName;
        ref = new ActionSequenceRef(copy);
        ++mCounts.made;
        debugf("Kismet", "Script %s: private copy made (%zu made, %zu taken again, %zu cleaned)",
               DRX::logText(aName).c_str(), mCounts.made, mCounts.reused, mCounts.cleaned);
    }
    else
    {
        level->ObjName = aName;
        ref = new WorldSequenceRef(level);
    }
    // releaseSequence and the cleanup find the pool sets by this key, so it must be the one that
    // idle and inUse were looked up with.
    ref->setPoolKey(key);

    ref->bind(aOwner);
    // Read after bind, which sets the owner the id belongs to. mCurrent has one entry for an id,
    // so a later play replaces the handle kept here.
    const std::int32_t ownerId = ref->getBoundEntityId();
    mCurrent[ownerId] = ActionSequenceHandle(ref);
    inUse.insert(ref);
    // A reference taken from the idle pool is still listed here; left in, a later cleanup could
    // delete it while it plays.
    mIdle.erase(ref);
    return ActionSequenceHandle(ref);
}

void SequenceManager::cleanupIdleSequences()
{
    const float idleCount = static_cast<float>(mIdle.size());
    const float total = static_cast<float>(totalCount());
    // Either limit starts a pass. With the defaults, 31 idle of 64 in all returns here, while 32
    // idle or a total of 65 goes on.
    if (idleCount < option(L"kismetMaxAvailableSequences", DefaultMaxAvailable) &&
        total <= option(L"kismetMaxSequences", DefaultMaxSequences))
        return;
    // Longest idle first, and only references idle for longer than the age:
    // freeing the most recently bound ones would throw away the scripts that
    // are about to be played again.
    std::vector<ActionSequenceRef*> heap;
    for (ActionSequenceRef* ref : mIdle)
        if (ref->isCleanable())
            heap.push_back(ref);
    // The standard heap puts the greatest element in front; with the comparison turned round, that
    // is the smallest key, the reference idle longest.
    const auto newerFirst = [](const ActionSequenceRef* aLeft, const ActionSequenceRef* aRight) {
        return aLeft->getCleanupKey() > aRight->getCleanupKey();
    };
    std::make_heap(heap.begin(), heap.end(), newerFirst);
    const double now = appWorldTimeSeconds();
    const float age = option(L"kismetCleanupAge", DefaultCleanupAge);
    const float toClean = option(L"kismetSequencesToClean", DefaultSequencesToClean);
    float deleted = 0.0f;
    // The front is the oldest, so the loop can end at the first one that is too young. At time 100
    // with age 30, a key of 60 is deleted (40 > 30) and a key of 70 stays (30 is not more than
    // 30); by default at most eight go in one pass.
    while (!heap.empty() && now - heap.front()->getCleanupKey() > age && deleted < toClean)
    {
        std::pop_heap(heap.begin(), heap.end(), newerFirst);
        ActionSequenceRef* ref = heap.back();
        heap.pop_back();
        // The containers that still name the reference must let go of it before the delete below,
        // as they would keep a dangling pointer. mInUse needs no step: releaseSequence took it out
        // there.
        mIdle.erase(ref);
        std::erase_if(mCurrent, [ref](const auto& aEntry) { return aEntry.second.get() == ref; });
        checkMsg(ref->getSequence() != nullptr, "sequence");
        mIdleByName[ref->getPoolKey()].erase(ref);
        ++mCounts.cleaned;
        debugf("Kismet", "Script %s: idle copy cleaned (%zu made, %zu taken again, %zu cleaned)",
               DRX::logText(ref->getSequence() != nullptr ? ref->getSequence()->ObjName : ref->getPoolKey()).c_str(), mCounts.made, mCounts.reused, mCounts.cleaned);
        delete ref;
        deleted += 1.0f;
    }
}

// Deletes nothing: the reference moves to the idle pools for acquireSequence to take again or the
// cleanup to free. The pools are sets, so a second release leaves them unchanged. A reference
// without a sequence is ignored.
void SequenceManager::releaseSequence(ActionSequenceRef* aRef)
{
    if (aRef == nullptr || aRef->getSequence() == nullptr)
        return;
    if (SequenceWorldHost* host = GetSequenceWorldHost(); host != nullptr && aRef->getBoundEntityId() != 0)
        host->setSequenceTarget(aRef->getBoundEntityId(), 0);
    const std::wstring& key = aRef->getPoolKey();
    mInUse[key].erase(aRef);
    mIdleByName[key].insert(aRef);
    mIdle.insert(aRef);
}

USequence* SequenceManager::findLevelSequence(const std::wstring& aName) const
{
    // Splits at the first dot: "Town.Door.Open" becomes level "Town" and sequence "Door.Open".
    // Without a dot the whole name serves as both parts.
    const std::size_t dot = aName.find(L'.');
    const std::wstring levelPart = dot == std::wstring::npos ? aName : aName.substr(0, dot);
    const std::wstring sequencePart = dot == std::wstring::npos ? aName : aName.substr(dot + 1);
    const ULevel* level = ULevel::GetCurrent();
    if (level == nullptr)
        return nullptr;
    // The editor's play copies ("PIE_" and a sequence's name) lie in a
    // package of the play world.
    if (GIsPlayInEditorWorld && level->Package != nullptr && (level->Package->PackageFlags & PKG_PlayInEditor) != 0 &&
        EqualsNoCase(levelPart, level->Package->GetName()))
        return static_cast<USequence*>(
            UObject::StaticFindObject(USequence::StaticClass(), level->Package, FName(sequencePart)));
    if (!EqualsNoCase(levelPart, level->GetName()))
    {
        // A streaming level by its package name: the whole name or its last
        // part ("Maps/Town" or "Town"), prefixed while the editor plays.
        const FName wanted(GIsPlayInEditorWorld ? L"UEDPIE_" + levelPart : levelPart);
        // The world is read before the level pointer is cleared. From here on level holds the
        // match, or stays null when no streaming level fits.
        const UWorld* world = level->GetWorld();
        level = nullptr;
        if (world == nullptr)
            return nullptr;
        for (const ULevelStreaming* streaming : world->StreamingLevels)
        {
            if (streaming == nullptr)
                continue;
            const FString& package = streaming->PackageName;
            const std::size_t slash = package.rfind(L'/');
            if (FName(package) == wanted || (slash != FString::npos && FName(package.substr(slash + 1)) == wanted))
            {
                // The first match ends the search even if its level is not loaded; the pointer is
                // then null and the lookup fails below.
                level = streaming->LoadedLevel;
                break;
            }
        }
        if (level == nullptr)
            return nullptr;
    }
    // The search is limited to USequence, which is what permits the downcast.
    return static_cast<USequence*>(UObject::StaticFindObject(USequence::StaticClass(), level, FName(sequencePart)));
}

// Uses the first entry with this kind and returns its handle even when empty, without trying later
// entries. It sets the cooked variables but fires no event; that is left to activateEvent.
ActionSequenceHandle SequenceManager::playEventSequence(const DRX::RefCountedObj<CookedKismetEventSetData>& aSet,
                                                        std::int32_t aKind, AActor* aOwner)
{
    if (!aSet || aOwner == nullptr)
        return {};
    for (const auto& entry : aSet->mSequences)
    {
        if (!entry || entry->mEventId != aKind)
            continue;
        ActionSequenceHandle handle = acquireSequence(entry->mScriptName, aOwner);
        if (handle)
            handle->setVariables(entry->mParameters);
        return handle;
    }
    return {};
}

void SequenceManager::activateEvent(ActionSequenceRef& aRef, std::int32_t aKind, std::int32_t aSelector)
{
    ActivateSequenceEvent(aRef, aKind, aSelector);
}

void SequenceManager::reset()
{
    // Move the pools out first: deleting a reference may call back here.
    std::set<ActionSequenceRef*> refs;
    // Gathered in a set, so that a reference found in more than one pool is deleted once.
    for (const auto& [name, set] : mInUse)
        refs.insert(set.begin(), set.end());
    for (const auto& [name, set] : mIdleByName)
        refs.insert(set.begin(), set.end());
    mVariables.clear();
    mDeferred.clear();
    // The handles go before the pools are emptied and the references deleted: anything a dropped
    // handle files back is then cleared as well, and mCurrent holds no handle to a deleted
    // reference.
    mCurrent.clear();
    mInUse.clear();
    mIdleByName.clear();
    mIdle.clear();
    for (ActionSequenceRef* ref : refs)
        delete ref;
}

void SequenceManager::onSequenceResetAll(const Event_Sequence_ResetAll*, void*)
{
    reset();
}

void SequenceManager::onMapUnloaded(const Event_Map_Unloaded*, void*)
{
    reset();
}

// Creates the scope on first use. The creation time is not renewed by later writes, so a busy
// scope expires as early as a quiet one.
SequenceVariableScope& SequenceManager::scopeFor(std::uint32_t aKey)
{
    auto& scope = mVariables[aKey];
    if (!scope)
    {
        scope = std::make_shared<SequenceVariableScope>();
        scope->mCreationTime = appWorldTimeSeconds();
    }
    return *scope;
}

// Lookup for the getters: unlike scopeFor it creates nothing, so reading an unknown key leaves no
// empty scope behind.
const SequenceVariableScope* SequenceManager::findScope(std::uint32_t aKey) const
{
    const auto found = mVariables.find(aKey);
    return found != mVariables.end() ? found->second.get() : nullptr;
}

void SequenceManager::pruneVariableScopes()
{
    const double now = appWorldTimeSeconds();
    const float timeout = option(L"kismetSequenceTimeout", DefaultSequenceTimeout);
    // A scope made at time 10 with a timeout of 5 goes in the first pass at 15 or later. Passes
    // run from acquireSequence, so without new plays it can stay longer.
    std::erase_if(mVariables, [now, timeout](const auto& aEntry) { return now - aEntry.second->mCreationTime >= timeout; });
}

void SequenceManager::setObjectVariable(std::uint32_t aKey, const std::wstring& aName, UObject* aValue)
{
    Store(scopeFor(aKey).mObjects, aName, aValue);
}
void SequenceManager::setFloatVariable(std::uint32_t aKey, const std::wstring& aName, float aValue)
{
    Store(scopeFor(aKey).mFloats, aName, aValue);
}
void SequenceManager::setStringVariable(std::uint32_t aKey, const std::wstring& aName, const FString& aValue)
{
    Store(scopeFor(aKey).mStrings, aName, aValue);
}
void SequenceManager::setVectorVariable(std::uint32_t aKey, const std::wstring& aName, const FVector& aValue)
{
    Store(scopeFor(aKey).mVectors, aName, aValue);
}
void SequenceManager::setNameVariable(std::uint32_t aKey, const std::wstring& aName, const FName& aValue)
{
    Store(scopeFor(aKey).mNames, aName, aValue);
}
void SequenceManager::setIntVariable(std::uint32_t aKey, const std::wstring& aName, std::int32_t aValue)
{
    Store(scopeFor(aKey).mInts, aName, aValue);
}
bool SequenceManager::getObjectVariable(std::uint32_t aKey, const std::wstring& aName, UObject*& aValue) const
{
    // The type is spelled out because it cannot be deduced from nullptr.
    return GetValue<UObject*>(findScope(aKey), &SequenceVariableScope::mObjects, aName, aValue, nullptr);
}
bool SequenceManager::getFloatVariable(std::uint32_t aKey, const std::wstring& aName, float& aValue) const
{
    return GetValue(findScope(aKey), &SequenceVariableScope::mFloats, aName, aValue, 0.0f);
}
bool SequenceManager::getStringVariable(std::uint32_t aKey, const std::wstring& aName, FString& aValue) const
{
    return GetValue(findScope(aKey), &SequenceVariableScope::mStrings, aName, aValue, FString());
}
bool SequenceManager::getVectorVariable(std::uint32_t aKey, const std::wstring& aName, FVector& aValue) const
{
    return GetValue(findScope(aKey), &SequenceVariableScope::mVectors, aName, aValue, FVector());
}
bool SequenceManager::getNameVariable(std::uint32_t aKey, const std::wstring& aName, FName& aValue) const
{
    return GetValue(findScope(aKey), &SequenceVariableScope::mNames, aName, aValue, FName());
}
bool SequenceManager::getIntVariable(std::uint32_t aKey, const std::wstring& aName, std::int32_t& aValue) const
{
    return GetValue(findScope(aKey), &SequenceVariableScope::mInts, aName, aValue, 0);
}

// Gathers the raw pointers the manager keeps, for both collector paths below. Entries can repeat
// or be null, and nothing is marked here: the callers differ in how they report the objects.
void SequenceManager::appendHeldObjects(std::vector<UObject*>& aHeld) const
{
    for (const auto& [key, scope] : mVariables)
        for (const auto& [name, object] : scope->mObjects)
            aHeld.push_back(object);
    // The scripts the references play, and the actors they are bound to.
    for (const auto* pools : {&mInUse, &mIdleByName})
        for (const auto& [key, refs] : *pools)
            for (const ActionSequenceRef* ref : refs)
                ref->appendHeldObjects(aHeld);
}

void SequenceManager::addReferencedObjects(std::vector<UObject*>& aObjects) const
{
    std::vector<UObject*> held;
    appendHeldObjects(held);
    for (UObject* object : held)
        UObject::AddReferencedObject(aObjects, object);
}

void SequenceManager::onSequence(Event_NetIn_onSequence* aEvent, void*)
{
    SequenceWorldHost* host = GetSequenceWorldHost();
    std::int32_t sourceId = 0;
    if (host == nullptr || aEvent == nullptr)
        return;
    // The loop tells the two properties apart by their first letter: 'S' fills sourceId, anything
    // else setSequenceId. A third required property would need its own case. setSequenceId only
    // proves presence; the record reads its own value.
    std::int32_t setSequenceId = 0;
    // Without its source or its cooked sequence a play means nothing.
    for (const char* required : {"SourceID", "KismetEventSetSeqID"})
        if (!aEvent->getProperty(required, required[0] == 'S' ? sourceId : setSequenceId))
        {
            debugf("Kismet", "A sequence message without %s; dropped", required);
            return;
        }
    if (!host->entityExists(sourceId))
        return;
    auto record = std::make_shared<KismetEventRecord>(*aEvent);
    // Filed before the request, so that an answer given during the call finds it. Several records
    // can wait under one id, and each is handled when the data comes.
    mPending.emplace(record->mSetSequenceId, record);
    host->requestEventSequence(record->mSetSequenceId);
}

void SequenceManager::onKismetSequenceReady(
    Event_Cache_ElementReady<std::int32_t, CookedKismetEventSequenceData>* aEvent, void*)
{
    SequenceWorldHost* host = GetSequenceWorldHost();
    if (aEvent != nullptr && host != nullptr && aEvent->mCategory == CookedKismetEventSequenceData::CategoryId &&
        aEvent->mElement)
    {
        const CookedKismetEventSequenceData& element = *aEvent->mElement;
        // Move the records out first: a play may file new ones.
        std::vector<std::shared_ptr<KismetEventRecord>> records;
        const auto [first, last] = mPending.equal_range(aEvent->mKey);
        for (auto it = first; it != last; ++it)
            records.push_back(it->second);
        mPending.erase(aEvent->mKey);
        for (const auto& record : records)
        {
            const std::int32_t sourceId = record->mSourceId;
            if (!host->entityExists(sourceId))
                continue;
            // With an actor the play starts now. Without one, an exempt play waits for the
            // appearance job and another is dropped. try_emplace keeps the first play deferred for
            // a source; later ones are discarded until it has gone.
            if (host->entityActor(sourceId) != nullptr)
                playPendingEvent(element, *record, sourceId);
            else if (ExemptFromCulling(element.mEventId, record->mViewType))
                mDeferred.try_emplace(sourceId, aEvent->mElement, record);
        }
    }
    // Runs for a null or unrelated event too, and removes records whose data never came. With six
    // or more waiting, one received at 100 stays at 130 and goes at 131.
    if (mPending.size() >= PendingPruneCount)
    {
        const std::int64_t now = KismetEventRecord::Clock();
        std::erase_if(mPending, [now](const auto& aEntry) {
            return now - aEntry.second->mReceiptTime > PendingPruneAgeSeconds;
        });
    }
}

void SequenceManager::playPendingEvent(const CookedKismetEventSequenceData& aElement, const KismetEventRecord& aRecord,
                                       std::int32_t aSourceId)
{
    SequenceWorldHost* host = GetSequenceWorldHost();
    AActor* source = host->entityActor(aSourceId);
    if (source == nullptr)
        return;
    AActor* target = host->entityActor(aRecord.mTargetId);
    if (!ExemptFromCulling(aElement.mEventId, aRecord.mViewType))
    {
        const std::optional<FVector> player = host->entityPosition(host->localPlayerEntityId());
        const FVector from = player.value_or(FVector());
        // The largest float: when neither source nor target has a position it stays in place, and
        // the play is culled as too far away.
        float nearest = 3.4028235e38f;
        if (const std::optional<FVector> at = host->entityPosition(aSourceId))
            nearest = DistanceSquared(from, *at);
        if (const std::optional<FVector> at = host->entityPosition(aRecord.mTargetId))
            nearest = std::min(nearest, DistanceSquared(from, *at));
        const float cull = option(L"kismetCullDistance", DefaultCullDistance);
        // Squares are compared, which saves a root. At the default 10000 the limit is 1e8: a
        // source at 12000 units (1.44e8) is culled, unless the target is nearer, say at 8000
        // (6.4e7).
        if (cull * cull < nearest)
            return;
    }
    ActionSequenceHandle handle = acquireSequence(aElement.mScriptName, source);
    if (!handle)
        return;
    if (target != nullptr)
        handle->addTarget(target, aRecord.mPrimaryTarget > 0);
    // The event is activated last, so that the script starts with its target, impact time and
    // variables in place. The scope key comes before the variables, the cooked parameters before
    // the message's own values.
    handle->setImpactTime(aRecord.mImpactTime);
    handle->computeScopeKey(aRecord.mInstanceId, aElement.mEventId);
    handle->setVariables(aElement.mParameters);
    handle->setVariables(aRecord.mNameValues);
    activateEvent(*handle.get(), aElement.mEventId, aRecord.mViewType);
}

void SequenceManager::onAppearanceJobCompleted(const Event_AppearanceJob_Completed*, GameEntitySubject aSubject)
{
    const auto found = mDeferred.find(aSubject.entityId());
    if (found == mDeferred.end())
        return;
    // Copied, because the erase destroys the entry. Erasing before the play means one completed
    // job uses it up, whether or not the play succeeds.
    const PendingPlay play = found->second;
    mDeferred.erase(found);
    // Without an actor by now the play has nothing to run on: skipped.
    if (play.first && play.second)
        playPendingEvent(*play.first, *play.second, aSubject.entityId());
}

void SequenceManager::onEntityDestroyed(const Event_Entity_Destroyed*, GameEntitySubject aSubject)
{
    // A play still waiting for this entity's actor has nothing left to run on.
    mDeferred.erase(aSubject.entityId());
}

void SequenceManager::onSerializeHook(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    // Handed over as they are: the collector's hook reports them in its
    // turn, and a mark taken here would keep it from scanning them.
    std::vector<UObject*> held;
    appendHeldObjects(held);
    // The loop variable is a copy, so an archive that rewrites the pointer does not change the
    // manager's own maps.
    for (UObject* object : held)
        *aEvent->mArchive << object;
}
