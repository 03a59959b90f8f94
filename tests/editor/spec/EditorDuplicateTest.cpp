// Edit > Duplicate: actors copied beside their originals as one undo step,
// spec records not shared with the copies, and the region mode's points
// duplicated in place of actors.
#include "tests/editor/EditorTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorDuplicate.h"
#include "editor/spec/SpecEditor.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/ARVRegion.h"
#include "world/ARVSpecActors.h"

#include <algorithm>

namespace
{
    class EditorDuplicateTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            // The region mode is made by the editor engine's Init.
            RegisterSpecEditor(mRegistry);
            EditorFixture::SetUp();
        }
        // Leaves out empty slots, actors already marked for destruction and the world info, so
        // sizes can be compared with what a test spawned. The level's order is kept, which the
        // comparisons after an undo and regions[1] rely on.
        std::vector<AActor*> Actors() const
        {
            std::vector<AActor*> actors;
            for (AActor* actor : mLevel->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && actor != mLevel->GetWorldInfo())
                    actors.push_back(actor);
            return actors;
        }
        // IsA accepts derived classes too, so asking for a base class also returns every actor of
        // its subclasses.
        template <class T>
        std::vector<T*> Of() const
        {
            std::vector<T*> found;
            for (AActor* actor : Actors())
                if (actor->IsA(T::StaticClass()))
                    found.push_back(static_cast<T*>(actor));
            return found;
        }
    };
}

TEST_F(EditorDuplicateTest, SelectedActorsAreCopiedBesideThemAsOneUndoStep)
{
    auto* mesh = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector(100, 200, 300), FRotator(0, 16384, 0));
    mesh->DrawScale = 2.0f;
    auto* point = mLevel->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(-50, 0, 0));
    point->SpecId = L"5000000000";
    point->SpawnTableName = L"Thornback";
    point->SetEditable(true);
    auto* untouched = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector(9, 9, 9));
    // The third actor stays out of the selection to show that only selected actors are copied: 3
    // actors and 2 copies make the 5 expected below.
    Select({mesh, point});

    ASSERT_TRUE(Run(IDM_DUPLICATE));
    EXPECT_TRUE(mUI.Messages.empty());
    ASSERT_EQ(Actors().size(), 5u);
    const std::vector<AActor*> copies = Selection().GetSelectedOf<AActor>();
    ASSERT_EQ(copies.size(), 2u) << "the copies alone are selected";
    // The order of the copies in the selection is not relied on. If the first is not the mesh, the
    // cast gives null and the two are taken the other way round below.
    auto* meshCopy = dynamic_cast<AStaticMeshActor*>(copies[0] == mesh || copies[0] == point ? nullptr : copies[0]);
    auto* pointCopy = dynamic_cast<AARVSpecSpawnPoint*>(copies[1]);
    if (meshCopy == nullptr)
    {
        meshCopy = dynamic_cast<AStaticMeshActor*>(copies[1]);
        pointCopy = dynamic_cast<AARVSpecSpawnPoint*>(copies[0]);
    }
    ASSERT_NE(meshCopy, nullptr);
    ASSERT_NE(pointCopy, nullptr);
    EXPECT_NE(meshCopy->GetName(), mesh->GetName());
    // Compared with the source's present location, which also fixes where the copy lies relative
    // to it; rotation and scale must come over unchanged.
    EXPECT_EQ(meshCopy->Location, mesh->Location + DuplicateOffset);
    EXPECT_EQ(meshCopy->Rotation, mesh->Rotation);
    EXPECT_EQ(meshCopy->DrawScale, 2.0f);
    EXPECT_EQ(pointCopy->Location, point->Location + DuplicateOffset);
    EXPECT_EQ(pointCopy->SpawnTableName, L"Thornback");
    EXPECT_TRUE(pointCopy->SpecId.empty()) << "the copy gets its own record at the next save";
    // The source keeps its id: clearing it on the copy must not reach back to the actor it was
    // copied from.
    EXPECT_EQ(point->SpecId, L"5000000000");

    ASSERT_EQ(mEditor->Trans.GetUndoDescription(), L"Duplicate");
    ASSERT_TRUE(Run(IDM_UNDO));
    const std::vector<AActor*> after = Actors();
    // Compares pointers in level order, so the three actors must be the same objects as before and
    // not look-alikes made by the undo.
    EXPECT_EQ(after, (std::vector<AActor*>{mesh, point, untouched})) << "one undo takes both copies back";
    EXPECT_EQ(point->SpecId, L"5000000000");
    EXPECT_TRUE(GWorld->DeletedSpawnPointIds.empty()) << "undoing the copy deletes no record of the original";
    // The spawns above were made directly on the level and left no undo step, so nothing may
    // remain after the one undo.
    EXPECT_FALSE(mEditor->Trans.CanUndo());
}

