/*
 * Holds the avatar set page's state and turns the user's actions into changes of its lists, its
 * colours and the composed preview. Actions that alter this state end in Changed, after
 * recomposing where the appearance is affected. The chosen body set is kept twice: as a position
 * in mBodySets, which adding, composing and saving follow, and as the object, which the filters
 * follow. Positions passed in refer to the lists as they stand at the call, and the component
 * lists stay sorted by name without regard to case.
 */
#include "editor/bodies/AvatarSetPage.h"

#include "editor/bodies/BodyAssets.h"
#include "player/appearance/AppearanceJobs.h"
#include "player/appearance/BodyVisualizationManager.h"
#include "player/appearance/CompositorError.h"
#include "platform/engine/UnMsgBox.h"

#include <algorithm>
#include <cwctype>

namespace
{
    bool SameText(const FString& aLeft, const FString& aRight)
    {
        const BodySlotCollector::Caseless less;
        return !less(aLeft, aRight) && !less(aRight, aLeft);
    }

    FString Lower(FString aText)
    {
        std::transform(aText.begin(), aText.end(), aText.begin(),
                       [](wchar_t aChar) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(aChar))); });
        return aText;
    }

    // The lists sort their entries without regard to case; an entry equal
    // to others goes after them.
    template <class T>
    void InsertSorted(std::vector<T>& aList, T aEntry, FString (*aName)(const T&))
    {
        const BodySlotCollector::Caseless less;
        // The binary search needs aList already ordered by this comparison, so the lists must be
        // filled through here.
        const auto at = std::upper_bound(aList.begin(), aList.end(), aEntry,
                                         [&](const T& aLeft, const T& aRight) { return less(aName(aLeft), aName(aRight)); });
        aList.insert(at, std::move(aEntry));
    }

    // Taking the pointer by const reference makes the signature fit InsertSorted's aName for a
    // list of pointers.
    template <class T>
    FString AssetName(T* const& aObject)
    {
        return BodyAssetName(*aObject);
    }

    FString Itself(const FString& aText)
    {
        return aText;
    }

    FString SlotName(const AvatarSetPage::FSlotEntry& aEntry)
    {
        return aEntry.Name;
    }

    template <class T>
    bool RemoveFirst(std::vector<T*>& aList, const T* aObject)
    {
        const auto found = std::find(aList.begin(), aList.end(), aObject);
        if (found == aList.end())
            return false;
        aList.erase(found);
        return true;
    }

    template <class T>
    std::vector<T*> Picked(const std::vector<T*>& aList, const std::vector<std::size_t>& aIndices)
    {
        // Returns objects rather than positions, so callers may change aList while walking the
        // result; positions past the end are skipped.
        std::vector<T*> picked;
        for (std::size_t index : aIndices)
            if (index < aList.size())
                picked.push_back(aList[index]);
        return picked;
    }

    constexpr const wchar_t* SaveFailed = L"Unable to save avatar set";

    // Shown as it reads: outside text is never a format.
    void Show(const std::string& aText)
    {
        appMsgf("%s", aText.c_str());
    }
}

AvatarSetPage::AvatarSetPage(FAvatarSetPageHost& aHost, UnRPC::UnRPC& aProxy) : mHost(aHost), mProxy(aProxy)
{
}

void AvatarSetPage::Open(UBodySet* aInitial)
{
    for (FString& name : ListAvatarSets(mProxy))
        InsertSorted(mAvatarSets, std::move(name), &Itself);
    for (UBodySet* set : LoadedBodySets())
        InsertSorted(mBodySets, set, &AssetName<UBodySet>);
    if (aInitial != nullptr)
    {
        const auto found = std::find(mBodySets.begin(), mBodySets.end(), aInitial);
        // An initial set missing from the list still becomes the current object, but without a
        // position nothing can be added or composed.
        mSelectedBodySet = found == mBodySets.end() ? None : static_cast<std::size_t>(found - mBodySets.begin());
        SetCurrentBodySet(aInitial);
    }
    Changed();
}

void AvatarSetPage::ChooseBodySet(std::size_t aIndex)
{
    mSelectedBodySet = aIndex < mBodySets.size() ? aIndex : None;
    SetCurrentBodySet(mSelectedBodySet == None ? nullptr : mBodySets[mSelectedBodySet]);
    Changed();
}

// Replaces the current set and rebuilds what depends on it. The applied list is emptied first, so
// the closing Compose returns early and the preview keeps its last look until components are
// added.
void AvatarSetPage::SetCurrentBodySet(UBodySet* aSet)
{
    mCurrentBodySet = aSet;
    mAvailable.clear();
    if (aSet != nullptr)
        for (UBodyComponent* component : LoadedBodyComponents())
            for (const FBodyVisualization& entry : component->Visualizations)
            {
                if (entry.BodySet == aSet)
                    InsertSorted(mAvailable, component, &AssetName<UBodyComponent>);
                for (const UBodySet* listed : entry.BodySets)
                    if (listed == aSet)
                        InsertSorted(mAvailable, component, &AssetName<UBodyComponent>);
            }
    mApplied.clear();
    FillSlotFilter();
    Compose();
}

