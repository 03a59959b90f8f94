/*
 * Exercises the editor's selection, its undo and redo, and the lookup of map files. Edits run
 * inside a FScopedTransaction: the test records an actor or terrain with the transactor, changes
 * it, and the closing scope makes one undo step of it if there is something to undo. Undo and Redo
 * then rebuild the recorded state in the world. Since actors can be destroyed, collected and made
 * again on the way, results are mostly looked up by name instead of through old pointers. The
 * package cache test needs no world and works on files in a temporary folder.
 */
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnPackageFileCache.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
    // Builds a rooted world with its persistent level and a rooted selection for each test. The
    // transactor is given the same selection that the tests later pass to Undo and Redo.
    class EditorWorldTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mWorld = ConstructObject<UWorld>();
            mWorld->AddToRoot();
            mLevel = ULevel::GetPersistentLevel(mWorld);
            mSelection = ConstructObject<USelection>();
            // Rooted because tests call CollectGarbage, and a plain pointer in the fixture does
            // not keep the object alive.
            mSelection->AddToRoot();
            mTrans.Selection = mSelection;
        }
        void TearDown() override { UObject::StaticExit(); }

        // The EXPECT only notes a failed spawn and goes on, so a null actor still reaches the
        // caller.
        APlayerStart* Spawn(const wchar_t* aName, const FVector& aAt)
        {
            auto* actor = mLevel->SpawnActor<APlayerStart>(FName(aName), aAt);
            EXPECT_NE(actor, nullptr);
            return actor;
        }
        // Looks only in the persistent level. A destroyed actor can still be found by name until
        // the collector has run, so one that is pending kill is answered as null too.
        AActor* Find(const wchar_t* aName) const
        {
            auto* found = static_cast<AActor*>(UObject::StaticFindObject(AActor::StaticClass(), mLevel, FName(aName)));
            return found != nullptr && !found->IsPendingKill() ? found : nullptr;
        }

        UWorld* mWorld = nullptr;
        ULevel* mLevel = nullptr;
        USelection* mSelection = nullptr;
        UTransactor mTrans;
    };

    // Tallies the notices by kind. The selection is given its address, so it has to be removed
    // again before it goes out of scope.
    class FCountingListener final : public FSelectionListener
    {
    public:
        void ObjectSelected(USelection&, UObject*, bool aSelected) override { (aSelected ? mSelected : mDeselected)++; }
        void SelectionChanged(USelection&) override { ++mChanges; }
        int mSelected = 0;
        int mDeselected = 0;
        int mChanges = 0;
    };
}

TEST_F(EditorWorldTest, TheSelectionKeepsOrderNotifiesEachChangeAndDropsDestroyedActors)
{
    APlayerStart* first = Spawn(L"First", {});
    APlayerStart* second = Spawn(L"Second", {});
    FCountingListener listener;
    mSelection->AddListener(&listener);
    mSelection->Select(second);
    mSelection->Select(first);
    mSelection->Select(first); // already selected: no notice
    // Select sends ObjectSelected on its own; the single SelectionChanged comes from this call,
    // which is why mChanges is 1 after three Selects.
    mSelection->NoteSelectionChange();
    EXPECT_EQ(mSelection->GetSelected(), (std::vector<UObject*>{second, first}));
    EXPECT_EQ(mSelection->GetTop(), first);
    EXPECT_EQ(listener.mSelected, 2);
    EXPECT_EQ(listener.mChanges, 1);

    // The top falls back to the actor selected before it at once, ahead of any collection; the
    // list is checked again after the collector has run.
    mLevel->DestroyActor(first);
    EXPECT_EQ(mSelection->GetTop(), second);
    EXPECT_FALSE(mSelection->IsSelected(first));
    UObject::CollectGarbage();
    EXPECT_EQ(mSelection->GetSelected(), (std::vector<UObject*>{second}));
    // Only second is left to deselect, so mDeselected ends at 1 though two actors were selected.
    mSelection->DeselectAll();
    EXPECT_EQ(listener.mDeselected, 1) << "the destroyed actor left without a notice of its own";
    mSelection->RemoveListener(&listener);
}

