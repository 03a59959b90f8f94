/*
 * Gathers the slot names of a component's body sets into one list. CollectBodySlotNames passes
 * each set to AddSlots, which drops repeats through a shared set of folded names, and then sorts
 * what is left.
 */
#include "editor/BodySlotNames.h"

#include <algorithm>
#include <cwctype>
#include <set>

namespace
{
    FString Folded(const FString& aText)
    {
        FString folded = aText;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](wchar_t aChar) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(aChar))); });
        return folded;
    }

    // Takes a null set as empty. If "Head" is met before "HEAD", both fold to "head" and only
    // "Head" is added.
    void AddSlots(const UBodySet* aSet, std::set<FString>& aSeen, std::vector<FString>& aNames)
    {
        if (aSet == nullptr)
            return;
        for (const FBodyGroup& group : aSet->Groups)
            for (const FBodySlot& slot : group.Slots)
                if (aSeen.insert(Folded(slot.Name)).second)
                    aNames.push_back(slot.Name);
    }
}

std::vector<FString> CollectBodySlotNames(const UBodyComponent& aComponent)
{
    std::set<FString> seen;
    std::vector<FString> names;
    for (const FBodyVisualization& visualization : aComponent.Visualizations)
    {
        AddSlots(visualization.BodySet, seen, names);
        for (const UBodySet* set : visualization.BodySets)
            AddSlots(set, seen, names);
    }
    // No two names fold alike by now, so the order does not depend on the order of the sets.
    std::stable_sort(names.begin(), names.end(),
                     [](const FString& aLeft, const FString& aRight) { return Folded(aLeft) < Folded(aRight); });
    return names;
}
