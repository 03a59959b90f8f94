/*
 * Checks which slot names CollectBodySlotNames gathers for a body component. Set builds each body
 * set from nested name lists, one inner list per group, and the test reaches those sets both
 * through the single BodySet field and through the BodySets list. The result must be one sorted
 * union, and empty once the component has no visualizations.
 */
#include "editor/BodySlotNames.h"

#include <gtest/gtest.h>

namespace
{
    UBodySet* Set(std::vector<std::vector<const wchar_t*>> aGroups)
    {
        auto* set = ConstructObject<UBodySet>(UBodySet::StaticClass());
        for (const auto& slots : aGroups)
        {
            FBodyGroup group;
            for (const wchar_t* name : slots)
            {
                FBodySlot slot;
                slot.Name = name;
                group.Slots.push_back(slot);
            }
            set->Groups.push_back(group);
        }
        return set;
    }
}

TEST(BodySlotNamesTest, SlotsOfEverySetNamedAreListedOnceAndSortedWithoutCase)
{
    auto* component = ConstructObject<UBodyComponent>(UBodyComponent::StaticClass());
    ASSERT_NE(component, nullptr);
    UBodySet* male = Set({{L"torso", L"Head"}, {L"legs"}});
    UBodySet* female = Set({{L"Torso", L"hands", L"Cape"}});
    UBodySet* listed = Set({{L"Belt", L"HEAD"}});
    FBodyVisualization byField;
    byField.BodySet = male;
    FBodyVisualization byList;
    byList.BodySets = {female, nullptr, listed};
    FBodyVisualization none;
    component->Visualizations = {byField, byList, none};

    // Torso and Head appear twice in different case, and the spelling from the first visualization
    // is the one kept. The null entry and the visualization without a set add nothing.
    EXPECT_EQ(CollectBodySlotNames(*component),
              (std::vector<FString>{L"Belt", L"Cape", L"hands", L"Head", L"legs", L"torso"}));
    component->Visualizations.clear();
    EXPECT_TRUE(CollectBodySlotNames(*component).empty());
}