TEST_F(EditorWorldTest, UndoTakesBackSpawnsDestroysAndChangesInReverse)
{
    APlayerStart* kept = Spawn(L"Kept", FVector(1, 2, 3));
    kept->DrawScale = 1.0f;
    mSelection->Select(kept);
    {
        FScopedTransaction transaction(mTrans, L"Edit");
        // Modify has to come before the change, as it keeps the state that Undo puts back:
        // Location (1, 2, 3) and a scale of 1.
        mTrans.Modify(*kept);
        kept->Location = FVector(100, 0, 0);
        kept->DrawScale = 3.0f; // a default before: not among the kept properties
        mTrans.Modify(*kept);    // once a transaction
        // Shares the transaction with the change to Kept, so a single Undo has to remove Made,
        // bring back Gone and reset Kept.
        APlayerStart* made = Spawn(L"Made", {});
        mTrans.RecordSpawn(*made);
        APlayerStart* gone = Spawn(L"Gone", FVector(7, 8, 9));
        gone->Rotation = FRotator{0, 1000, 0};
        // Recorded while the actor still stands: its name, location and rotation are what Undo
        // makes it again from.
        mTrans.RecordDestroy(*gone);
        mLevel->DestroyActor(gone);
    }
    { FScopedTransaction empty(mTrans, L"Nothing"); }
    EXPECT_EQ(mTrans.GetUndoDescription(), L"Edit") << "an empty transaction is dropped";

    FString error;
    ASSERT_TRUE(mTrans.Undo(mSelection, error)) << appToUTF8(error);
    EXPECT_EQ(Find(L"Made"), nullptr);
    AActor* gone = Find(L"Gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->Location, FVector(7, 8, 9));
    EXPECT_EQ(gone->Rotation, (FRotator{0, 1000, 0}));
    // Looked up again because Undo may put a new object in the place of kept.
    AActor* again = Find(L"Kept");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Location, FVector(1, 2, 3));
    EXPECT_EQ(again->DrawScale, 1.0f);
    EXPECT_TRUE(mSelection->IsSelected(again)) << "selected as the original was";
    EXPECT_FALSE(mTrans.CanUndo());
    EXPECT_FALSE(mTrans.Undo(mSelection, error));
    EXPECT_EQ(error, L"nothing to undo");
}

