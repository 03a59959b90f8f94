/*
 * Turns a body set name, component names and tints into the data one composition needs. load runs
 * the whole path: it loads the body set, indexes its slots by name, gathers the visualizations
 * that apply, sorts them by priority, lets each try to claim its slots, and hashes the survivors
 * into a cache key. BodySlotCollector resolves slot names for one visualization at a time, and
 * claimSlots merges its findings only when the claim succeeds. The results are raw pointers into
 * the loaded objects, which the loader reports through a serialize hook for as long as it lives.
 */
#include "player/appearance/AppearanceLoader.h"

#include "common/DRXMD5.h"
#include "player/appearance/BodySet.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "player/appearance/AppearanceLog.h"
#include "player/appearance/BodyVisualizationManager.h"
#include "player/appearance/CompositorError.h"

#include <algorithm>
#include <cwctype>
#include <sstream>

bool BodySlotCollector::Caseless::operator()(const std::wstring& aLeft, const std::wstring& aRight) const
{
    // Both sides are folded before comparing, so "Head" and "HEAD" are one key in the slot table:
    // either spelling finds the slot, and a body set that defines both is rejected as having a
    // duplicate.
    return std::lexicographical_compare(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(),
                                        [](wchar_t a, wchar_t b) { return std::towlower(a) < std::towlower(b); });
}

AppearanceLoader::AppearanceLoader(const ComponentSet& aComponentNames, const AppearanceTint& aTints,
                                   const std::wstring& aBodySetName)
    : mBodySetName(&aBodySetName), mComponentNames(&aComponentNames), mTints(&aTints)
{
    // The subscription holds this object's address, so the destructor must disconnect the same
    // pair; a copied loader would not be connected.
    ARVEventManager::GetInstance().Connect(this, &AppearanceLoader::serializeReferences);
}

AppearanceLoader::~AppearanceLoader()
{
    ARVEventManager::GetInstance().Disconnect(this, &AppearanceLoader::serializeReferences);
}

void AppearanceLoader::serializeReferences(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    *aEvent->mArchive << mBodySet;
    // Bound by reference so that the archive works on the stored pointer itself, not on a copy.
    // The slot table, the claims and the kept visualizations need no entry here, since they point
    // into the body set and these components.
    for (UBodyComponent*& component : mLoadedComponents)
        *aEvent->mArchive << component;
}

void AppearanceLoader::setLog(DRX::RefCountedObj<EntityAppearanceLog> aLog)
{
    mLog = std::move(aLog);
}

void AppearanceLoader::logLine(const std::wstring& aText) const
{
    if (mLog)
        mLog->line(aText);
}

const FBodySlot* FBodySlotRefs::of(const FBodyMeshUV& aUV) const
{
    const auto found = UVs.find(&aUV);
    return found != UVs.end() ? found->second : nullptr;
}

const FBodySlot* FBodySlotRefs::of(const FBodyMaterial& aMaterial) const
{
    const auto found = Materials.find(&aMaterial);
    return found != Materials.end() ? found->second : nullptr;
}

const FBodySlot& BodySlotCollector::findSlot(const std::wstring& aName) const
{
    const auto found = mTable->find(aName);
    if (found == mTable->end())
        throw compositor_error(L"Failed to find body slot `" + aName + L"`");
    return *found->second;
}

const FBodySlot& BodySlotCollector::addSlot(const std::wstring& aName)
{
    // Looked up first: an unknown name throws before anything is added to the collected set.
    const FBodySlot& slot = findSlot(aName);
    mSlots.insert(&slot);
    return slot;
}

void BodySlotCollector::addSlot(const FBodyMeshUV& aUV)
{
    // The key is the record's address, so the entry holds only while the component's element stays
    // where it is in memory.
    mRefs.UVs[&aUV] = &addSlot(aUV.SlotName);
}

void BodySlotCollector::addSlot(const FBodyMaterial& aMaterial)
{
    mRefs.Materials[&aMaterial] = &addSlot(aMaterial.SlotName);
}

// Works in two passes, checking every slot before claiming one, so a visualization that loses a
// single slot leaves no claims or element slots behind. Only a strictly lower priority loses: with
// a slot claimed at 5, a visualization of priority 3 is refused, while another of priority 5
// shares the slot. An unknown slot name throws out of load, even if the visualization would have
// been refused.
bool AppearanceLoader::claimSlots(FBodyVisualization& aVisualization)
{
    BodySlotCollector collector(mSlotTable);
    BodyVisualizationManager::GetInstance().dispatch(aVisualization, collector);
    for (const FBodySlot* slot : collector.slots())
        if (aVisualization.Priority < mClaimedPriorities[slot])
            return false;
    for (const FBodySlot* slot : collector.slots())
        mClaimedPriorities[slot] = aVisualization.Priority;
    mSlotRefs.UVs.insert(collector.refs().UVs.begin(), collector.refs().UVs.end());
    mSlotRefs.Materials.insert(collector.refs().Materials.begin(), collector.refs().Materials.end());
    return true;
}

