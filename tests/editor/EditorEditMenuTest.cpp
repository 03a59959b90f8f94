// The Edit menu's Undo and Redo: named after the edit they take back or
// make again, and reached by the usual keys.
#include "editor/EditorCommandIds.h"
#include "editor/EditorMenus.h"
#include "tests/editor/EditorTestSupport.h"

#include "platform/engine/UnPlayerStart.h"

#include <algorithm>

using EditorTest::EditorFixture;

namespace
{
    // Scans the flat entry list of the menu titled exactly "Edit", so an entry inside a submenu
    // counts as well. The main menu must hold such a title, since the search result is used
    // directly.
    bool EditMenuHas(std::int32_t aId)
    {
        const FMenuDef& edit = *std::find_if(EditorMainMenu().begin(), EditorMainMenu().end(),
                                             [](const FMenuDef& aMenu) { return FString(aMenu.Title) == L"Edit"; });
        return std::any_of(edit.Entries.begin(), edit.Entries.end(), [aId](const FMenuEntry& aEntry) { return aEntry.Id == aId; });
    }
}

// Regression: there was no Redo, and Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and Ctrl+S were bound to nothing.
TEST(EditorEditMenu, UndoRedoAndSaveHaveTheirUsualKeys)
{
    EXPECT_TRUE(EditMenuHas(IDM_UNDO));
    EXPECT_TRUE(EditMenuHas(IDM_REDO));
    const std::vector<std::pair<std::int32_t, FString>> expected{
        {IDM_UNDO, L"Ctrl+Z"}, {IDM_REDO, L"Ctrl+Y"}, {IDM_REDO, L"Ctrl+Shift+Z"}, {IDM_SAVE, L"Ctrl+S"}};
    for (const auto& [id, keys] : expected)
    {
        SCOPED_TRACE(appToUTF8(keys));
        const auto& table = EditorAccelerators();
        // Id and keys have to match in the same row: Redo has two rows, so a search by id alone
        // would stop at Ctrl+Y and miss Ctrl+Shift+Z.
        EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&, id = id](const FAcceleratorDef& aAccelerator) {
            return aAccelerator.Id == id && keys == aAccelerator.Keys;
        }));
    }
    EXPECT_EQ(AcceleratorOf(IDM_REDO), L"Ctrl+Y") << "the menu shows the first";
    EXPECT_TRUE(AcceleratorOf(IDM_DELETE).empty());
}

TEST_F(EditorFixture, UndoAndRedoNameTheirEditAndWalkTheHistory)
{
    auto* spawn = mLevel->SpawnActor<APlayerStart>(FName(L"Spawn"), FVector(1, 2, 3));
    {
        FScopedTransaction transaction(mEditor->Trans, L"Move Actors");
        // Modify comes before the assignment so that the transaction records the old location, (1,
        // 2, 3). The block then ends the transaction before any state is asked for.
        mEditor->Trans.Modify(*spawn);
        spawn->Location = FVector(50, 0, 0);
    }
    const auto state = [this](std::int32_t aId) { return mRegistry.Commands.GetState(aId, *mEditor); };
    EXPECT_TRUE(state(IDM_UNDO).Enabled);
    EXPECT_TRUE(state(IDM_UNDO).Label.ends_with(L" Move Actors")) << appToUTF8(state(IDM_UNDO).Label);
    EXPECT_FALSE(state(IDM_REDO).Enabled);

    ASSERT_TRUE(Run(IDM_UNDO));
    // Finds the actor by name on each call instead of trusting the pointer from the spawn. A
    // missing or pending-kill actor gives (-1, -1, -1), which equals neither expected place.
    const auto location = [this] {
        auto* actor = static_cast<AActor*>(UObject::StaticFindObject(AActor::StaticClass(), mLevel, FName(L"Spawn")));
        return actor != nullptr && !actor->IsPendingKill() ? actor->Location : FVector(-1, -1, -1);
    };
    EXPECT_EQ(location(), FVector(1, 2, 3));
    // The spawn happened outside the transaction, so the move was the only step and one undo
    // empties the history.
    EXPECT_FALSE(state(IDM_UNDO).Enabled);
    EXPECT_FALSE(state(IDM_UNDO).Label.ends_with(L" Move Actors")) << "nothing left to name";
    EXPECT_TRUE(state(IDM_REDO).Label.ends_with(L" Move Actors"));
    ASSERT_TRUE(Run(IDM_REDO));
    EXPECT_EQ(location(), FVector(50, 0, 0));
    EXPECT_TRUE(mUI.Messages.empty());
}
