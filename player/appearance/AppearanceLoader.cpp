#include "player/appearance/AppearanceLoader.h"

#include "common/DRXMD5.h"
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

namespace
{
    // The low byte of each character, as the key has always been made.
    std::string LowBytes(const std::wstring& aText)
    {
        std::string bytes;
        bytes.reserve(aText.size());
        for (wchar_t c : aText)
            bytes.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
        return bytes;
    }
}

bool BodySlotCollector::Caseless::operator()(const std::wstring& aLeft, const std::wstring& aRight) const
{
    return std::lexicographical_compare(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(),
                                        [](wchar_t a, wchar_t b) { return std::towlower(a) < std::towlower(b); });
}

AppearanceLoader::AppearanceLoader(const ComponentSet& aComponentNames, const AppearanceTint& aTints,
                                   const std::wstring& aBodySetName)
    : mBodySetName(&aBodySetName), mComponentNames(&aComponentNames), mTints(&aTints)
{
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

FBodySlot& BodySlotCollector::findSlot(const std::wstring& aName) const
{
    const auto found = mTable->find(aName);
    if (found == mTable->end())
        throw compositor_error(L"Failed to find body slot `" + aName + L"`");
    return *found->second;
}

FBodySlot& BodySlotCollector::addSlot(const std::wstring& aName)
{
    FBodySlot& slot = findSlot(aName);
    mSlots.insert(&slot);
    return slot;
}

bool AppearanceLoader::claimSlots(FBodyVisualization& aVisualization)
{
    BodySlotCollector collector(mSlotTable);
    BodyVisualizationManager::GetInstance().dispatch(aVisualization, collector);
    for (const FBodySlot* slot : collector.slots())
        if (aVisualization.Priority < slot->ClaimedPriority)
            return false;
    for (FBodySlot* slot : collector.slots())
        slot->ClaimedPriority = aVisualization.Priority;
    return true;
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
    mSlotTable.clear();
    for (std::size_t group = 0; group < mBodySet->Groups.size(); ++group)
        for (std::size_t slot = 0; slot < mBodySet->Groups[group].Slots.size(); ++slot)
        {
            FBodySlot& record = mBodySet->Groups[group].Slots[slot];
            record.GroupIndex = static_cast<std::int32_t>(group);
            record.ClaimedPriority = 0;
            record.IndexInGroup = static_cast<std::int32_t>(slot);
            if (!mSlotTable.emplace(record.Name, &record).second)
                throw compositor_error(L"Body set '" + name + L"' defines a duplicate body slot with name '" +
                                       record.Name + L"'");
        }
    mWeaponType = 0;
    mLoadedComponents.clear();
    mKeptVisualizations.clear();
    mLoadedComponents.reserve(mComponentNames->size());
    std::vector<std::pair<FBodyVisualization*, UBodyComponent*>> matching;
    // The visualization's number in its component's list, for the log.
    const auto indexOf = [](const FBodyVisualization* aVisualization, const UBodyComponent* aComponent) {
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
            const bool applies = visualization.BodySet == mBodySet ||
                                 std::find(visualization.BodySets.begin(), visualization.BodySets.end(), mBodySet) !=
                                     visualization.BodySets.end();
            if (!applies)
                continue;
            matched = true;
            mLoadedComponents.push_back(component);
            matching.emplace_back(&visualization, component);
            if (component->WeaponType == 0)
                continue;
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
    std::set<std::string> keptNames;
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
        keptNames.insert(LowBytes(component->SourcePath));
    }
    if (GAppearanceLogging)
    {
        logLine(L"  Visualizations to build");
        for (const auto& [visualization, component] : kept)
            logLine(L"    '" + component->SourcePath + L"':" + indexOf(visualization, component));
    }
    DRX::MD5Context context;
    DRX::MD5Init(context);
    const std::string setName = LowBytes(name);
    DRX::MD5Update(context, setName.data(), setName.size());
    for (const std::string& componentName : keptNames)
        DRX::MD5Update(context, componentName.data(), componentName.size());
    const float tints[12] = {mTints->Primary.R,   mTints->Primary.G,   mTints->Primary.B,   mTints->Primary.A,
                             mTints->Secondary.R, mTints->Secondary.G, mTints->Secondary.B, mTints->Secondary.A,
                             mTints->Skin.R,      mTints->Skin.G,      mTints->Skin.B,      mTints->Skin.A};
    DRX::MD5Update(context, tints, sizeof(tints));
    DRX::MD5Digest digest{};
    DRX::MD5Final(context, digest);
    std::ostringstream key;
    DRX::appendHexDigest(digest, key);
    mCacheKey = key.str();
    if (GAppearanceLogging)
        logLine(L"    Generated hash '" + DRX::widen(mCacheKey) + L"' for appearance");
}