TEST(EditorPackageCache, FindsMapsByNameOrPathWithoutCaseAndStaysInTheContent)
{
    namespace fs = std::filesystem;
    const fs::path root = ArvTest::TempPath("arv-package-cache");
    for (const char* file : {"Maps/Sample.umap", "Maps/Sample/Heights.png", "Maps/World/World-00010002.umap",
                             "Other/Sample.umap"})
    {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
    FPackageFileCache cache;
    // Only files under root / Maps enter the cache. Other/Sample.umap has the same file name as
    // the map but lies outside, and the checks below rely on that.
    cache.CachePaths(root, L"Maps");
    fs::path found;
    ASSERT_TRUE(cache.FindPackageFile(L"sample", found));
    EXPECT_EQ(found.filename(), "Sample.umap") << "the map, by path order, before its folder's files";
    ASSERT_TRUE(cache.FindPackageFile(L"Maps/World/world-00010002.UMAP", found));
    // The answer is relative to the content root, has no extension and keeps the spelling on disk,
    // not that of the query.
    EXPECT_EQ(cache.MapNameOf(found), L"Maps/World/World-00010002");
    ASSERT_TRUE(cache.FindPackageFile(L"Heights", found));
    EXPECT_EQ(found.extension(), ".png") << "the cache holds every file; callers check the extension";
    EXPECT_FALSE(cache.FindPackageFile(L"Other/Sample", found)) << "only the map folder is cached";
    EXPECT_TRUE(cache.MapNameOf("/elsewhere/Sample.umap").empty());

    // Caching again replaces the old content: the files of the first call are gone too, although
    // this folder is refused.
    cache.CachePaths(root, L"../..");
    EXPECT_EQ(cache.Num(), 0u) << "a map folder outside the content is refused";
}

// Regression: undo kept actor pointers, which the collector could free before the undo.
TEST_F(EditorWorldTest, UndoFindsItsActorsAgainAfterTheCollectorRan)
{
    // Used only up to DestroyActor. After the collection the pointer may dangle, so the checks go
    // through Find.
    APlayerStart* made = nullptr;
    {
        FScopedTransaction transaction(mTrans, L"Place");
        made = Spawn(L"Made", {});
        mTrans.RecordSpawn(*made);
    }
    {
        FScopedTransaction transaction(mTrans, L"Delete");
        mTrans.RecordDestroy(*made);
        mLevel->DestroyActor(made);
    }
    // Lets the destroyed actor go between edit and undo. The first Undo then makes a new Made, and
    // the second has to remove that new object although its record was taken of the old one.
    UObject::CollectGarbage();
    FString error;
    ASSERT_TRUE(mTrans.Undo(mSelection, error)) << appToUTF8(error);
    ASSERT_NE(Find(L"Made"), nullptr) << "the deletion taken back";
    ASSERT_TRUE(mTrans.Undo(mSelection, error)) << appToUTF8(error);
    EXPECT_EQ(Find(L"Made"), nullptr) << "then the placing";
}

TEST_F(EditorWorldTest, RedoMakesAnUndoneEditAgainAndANewEditForgetsIt)
{
    APlayerStart* kept = Spawn(L"Kept", FVector(1, 2, 3));
    APlayerStart* gone = Spawn(L"Gone", FVector(7, 8, 9));
    {
        FScopedTransaction transaction(mTrans, L"Move Actors");
        mTrans.Modify(*kept);
        kept->Location = FVector(100, 0, 0);
        // Undo removes this actor, so Redo has to make it again at (4, 5, 6), not just under its
        // name.
        mTrans.RecordSpawn(*Spawn(L"Made", FVector(4, 5, 6)));
        mTrans.RecordDestroy(*gone);
        mLevel->DestroyActor(gone);
    }
    FString error;
    EXPECT_FALSE(mTrans.CanRedo());
    ASSERT_TRUE(mTrans.Undo(mSelection, error)) << appToUTF8(error);
    EXPECT_EQ(mTrans.GetRedoDescription(), L"Move Actors");
    ASSERT_TRUE(mTrans.Redo(mSelection, error)) << appToUTF8(error);
    ASSERT_NE(Find(L"Kept"), nullptr);
    EXPECT_EQ(Find(L"Kept")->Location, FVector(100, 0, 0));
    ASSERT_NE(Find(L"Made"), nullptr);
    EXPECT_EQ(Find(L"Made")->Location, FVector(4, 5, 6));
    EXPECT_EQ(Find(L"Gone"), nullptr);
    EXPECT_FALSE(mTrans.CanRedo());
    EXPECT_EQ(mTrans.GetUndoDescription(), L"Move Actors") << "the redone edit can be undone again";

    // Shows that Redo leaves a complete step behind: all three changes can be taken back a second
    // time.
    ASSERT_TRUE(mTrans.Undo(mSelection, error)) << appToUTF8(error);
    ASSERT_NE(Find(L"Gone"), nullptr);
    EXPECT_EQ(Find(L"Gone")->Location, FVector(7, 8, 9));
    EXPECT_EQ(Find(L"Made"), nullptr);
    EXPECT_EQ(Find(L"Kept")->Location, FVector(1, 2, 3));
    {
        FScopedTransaction nothing(mTrans, L"Nothing");
    }
    EXPECT_TRUE(mTrans.CanRedo()) << "an empty transaction is no edit";
    {
        FScopedTransaction transaction(mTrans, L"Other");
        // A transaction with a record in it is an edit, and it throws away the redo of Move
        // Actors.
        mTrans.RecordSpawn(*Spawn(L"Other", {}));
    }
    EXPECT_FALSE(mTrans.CanRedo());
    EXPECT_FALSE(mTrans.Redo(mSelection, error));
    EXPECT_EQ(error, L"nothing to redo");
}

// Regression: terrain edits were no undo step, so Undo after one took back an older edit.
TEST_F(EditorWorldTest, TerrainDataIsKeptByItsTransactionAndUnchangedTerrainsAreNoStep)
{
    auto* terrain = mLevel->SpawnActor<ATerrain>(FName(L"Ground"), FVector());
    auto* other = mLevel->SpawnActor<ATerrain>(FName(L"Other"), FVector(1000, 0, 0));
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(other, nullptr);
    // The vector holds one height for each vertex: 3 by 3 takes 9 values, 2 by 2 takes 4.
    ASSERT_TRUE(terrain->SetHeights(3, 3, std::vector<std::uint16_t>(9, 32768)));
    ASSERT_TRUE(other->SetHeights(2, 2, std::vector<std::uint16_t>(4, 100)));
    terrain->Layers.resize(1);
    // Points the layer at AlphaMaps[0], which the next line adds with one byte for each of the 9
    // vertices.
    terrain->Layers[0].AlphaMapIndex = 0;
    terrain->AlphaMaps.push_back({std::vector<std::uint8_t>(9, 0)});
    {
        FScopedTransaction transaction(mTrans, L"Place");
        mTrans.RecordSpawn(*Spawn(L"Spawn", {}));
    }
    {
        FScopedTransaction transaction(mTrans, L"Terrain Paint");
        mTrans.ModifyTerrain(*terrain);
        mTrans.ModifyTerrain(*other); // kept, but left alone
        terrain->SetHeight(1, 1, 40000);
        terrain->UpdatePatches(0, 0, 2, 2);
        mTrans.ModifyTerrain(*terrain); // once a transaction: the first state counts
        // Index 4 is the same middle vertex as (1, 1): row 1 times 3 plus column 1. The second
        // ModifyTerrain came when the height was already 40000, so an undo to 32768 shows that the
        // first state was kept.
        terrain->AlphaMaps[0].Data[4] = 200;
        terrain->Layers.emplace_back();
    }
    {
        FScopedTransaction transaction(mTrans, L"Nothing changed");
        // Nothing of Other changes before the scope closes, so no step is added and Terrain Paint
        // stays on top.
        mTrans.ModifyTerrain(*other);
    }
    ASSERT_EQ(mTrans.GetUndoDescription(), L"Terrain Paint");

    FString error;
    ASSERT_TRUE(mTrans.Undo(mSelection, error)) << appToUTF8(error);
    // The old pointer still serves here, since terrain data is put back into the same actor and
    // not into a new one.
    EXPECT_EQ(terrain->GetHeight(1, 1), 32768);
    EXPECT_EQ(terrain->AlphaMaps[0].Data[4], 0);
    EXPECT_EQ(terrain->Layers.size(), 1u);
    EXPECT_EQ(other->Heights, std::vector<std::uint16_t>(4, 100));
    EXPECT_NE(Find(L"Spawn"), nullptr) << "the older edit stays";
    EXPECT_EQ(mTrans.GetUndoDescription(), L"Place");

    ASSERT_TRUE(mTrans.Redo(mSelection, error)) << appToUTF8(error);
    EXPECT_EQ(terrain->GetHeight(1, 1), 40000);
    EXPECT_EQ(terrain->AlphaMaps[0].Data[4], 200);
    EXPECT_EQ(terrain->Layers.size(), 2u);
}

TEST_F(EditorWorldTest, ADestroyedTerrainComesBackWithItsHeightsAndGoesAgainOnRedo)
{
    auto* terrain = mLevel->SpawnActor<ATerrain>(FName(L"Ground"), FVector(0, 0, 50));
    ASSERT_NE(terrain, nullptr);
    std::vector<std::uint16_t> heights{1, 2, 3, 4};
    ASSERT_TRUE(terrain->SetHeights(2, 2, heights));
    {
        FScopedTransaction transaction(mTrans, L"Convert");
        // The heights travel in this record. The original terrain goes with the collection below,
        // so they cannot come from it.
        mTrans.RecordDestroy(*terrain);
        mLevel->DestroyActor(terrain);
    }
    UObject::CollectGarbage();
    FString error;
    ASSERT_TRUE(mTrans.Undo(mSelection, error)) << appToUTF8(error);
    auto* again = static_cast<ATerrain*>(Find(L"Ground"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Heights, heights) << "heights are no map property: the record keeps them";
    EXPECT_EQ(again->Location, FVector(0, 0, 50));
    ASSERT_TRUE(mTrans.Redo(mSelection, error)) << appToUTF8(error);
    EXPECT_EQ(Find(L"Ground"), nullptr);
}

// Regression: a terrain's undo after a save left its level's map marked as
// saved, so a save that writes changed maps only lost the undone edit; and
// an actor made again by undo went to the end of its level, so the saved map
// came out reordered.
TEST_F(EditorWorldTest, UndoAndRedoMarkTheMapsOfEveryLevelTheyTouchAndKeepTheActorsOrder)
{
    ULevel* east = ULevel::CreateLevel(mWorld, FName(L"East"));
    ULevel* west = ULevel::CreateLevel(mWorld, FName(L"West"));
    ASSERT_NE(east, nullptr);
    ASSERT_NE(west, nullptr);
    const std::vector<ULevel*> levels{mLevel, east, west};
    const wchar_t* maps[] = {L"Maps/W/W", L"Maps/W/W-East", L"Maps/W/W-West"};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i]->Package = UPackage::ForMap(maps[i]);
    // Rock stands between two others: made again at the end of the list, it would give First,
    // Last, Rock.
    for (const wchar_t* name : {L"First", L"Rock", L"Last"})
        east->SpawnActor<APlayerStart>(FName(name), FVector(1, 2, 3));
    auto* ground = west->SpawnActor<ATerrain>(FName(L"Ground"), FVector());
    ASSERT_TRUE(ground->SetHeights(2, 2, std::vector<std::uint16_t>(4, 100)));
    // Searches one given level, unlike Find, and skips destroyed actors that still stand in its
    // list.
    const auto named = [](ULevel* aLevel, const wchar_t* aName) -> AActor* {
        for (AActor* actor : aLevel->GetActors())
            if (!actor->IsPendingKill() && actor->GetName() == aName)
                return actor;
        return nullptr;
    };
    // Does not skip destroyed actors, so one left in the list would show up as an extra name.
    const auto names = [](const ULevel* aLevel) {
        std::vector<FString> out;
        for (const AActor* actor : aLevel->GetActors())
            out.push_back(actor->GetName());
        return out;
    };
    struct FCase
    {
        const char* Edit;
        std::function<void()> Change;
        std::vector<bool> Touched; // persistent, east, west
    };
    const FCase cases[] = {
        {"move in a chunk",
         [&] {
             // Looked up on each run, since an earlier undo may have replaced the object.
             AActor* rock = named(east, L"Rock");
             mTrans.Modify(*rock);
             rock->Location = FVector(50, 0, 0);
         },
         {false, true, false}},
        {"move across chunks",
         [&] {
             AActor* rock = named(east, L"Rock");
             AActor* copy = west->SpawnActor<APlayerStart>(FName(L"Rock"), FVector(-50, 0, 0));
             // One transaction spans two levels: the destroy belongs to East and the spawn to
             // West, so both maps have to be marked. The two Rocks share a name, each in its own
             // level.
             mTrans.RecordDestroy(*rock);
             mTrans.RecordSpawn(*copy);
             east->DestroyActor(rock);
         },
         {false, true, true}},
        {"terrain heights",
         [&] {
             mTrans.ModifyTerrain(*ground);
             ground->SetHeight(1, 1, 900);
             ground->UpdatePatches(0, 0, 1, 1);
         },
         {false, false, true}},
    };
    const std::vector<FString> eastOrder = names(east);
    for (const FCase& edit : cases)
    {
        SCOPED_TRACE(edit.Edit);
        {
            FScopedTransaction transaction(mTrans, L"Edit");
            edit.Change();
        }
        // Undo runs first, then Redo. The Undo after the loop brings the levels back to their
        // start for the next case.
        for (const bool redo : {false, true})
        {
            SCOPED_TRACE(redo ? "redo" : "undo");
            // The edit was saved: every map is clean.
            for (ULevel* level : levels)
                level->Package->SetDirtyFlag(false);
            FString error;
            ASSERT_TRUE(redo ? mTrans.Redo(mSelection, error) : mTrans.Undo(mSelection, error)) << appToUTF8(error);
            // Checks the clean maps as well as the dirty ones: no case touches the persistent
            // level, so its map must stay clean throughout.
            for (std::size_t i = 0; i < levels.size(); ++i)
                EXPECT_EQ(levels[i]->Package->IsDirty(), edit.Touched[i]) << appToUTF8(maps[i]);
            // After the redo of the move across chunks Rock is no longer in East, so the order is
            // compared only after an undo.
            if (!redo)
            {
                EXPECT_EQ(names(east), eastOrder) << "Rock stands where it stood";
            }
        }
        FString error;
        ASSERT_TRUE(mTrans.Undo(mSelection, error)) << appToUTF8(error);
        EXPECT_EQ(names(east), eastOrder);
    }
    // With every case undone, Rock is back in East at its spawn point, West has no copy and the
    // height is 100 again.
    EXPECT_EQ(named(east, L"Rock")->Location, FVector(1, 2, 3));
    EXPECT_EQ(named(west, L"Rock"), nullptr);
    EXPECT_EQ(ground->GetHeight(1, 1), 100);
}
