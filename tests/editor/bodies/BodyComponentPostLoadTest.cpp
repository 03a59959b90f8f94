/*
 * Checks what a body component's PostLoad does with an entry that has both a single BodySet field
 * and a BodySets list. In the editor a set field moves into an empty list and the package is
 * marked dirty; a filled list, or a load in the game, changes nothing. The tests choose the mode
 * through the global GIsEditor, which must be set before PostLoad is called.
 */
#include "player/appearance/BodySet.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnPackage.h"

#include <gtest/gtest.h>

namespace
{
    class BodyComponentPostLoadTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The flag is global, so TearDown puts it back even when an assertion ends the test
            // early.
            mWasEditor = GIsEditor;
            mPackage = UPackage::FindOrCreate(L"PostLoadBodies");
            ASSERT_NE(mPackage, nullptr);
            // FindOrCreate may return the package a former test left dirty.
            mPackage->SetDirtyFlag(false);
            mFirst = ConstructObject<UBodySet>(UBodySet::StaticClass(), mPackage);
            mSecond = ConstructObject<UBodySet>(UBodySet::StaticClass(), mPackage);
            mComponent = ConstructObject<UBodyComponent>(UBodyComponent::StaticClass(), mPackage);
            ASSERT_TRUE(mFirst != nullptr && mSecond != nullptr && mComponent != nullptr);
        }

        void TearDown() override
        {
            GIsEditor = mWasEditor;
        }

        // The returned reference holds only until the next call, since push_back may move the
        // entries.
        FBodyVisualization& Entry(UBodySet* aField, std::vector<UBodySet*> aList)
        {
            FBodyVisualization entry;
            entry.BodySet = aField;
            entry.BodySets = std::move(aList);
            mComponent->Visualizations.push_back(std::move(entry));
            return mComponent->Visualizations.back();
        }

        bool mWasEditor = false;
        UPackage* mPackage = nullptr;
        UBodySet* mFirst = nullptr;
        UBodySet* mSecond = nullptr;
        UBodyComponent* mComponent = nullptr;
    };
}

TEST_F(BodyComponentPostLoadTest, InTheEditorTheFieldMovesIntoAnEmptyListAndThePackageIsMarked)
{
    GIsEditor = true;
    Entry(mFirst, {});
    Entry(mFirst, {mSecond});
    Entry(nullptr, {});
    mComponent->PostLoad();
    const auto& entries = mComponent->Visualizations;
    EXPECT_EQ(entries[0].BodySet, nullptr);
    EXPECT_EQ(entries[0].BodySets, std::vector<UBodySet*>{mFirst});
    // A list that holds sets keeps the field beside it.
    EXPECT_EQ(entries[1].BodySet, mFirst);
    EXPECT_EQ(entries[1].BodySets, std::vector<UBodySet*>{mSecond});
    EXPECT_EQ(entries[2].BodySet, nullptr);
    EXPECT_TRUE(entries[2].BodySets.empty());
    EXPECT_TRUE(mPackage->IsDirty());
    // After the move the entry must still apply to the same set, now found through the list.
    EXPECT_TRUE(entries[0].AppliesTo(mFirst));
}

TEST_F(BodyComponentPostLoadTest, NothingToMoveOrAGameLoadLeavesComponentAndPackageAlone)
{
    for (const bool editor : {true, false})
    {
        mComponent->Visualizations.clear();
        mPackage->SetDirtyFlag(false);
        GIsEditor = editor;
        Entry(mFirst, {mSecond});
        // Only the game round gets an entry with an empty list: in the editor this one would be
        // moved and would mark the package.
        if (!editor)
            Entry(mSecond, {});
        mComponent->PostLoad();
        EXPECT_EQ(mComponent->Visualizations[0].BodySet, mFirst);
        // In the editor round back() is the only entry, with mFirst and one listed set; in the
        // game round it is the second, with mSecond still in the field and an empty list.
        EXPECT_EQ(mComponent->Visualizations.back().BodySet, editor ? mFirst : mSecond);
        EXPECT_EQ(mComponent->Visualizations.back().BodySets.size(), editor ? 1u : 0u);
        EXPECT_FALSE(mPackage->IsDirty()) << editor;
    }
}