std::string AppearanceLoader::cacheKeyOf(const std::wstring& aBodySetName, const std::vector<std::wstring>& aComponents,
                                        const AppearanceTint& aTints)
{
    // UTF-8: the low byte alone would make names that differ only past
    // ASCII one key. Each component once, sorted as byte strings.
    std::set<std::string> components;
    // The set makes the key independent of the order and repetition of the input: B, A, B hashes
    // as A, B.
    for (const std::wstring& component : aComponents)
        components.insert(DRX::narrow(component));
    DRX::MD5Context context;
    DRX::MD5Init(context);
    const std::string setName = DRX::narrow(aBodySetName);
    DRX::MD5Update(context, setName.data(), setName.size());
    for (const std::string& component : components)
        DRX::MD5Update(context, component.data(), component.size());
    const float tints[12] = {aTints.Primary.R,   aTints.Primary.G,   aTints.Primary.B,   aTints.Primary.A,
                             aTints.Secondary.R, aTints.Secondary.G, aTints.Secondary.B, aTints.Secondary.A,
                             aTints.Skin.R,      aTints.Skin.G,      aTints.Skin.B,      aTints.Skin.A};
    // Hashes the raw bytes of the twelve floats, so tints that differ by the smallest step give
    // different keys.
    DRX::MD5Update(context, tints, sizeof(tints));
    DRX::MD5Digest digest{};
    DRX::MD5Final(context, digest);
    std::ostringstream key;
    DRX::appendHexDigest(digest, key);
    return key.str();
}

void AppearanceLoader::load()
{
    const std::wstring& name = *mBodySetName;
    if (name.empty())
        throw compositor_error(L"No body set specified");
    if (mComponentNames->empty())
        throw compositor_error(L"No components specified");
    std::wstring reason;
    mBodySet = appLoadBodySet(name, reason);
    if (mBodySet == nullptr)
        throw compositor_error(L"Failed to load body set '" + name + L"'" + (reason.empty() ? L"" : L": " + reason));
    // The table and the claims hold addresses inside the previous body set, so a repeated load
    // must drop them before filling them again.
    mSlotTable.clear();
    mClaimedPriorities.clear();
    mSlotRefs = {};
    for (const FBodyGroup& group : mBodySet->Groups)
        for (const FBodySlot& record : group.Slots)
            if (!mSlotTable.emplace(record.Name, &record).second)
                throw compositor_error(L"Body set '" + name + L"' defines a duplicate body slot with name '" +
                                       record.Name + L"'");
    mWeaponType = 0;
    mLoadedComponents.clear();
    mKeptVisualizations.clear();
    mLoadedComponents.reserve(mComponentNames->size());
    std::vector<std::pair<FBodyVisualization*, UBodyComponent*>> matching;
    // The visualization's number in its component's list, for the log.
    const auto indexOf = [](const FBodyVisualization* aVisualization, const UBodyComponent* aComponent) {
        // Pointer subtraction gives the index because the visualization is an element of that
        // component's own list; the third one logs as 2.
        return std::to_wstring(aVisualization - aComponent->Visualizations.data());
    };
    for (const std::wstring& componentName : *mComponentNames)
    {
        UBodyComponent* component = appLoadBodyComponent(componentName, reason);
        if (component == nullptr)
            throw compositor_error(L"Failed to load body component '" + componentName + L"'" +
                                   (reason.empty() ? L"" : L": " + reason));
        bool matched = false;
        for (FBodyVisualization& visualization : component->Visualizations)
        {
            // Compares object pointers, not names: a visualization applies when it refers to the
            // very body set loaded above, either as its single set or in its list.
            const bool applies = visualization.BodySet == mBodySet ||
                                 std::find(visualization.BodySets.begin(), visualization.BodySets.end(), mBodySet) !=
                                     visualization.BodySets.end();
            if (!applies)
                continue;
            matched = true;
            // Recorded before priority filtering, so a component stays referenced even if its
            // visualizations are dropped later.
            mLoadedComponents.push_back(component);
            matching.emplace_back(&visualization, component);
            if (component->WeaponType == 0)
                continue;
            // Zero means no weapon. The check also comes before filtering, so two weapon
            // components that both apply fail the load whatever their priorities.
            if (mWeaponType != 0)
                throw compositor_error(L"Appearance already has a weapon component. Attempting to add another '" +
                                       componentName + L"' for body set '" + name + L"'");
            mWeaponType = component->WeaponType;
            if (GAppearanceLogging)
                logLine(L"  Using component '" + componentName + L"' as weapon type: " + std::to_wstring(mWeaponType));
        }
        if (!matched && GAppearanceLogging)
            logLine(L"  Component '" + componentName + L"' has no matching visualizations and is being discarded");
    }
    // Highest priority first; equal priorities keep their order.
    std::stable_sort(matching.begin(), matching.end(),
                     [](const auto& a, const auto& b) { return a.first->Priority > b.first->Priority; });
    if (GAppearanceLogging)
        logLine(L"  Priority filtering visualizations");
    std::vector<std::pair<FBodyVisualization*, UBodyComponent*>> kept;
    for (const auto& [visualization, component] : matching)
    {
        if (!claimSlots(*visualization))
        {
            if (GAppearanceLogging)
                logLine(L"    Dropping visualization '" + component->SourcePath + L"':" + indexOf(visualization, component));
            continue;
        }
        mKeptVisualizations.push_back(visualization);
        kept.emplace_back(visualization, component);
    }
    if (GAppearanceLogging)
    {
        logLine(L"  Visualizations to build");
        for (const auto& [visualization, component] : kept)
            logLine(L"    '" + component->SourcePath + L"':" + indexOf(visualization, component));
    }
    // Only components that still have a visualization enter the key, so two requests that differ
    // just by a component that was discarded or filtered out share one key.
    std::vector<std::wstring> keptComponents;
    for (const auto& [visualization, component] : kept)
        keptComponents.push_back(component->SourcePath);
    mCacheKey = cacheKeyOf(name, keptComponents, *mTints);
    if (GAppearanceLogging)
        logLine(L"    Generated hash '" + DRX::widen(mCacheKey) + L"' for appearance");
}