TEST_F(EditorDuplicateTest, RegionEditingDuplicatesTheSelectedPointsAndNoActor)
{
    auto* area = mLevel->SpawnActor<AARVRegion>(NAME_None, FVector(0, 0, 0));
    // The third value of each point is bSelected, so only the second point, at X 100, is selected.
    area->GetRegionComponent()->Points = {FRegionPoint{{0, 0, 0}, {}, false, nullptr, {}}, FRegionPoint{{100, 0, 0}, {}, true, nullptr, {}}};
    Select({area});
    // Selecting the region is enough to enter the mode. Without it, Duplicate would act on the
    // actor instead.
    ASSERT_EQ(mEditor->ModeTools.GetCurrentModeID(), EM_RegionEdit);

    ASSERT_TRUE(Run(IDM_DUPLICATE));
    {
        // The reference lives in its own block because the undo below may replace the region and
        // the list with it.
        const std::vector<FRegionPoint>& points = area->GetRegionComponent()->Points;
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(points[1].Location, points[2].Location);
        // The selected point now stands at index 1 and the unselected one at 2, both at the same
        // place, so a drag that follows moves one away from the other.
        EXPECT_TRUE(points[1].bSelected);
        EXPECT_FALSE(points[2].bSelected);
    }
    EXPECT_EQ(Actors().size(), 1u) << "the mode duplicated: no actor copied";
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Duplicate") << "the points' copy is one undo step";
    ASSERT_TRUE(Run(IDM_UNDO));
    ASSERT_EQ(Of<AARVRegion>().size(), 1u);
    // Fetched again after the undo, and once more after the redo: the old pointer may name a
    // region that has been replaced.
    area = Of<AARVRegion>().front();
    EXPECT_EQ(area->GetRegionComponent()->Points.size(), 2u) << "undo takes the copy back";
    ASSERT_TRUE(Run(IDM_REDO));
    area = Of<AARVRegion>().front();
    std::vector<FRegionPoint>& copied = area->GetRegionComponent()->Points;
    ASSERT_EQ(copied.size(), 3u);

    // With no point selected the region itself is copied.
    for (FRegionPoint& point : copied)
        point.bSelected = false;
    ASSERT_TRUE(Run(IDM_DUPLICATE));
    const std::vector<AARVRegion*> regions = Of<AARVRegion>();
    ASSERT_EQ(regions.size(), 2u);
    // The copied region brings along all 3 points its source had after the redo.
    EXPECT_EQ(regions[1]->GetRegionComponent()->Points.size(), 3u);
}

// Three cases in one selection: a set, a spawn point owned by that set, and a spawn point without
// an owner. The command still succeeds, because one of them can be copied.
TEST_F(EditorDuplicateTest, SpawnSetsAndTheirPointsAreNotCopiedAndTheMessageSaysSo)
{
    auto* set = mLevel->SpawnActor<AARVSpecSpawnSet>(NAME_None, FVector(0, 0, 0));
    set->GetRegionComponent()->Points.clear();
    auto* companion = mLevel->SpawnActor<AARVSpecSpawnPoint>();
    // This link alone tells the companion from the free point; the set's own list of points is
    // empty.
    companion->OwningSpawnSet = set;
    auto* free = mLevel->SpawnActor<AARVSpecSpawnPoint>(NAME_None, FVector(300, 0, 0));
    Select({set, companion, free});

    ASSERT_TRUE(Run(IDM_DUPLICATE));
    EXPECT_EQ(Of<AARVSpecSpawnSet>().size(), 1u);
    // The companion, the free point and the free point's copy make 3.
    EXPECT_EQ(Of<AARVSpecSpawnPoint>().size(), 3u) << "the free spawn point alone is copied";
    // One message for the whole command, although two actors were passed over.
    ASSERT_EQ(mUI.Messages.size(), 1u);
    EXPECT_NE(mUI.Messages[0].find(L"not duplicated"), FString::npos);
}