void AvatarSetPage::FillSlotFilter()
{
    mSlotFilter.clear();
    mSelectedSlot = None;
    if (mCurrentBodySet == nullptr)
        return;
    mSlotTable.clear();
    // "<None>" stays first, where position 0 means "no slot filter", even
    // before slot names that sort ahead of it.
    mSlotFilter.push_back({NoSlotFilter, nullptr});
    std::vector<FSlotEntry> slots;
    for (const FBodyGroup& group : mCurrentBodySet->Groups)
        for (const FBodySlot& slot : group.Slots)
        {
            // The entries and the table hold pointers into the set's own groups, so they are good
            // only while those groups stay unchanged.
            InsertSorted(slots, FSlotEntry{slot.Name, &slot}, &SlotName);
            mSlotTable.emplace(slot.Name, &slot);
        }
    mSlotFilter.insert(mSlotFilter.end(), slots.begin(), slots.end());
    mSelectedSlot = 0;
}

void AvatarSetPage::ChooseSlotFilter(std::size_t aIndex)
{
    // RefreshAvailable treats None and position 0 alike, as no slot filter.
    mSelectedSlot = aIndex < mSlotFilter.size() ? aIndex : None;
    RefreshAvailable();
    Changed();
}

void AvatarSetPage::SetNameFilter(const FString& aText)
{
    mNameFilter = Lower(aText);
    RefreshAvailable();
    Changed();
}

bool AvatarSetPage::ComponentListed(const UBodyComponent& aComponent) const
{
    const FString name = BodyAssetName(aComponent);
    return std::any_of(mApplied.begin(), mApplied.end(),
                       [&](const UBodyComponent* aApplied) { return SameText(BodyAssetName(*aApplied), name); });
}

// Rebuilds the available list under both filters. A component is offered when one of its
// visualizations applies to the current set, the filtered slot is among those it fills, its name
// contains the filter text and no applied component shares its name.
void AvatarSetPage::RefreshAvailable()
{
    if (mCurrentBodySet == nullptr)
        return;
    mAvailable.clear();
    const bool slotFilter = mSelectedSlot != None && mSelectedSlot > 0 && mSelectedSlot < mSlotFilter.size();
    const FString filterSlot = slotFilter ? mSlotFilter[mSelectedSlot].Name : FString();
    for (UBodyComponent* component : LoadedBodyComponents())
    {
        // A fresh collector for each component keeps one component's slots from satisfying the
        // filter for the next.
        BodySlotCollector collector(mSlotTable);
        bool matches = false;
        for (FBodyVisualization& entry : component->Visualizations)
        {
            if (!entry.AppliesTo(mCurrentBodySet))
                continue;
            // Set before the dispatch, so an entry that throws still counts as applying to the
            // set.
            matches = true;
            try
            {
                BodyVisualizationManager::GetInstance().dispatch(entry, collector);
            }
            catch (const compositor_error&)
            {
                // One entry's unknown slot does not hide what the others fill.
            }
        }
        bool contains = true;
        if (slotFilter)
        {
            try
            {
                // The collected slots are looked up by address, so the filter's name is first
                // resolved to its slot object; a name that cannot be resolved counts as not
                // filled.
                contains = collector.slots().count(&collector.findSlot(filterSlot)) > 0;
            }
            catch (const compositor_error&)
            {
                contains = false;
            }
        }
        // Both sides are lower-cased: filter text "Arm" matches a component named "LeftArmor".
        if (matches && contains && !ComponentListed(*component) &&
            (mNameFilter.empty() || Lower(BodyAssetName(*component)).find(mNameFilter) != FString::npos))
            InsertSorted(mAvailable, component, &AssetName<UBodyComponent>);
    }
}

void AvatarSetPage::AddComponent(UBodyComponent* aComponent)
{
    // Neither composes nor reports a change, so callers adding several components do both once at
    // the end. The component need not be in the available list, as when a stored set is loaded.
    if (mSelectedBodySet == None)
        return;
    RemoveFirst(mAvailable, aComponent);
    InsertSorted(mApplied, aComponent, &AssetName<UBodyComponent>);
}

void AvatarSetPage::AddComponents(const std::vector<std::size_t>& aAvailable)
{
    // The pointers are picked before the loop, because each addition shortens mAvailable: once
    // position 0 is gone, the component that was at 2 is at 1.
    for (UBodyComponent* component : Picked(mAvailable, aAvailable))
        AddComponent(component);
    Compose();
    Changed();
}

void AvatarSetPage::RemoveComponents(const std::vector<std::size_t>& aApplied)
{
    // A component goes back to the available list only if it was really removed here, so a
    // position given twice does not return it twice.
    for (UBodyComponent* component : Picked(mApplied, aApplied))
        if (RemoveFirst(mApplied, component))
            InsertSorted(mAvailable, component, &AssetName<UBodyComponent>);
    Compose();
    Changed();
}

