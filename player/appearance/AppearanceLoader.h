// Turns an appearance's names (a body set, a set of body components, the
// tints) into what the compositors need: the loaded body set with its slot
// table (every slot's group and number within it written), the
// visualizations of the components that apply to the body set, highest
// priority first, less those that lose a slot to a higher priority, the one
// weapon type, and the cache key (MD5 of the body set's name, the kept
// components' names sorted, and the tint bytes) as 32 hexadecimal digits.
//
// load throws compositor_error on failure. Game thread only; the compositing
// tasks read the results after load and never change them. A load writes
// nothing into the body set or the components (several appearances of one
// body set compose at once): the claims and the slot of each element are
// the loader's own.
#pragma once

#include "common/DRXCountedBase.h"
#include "entities/AppearanceTint.h"
#include "player/appearance/AppearanceLog.h"
#include "player/appearance/BodySet.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct FBodyMaterial;
struct FBodyMeshUV;
struct FBodySlot;
class UBodyComponent;
class UBodySet;
struct FBodyVisualization;
struct Event_Core_SerializeHook;

// Which body slot each mesh UV entry and each loose material of the
// visualizations goes into, for one appearance: the shared element records
// stay as they were read (several loads and their workers read them at once).
struct FBodySlotRefs
{
    std::map<const FBodyMeshUV*, const FBodySlot*> UVs;
    std::map<const FBodyMaterial*, const FBodySlot*> Materials;

    // Null when the element was never resolved.
    const FBodySlot* of(const FBodyMeshUV& aUV) const;
    const FBodySlot* of(const FBodyMaterial& aMaterial) const;
};

// Body slots found by name in a loader's slot table (letter case ignored),
// and the set of those collected for one visualization with the slot of
// each of its elements.
class BodySlotCollector
{
public:
    struct Caseless
    {
        bool operator()(const std::wstring& aLeft, const std::wstring& aRight) const;
    };
    using SlotTable = std::map<std::wstring, const FBodySlot*, Caseless>;

    explicit BodySlotCollector(const SlotTable& aTable) : mTable(&aTable) {}

    // Throws compositor_error "Failed to find body slot `<name>`".
    const FBodySlot& findSlot(const std::wstring& aName) const;
    const FBodySlot& addSlot(const std::wstring& aName);
    // addSlot, remembering the slot as aUV's (aMaterial's).
    void addSlot(const FBodyMeshUV& aUV);
    void addSlot(const FBodyMaterial& aMaterial);
    const std::set<const FBodySlot*>& slots() const { return mSlots; }
    const FBodySlotRefs& refs() const { return mRefs; }

private:
    const SlotTable* mTable;
    std::set<const FBodySlot*> mSlots;
    FBodySlotRefs mRefs;
};

class AppearanceLoader
{
public:
    using ComponentSet = std::set<std::wstring>;

    // Keeps pointers to the three arguments: the caller keeps them alive.
    AppearanceLoader(const ComponentSet& aComponentNames, const AppearanceTint& aTints, const std::wstring& aBodySetName);
    ~AppearanceLoader();
    AppearanceLoader(const AppearanceLoader&) = delete;
    AppearanceLoader& operator=(const AppearanceLoader&) = delete;

    // The entity log the load writes its lines into (when logging is on).
    void setLog(DRX::RefCountedObj<EntityAppearanceLog> aLog);
    void load();

    const std::wstring& bodySetName() const { return *mBodySetName; }
    const AppearanceTint& tints() const { return *mTints; }
    UBodySet* bodySet() const { return mBodySet; }
    std::int32_t weaponType() const { return mWeaponType; }
    const std::vector<FBodyVisualization*>& keptVisualizations() const { return mKeptVisualizations; }
    const std::vector<UBodyComponent*>& loadedComponents() const { return mLoadedComponents; }
    const std::string& cacheKey() const { return mCacheKey; }
    // The slots of the kept visualizations' elements.
    const FBodySlotRefs& slotRefs() const { return mSlotRefs; }

    void serializeReferences(const Event_Core_SerializeHook* aEvent, void* aSubject);

    // MD5 of the body set's name, the components' names (each once, sorted
    // as UTF-8 byte strings) and the 48 tint bytes, as 32 hexadecimal digits.
    static std::string cacheKeyOf(const std::wstring& aBodySetName, const std::vector<std::wstring>& aComponents,
                                  const AppearanceTint& aTints);

private:
    // Resolves every slot name of aVisualization and claims the slots at its
    // priority (keeping its elements' slots); false when one is claimed higher.
    bool claimSlots(FBodyVisualization& aVisualization);

    void logLine(const std::wstring& aText) const;

    const std::wstring* mBodySetName;
    const ComponentSet* mComponentNames;
    const AppearanceTint* mTints;
    UBodySet* mBodySet = nullptr;
    std::int32_t mWeaponType = 0;
    BodySlotCollector::SlotTable mSlotTable;
    // The priority each slot is claimed at by this appearance (0: unclaimed).
    std::map<const FBodySlot*, std::int32_t> mClaimedPriorities;
    FBodySlotRefs mSlotRefs;
    std::vector<FBodyVisualization*> mKeptVisualizations;
    std::vector<UBodyComponent*> mLoadedComponents;
    std::string mCacheKey;
    DRX::RefCountedObj<EntityAppearanceLog> mLog;
};
