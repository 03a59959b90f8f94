// Turns an appearance's names (a body set, a set of body components, the
// tints) into what the compositors need: the loaded body set with its slot
// table (every slot's group and number within it written), the
// visualizations of the components that apply to the body set, highest
// priority first, less those that lose a slot to a higher priority, the one
// weapon type, and the cache key (MD5 of the body set's name, the kept
// components' names sorted, and the tint bytes) as 32 hexadecimal digits.
//
// load throws compositor_error on failure. Game thread only; the compositing
// tasks read the results after load and never change them.
#pragma once

#include "common/DRXCountedBase.h"
#include "entities/AppearanceTint.h"
#include "player/appearance/AppearanceLog.h"
#include "player/appearance/BodySet.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct FBodySlot;
class UBodyComponent;
class UBodySet;
struct FBodyVisualization;
struct Event_Core_SerializeHook;

// Body slots found by name in a loader's slot table (letter case ignored),
// and the set of those collected for one visualization.
class BodySlotCollector
{
public:
    struct Caseless
    {
        bool operator()(const std::wstring& aLeft, const std::wstring& aRight) const;
    };
    using SlotTable = std::map<std::wstring, FBodySlot*, Caseless>;

    explicit BodySlotCollector(const SlotTable& aTable) : mTable(&aTable) {}

    // Throws compositor_error "Failed to find body slot `<name>`".
    FBodySlot& findSlot(const std::wstring& aName) const;
    FBodySlot& addSlot(const std::wstring& aName);
    const std::set<FBodySlot*>& slots() const { return mSlots; }

private:
    const SlotTable* mTable;
    std::set<FBodySlot*> mSlots;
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

    void serializeReferences(const Event_Core_SerializeHook* aEvent, void* aSubject);

private:
    // Resolves every slot name of aVisualization (writing its SlotRefs) and
    // claims the slots at its priority; false when one is claimed higher.
    bool claimSlots(FBodyVisualization& aVisualization);

    void logLine(const std::wstring& aText) const;

    const std::wstring* mBodySetName;
    const ComponentSet* mComponentNames;
    const AppearanceTint* mTints;
    UBodySet* mBodySet = nullptr;
    std::int32_t mWeaponType = 0;
    BodySlotCollector::SlotTable mSlotTable;
    std::vector<FBodyVisualization*> mKeptVisualizations;
    std::vector<UBodyComponent*> mLoadedComponents;
    std::string mCacheKey;
    DRX::RefCountedObj<EntityAppearanceLog> mLog;
};