void AvatarSetPage::Compose()
{
    USkeletalMeshComponent* preview = mHost.GetPreviewComponent();
    if (mSelectedBodySet == None || mApplied.empty() || preview == nullptr)
        return;
    // Being a set, it passes equal exchange names to the job once.
    std::set<std::wstring> components;
    for (const UBodyComponent* component : mApplied)
        components.insert(BodyAssetExchangeName(*component));
    try
    {
        ImmediateAppearanceJob(*preview, BodyAssetExchangeName(*mBodySets[mSelectedBodySet]), components,
                               AvatarColorToLinear(mColors[Primary]), AvatarColorToLinear(mColors[Secondary]),
                               AvatarColorToLinear(mColors[Skin]))
            .run();
    }
    catch (const compositor_error& error)
    {
        // After a failed composition the host is not told of a new look.
        Show(error.what());
        return;
    }
    mHost.PreviewComposed();
}

void AvatarSetPage::SetColor(EColor aWhich, const FAvatarColor& aColor)
{
    if (aWhich >= NumColors)
        return;
    mColors[aWhich] = aColor;
    Compose();
    Changed();
}

FAvatarCustomColors AvatarSetPage::CustomColors(EColor aWhich) const
{
    if (aWhich >= NumColors)
        return {};
    return ReadColorPresets(PresetKeys[aWhich]);
}

void AvatarSetPage::ViewComponent(const std::vector<std::size_t>& aAvailable)
{
    const std::vector<UBodyComponent*> picked = Picked(mAvailable, aAvailable);
    if (!picked.empty())
        mHost.ShowInBrowser(*picked.front());
}

void AvatarSetPage::LoadAvatarSet(const FString& aName)
{
    // The leading :: reaches the free function; without it the name would resolve to this member.
    const std::optional<FAvatarSetDetail> detail = ::LoadAvatarSet(mProxy, aName);
    const std::string shownName = appToUTF8(aName);
    // Both refusals come before any member changes, so they leave the page as it was.
    if (!detail)
    {
        Show("Could not load avatar set: [" + shownName + "]. Set does not exist.");
        return;
    }
    if (!detail->BodySetName || detail->BodySetName->empty())
    {
        Show("Could not load avatar set: [" + shownName + "]. Body Set name is null or empty string.");
        return;
    }
    FString package;
    FString ownName;
    std::string problem;
    UBodySet* found = nullptr;
    if (SplitBodyAssetName(*detail->BodySetName, package, ownName, problem))
    {
        LoadBodyPackage(package);
        std::wstring error;
        found = appLoadBodySet(package + L"." + ownName, error);
    }
    mSelectedBodySet = None;
    // The first match ends the loop. The position is found by name and the object by loading, so
    // one may be found without the other.
    for (std::size_t index = 0; index < mBodySets.size() && mSelectedBodySet == None; ++index)
        if (SameText(BodyAssetName(*mBodySets[index]), ownName))
            mSelectedBodySet = index;
    // Must precede the components, since it empties the applied list; the position is set by now
    // because AddComponent tests it.
    SetCurrentBodySet(found);
    for (const FString& componentName : detail->BodyComponents)
    {
        // A name that cannot be split, or a component that cannot be loaded, is left out and the
        // rest still load.
        if (!SplitBodyAssetName(componentName, package, ownName, problem))
            continue;
        LoadBodyPackage(package);
        std::wstring error;
        if (UBodyComponent* component = appLoadBodyComponent(package + L"." + ownName, error))
            AddComponent(component);
    }
    // With fewer stored colours than places, the remaining places keep their colours; extra stored
    // ones are ignored.
    for (std::size_t index = 0; index < NumColors && index < detail->Colors.size(); ++index)
        mColors[index] = AvatarColorThroughLinear(UnpackAvatarColor(detail->Colors[index]));
    Compose();
    mLoadedSet = aName;
    Changed();
}

void AvatarSetPage::SaveAvatarSet(const FString& aName)
{
    if (aName.empty())
    {
        Show("No name for mob given.");
        return;
    }
    const FString bodySetName =
        mSelectedBodySet == None ? FString() : BodyAssetExchangeName(*mBodySets[mSelectedBodySet]);
    std::vector<FString> componentNames;
    for (const UBodyComponent* component : mApplied)
        componentNames.push_back(BodyAssetExchangeName(*component));
    // The converted colours go into a separate array, so saving leaves the page's own colours
    // untouched.
    std::array<FAvatarColor, NumColors> colors{};
    for (std::size_t index = 0; index < NumColors; ++index)
        colors[index] = AvatarColorThroughLinear(mColors[index]);
    const int status = ::SaveAvatarSet(mProxy, aName, colors, bodySetName, componentNames);
    // Zero means success; any other status is reported and the list of names stays unchanged.
    if (status != 0)
    {
        Show(appToUTF8(AvatarServiceErrorReport(mProxy, status, SaveFailed)));
        return;
    }
    Show("Save successful.");
    InsertSorted(mAvatarSets, aName, &Itself);
    Changed();
}
