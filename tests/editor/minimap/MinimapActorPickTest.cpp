// The layer dialog's actor pick on the editor's selection: it takes the
// actor a viewport click leaves on top, once, and waits through changes
// that leave no actor.
#include "editor/minimap/MinimapActorPick.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    class MinimapActorPickTest : public EditorTest::EditorFixture
    {
    protected:
        AActor* Spawn(float aZ) { return GWorld->SpawnActor<AActor>(NAME_None, FVector(0.0f, 0.0f, aZ)); }
        void Change(const std::vector<AActor*>& aSelected)
        {
            USelection& selection = mEditor->GetSelectedActors();
            selection.DeselectAll();
            for (AActor* actor : aSelected)
                selection.Select(actor);
            selection.NoteSelectionChange();
        }
    };
}

TEST_F(MinimapActorPickTest, TakesTheActorOnTopOnceAndWaitsThroughEmptySelections)
{
    AActor* low = Spawn(100.0f);
    AActor* high = Spawn(200.0f);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    std::vector<float> picked;
    MinimapActorPick pick(mEditor->GetSelectedActors());
    const auto record = [&picked](const AActor& aActor) { picked.push_back(aActor.Location.Z); };

    Change({low});
    EXPECT_TRUE(picked.empty()) << "not picking";

    pick.start(record);
    Change({});
    EXPECT_TRUE(pick.isPicking()) << "a click on empty space keeps the pick";
    EXPECT_TRUE(picked.empty());
    Change({low, high});
    EXPECT_EQ(picked, std::vector<float>{200.0f}) << "the actor selected last";
    EXPECT_FALSE(pick.isPicking());
    Change({low});
    EXPECT_EQ(picked.size(), 1u) << "one pick, one actor";

    pick.start(record);
    pick.cancel();
    Change({high});
    EXPECT_EQ(picked.size(), 1u) << "a cancelled pick takes nothing";
}
