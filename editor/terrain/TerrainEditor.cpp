/*
 * Wires editor commands to the terrain tools by binding lambdas to their ids. A handler finds the
 * quad selection actor, or asks for one to be made where the command must work without it, then
 * calls the actor's method and usually refreshes the views. Commands that write terrain do so
 * inside a scoped transaction that closes before the refresh. What must last between commands
 * lives in the selection actor, in the two statics behind GQuadSelectTool and GQuadApplyReplace,
 * and in the terrain mode's options.
 */
#include "editor/terrain/TerrainEditor.h"

#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/terrain/QuadSelectionIds.h"
#include "editor/terrain/TerrainEditMode.h"
#include "editor/terrain/TerrainFollowDrag.h"
#include "editor/terrain/TerrainToolButtons.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "editor/terrain/TerrainSelActor.h"
#include "editor/terrain/WxTerrainEditor.h"
#include "editor/EditorCommandIds.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnSelection.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <cwchar>

namespace
{
    // Null while no world is loaded, so the helpers below test it. Only the persistent level is
    // used here, not the other loaded levels.
    ULevel* CurrentLevel()
    {
        return GWorld != nullptr ? GWorld->GetPersistentLevel() : nullptr;
    }

    // Collects the terrains in actor order, which decides the one CurrentTerrain falls back to.
    // Empty slots and actors marked for deletion are passed over before the cast. The pointers are
    // not owned, and without a level the list is empty.
    std::vector<ATerrain*> LevelTerrains()
    {
        std::vector<ATerrain*> terrains;
        if (ULevel* level = CurrentLevel())
            for (AActor* actor : level->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(ATerrain::StaticClass()))
                    terrains.push_back(static_cast<ATerrain*>(actor));
        return terrains;
    }

    // The terrain the group works on: the selected one, else the level's first.
    ATerrain* CurrentTerrain(const UUnrealEdEngine& aEditor)
    {
        // Only the top of the selection is looked at: a terrain selected beneath another kind of
        // actor does not count, and the level's first terrain is taken instead.
        UObject* top = aEditor.GetSelectedActors().GetTop();
        if (top != nullptr && top->IsA(ATerrain::StaticClass()))
            return static_cast<ATerrain*>(top);
        const std::vector<ATerrain*> terrains = LevelTerrains();
        return terrains.empty() ? nullptr : terrains.front();
    }

    // For commands that have to work before a selection actor exists, where GetQuadSelectionActor
    // would give them nothing to act on. The result is null without a level, so callers test it.
    AARV_TerrainSelStaticMeshActor* MakeActor()
    {
        ULevel* level = CurrentLevel();
        return level != nullptr ? CreateQuadSelectionActor(*level, FVector()) : nullptr;
    }

    // An edit of the world's terrains as one undo step named aEdit: each
    // terrain's data kept first (a paste writes neighbours too).
    class FTerrainEdit
    {
    public:
        FTerrainEdit(UUnrealEdEngine& aEditor, const wchar_t* aEdit) : mTransaction(aEditor.Trans, aEdit)
        {
            // The transaction member is built before this body runs, so the terrains are recorded
            // into a step that is already open. The object must therefore be created before the
            // first height or weight is written, and its scope end closes the step.
            for (ATerrain* terrain : FEdModeTerrainEditing::WorldTerrains())
                aEditor.Trans.ModifyTerrain(*terrain);
        }

    private:
        FScopedTransaction mTransaction;
    };

    // Runs aAction on the selection actor when there is one.
    template <class TAction>
    FEditorCommandRegistry::FExecute OnActor(TAction aAction)
    {
        // The action is captured by value because the handler runs long after registration has
        // returned. Without an actor the command does nothing, not even a refresh.
        return [aAction](FEditorCommandContext& aContext) {
            if (AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor())
            {
                aAction(*actor, aContext);
                aContext.UI.RefreshViews();
            }
        };
    }

    // The selection actor selected in the editor and shown (the stand-in's
    // "ACTOR UNHIDE"), so that what the designer works on is in view.
    void ShowSelectionActor(UUnrealEdEngine& aEditor, AARV_TerrainSelStaticMeshActor& aActor)
    {
        USelection& selection = aEditor.GetSelectedActors();
        selection.Select(&aActor);
        // Comes after Select so that listeners see the new selection.
        selection.NoteSelectionChange();
        aActor.SetHidden(false);
    }

    void BindOptions(FEditorCommandRegistry& aCommands)
    {
// Expands to one Bind per entry of the id list. An entry whose bit is 0 binds nothing here, as
// there would be no bit to flip. The handler toggles: with a bit of 2, options of 3 become 1, and
// a second run makes them 3 again. While no actor exists, the state reports a tick only for an
// entry that contains QSO_Height.
#define ARV_QUAD_OPTION(Name, Id, Bit)                                                                                \
    if constexpr ((Bit) != 0)                                                                                         \
        aCommands.Bind(                                                                                               \
            Id,                                                                                                       \
            [](FEditorCommandContext&) {                                                                              \
                if (AARV_TerrainSelStaticMeshActor* actor = MakeActor())                                              \
                    actor->QuadSelOptions ^= (Bit);                                                                   \
            },                                                                                                        \
            [](const UUnrealEdEngine&, FEditorCommandState& aState) {                                                 \
                const AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor();                                \
                aState.Checked = actor != nullptr ? (actor->QuadSelOptions & (Bit)) != 0 : ((Bit) & QSO_Height) != 0; \
            });
        ARV_QUAD_SELECTION_IDS(ARV_QUAD_OPTION)
#undef ARV_QUAD_OPTION
    }

    void BindPasteModes(FEditorCommandRegistry& aCommands)
    {
        // One handler serves the whole id range and tells the modes apart by their distance from
        // IDQS_Replace: the first id gives mode 0, the next one mode 1. The ids must therefore
        // stay consecutive and in the order of the paste mode values.
        aCommands.BindRange(
            IDQS_Replace, IDQS_Combine,
            [](FEditorCommandContext& aContext) {
                GQuadApplyReplace() = aContext.Id == IDQS_Replace;
                if (AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor())
                {
                    ShowSelectionActor(aContext.Editor, *actor);
                    GQuadSelectTool().PasteMode = aContext.Id - IDQS_Replace;
                }
            });
        // Paste and Select are the two sides of bPasteMode: each is enabled only while the other's
        // mode is on, so the toolbar shows which one is active. Both leave the flag alone when
        // there is no selection actor.
        aCommands.Bind(IDQS_Paste, [](FEditorCommandContext&) {
            if (HasQuadSelectionActor())
                GQuadSelectTool().bPasteMode = true;
        }, [](const UUnrealEdEngine&, FEditorCommandState& aState) { aState.Enabled = !GQuadSelectTool().bPasteMode; });
        aCommands.Bind(IDQS_Select, [](FEditorCommandContext& aContext) {
            if (AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor())
            {
                GQuadSelectTool().bPasteMode = false;
                ShowSelectionActor(aContext.Editor, *actor);
            }
        }, [](const UUnrealEdEngine&, FEditorCommandState& aState) { aState.Enabled = GQuadSelectTool().bPasteMode; });
    }
}

// With the bit clear and the box ticked, the states differ and the command sets the bit. With the
// bit already set, the call returns true and changes nothing. Without an actor the shown state is
// only a default, so the command runs in any case and makes the actor.
bool RunQuadOptionBox(const FEditorCommandRegistry& aCommands, FEditorCommandContext& aContext, bool aTicked)
{
    // The option's command flips its bit: it runs only when the bit is not
    // yet what the box shows (a box out of step would flip it the wrong way).
    if (aCommands.GetState(aContext.Id, aContext.Editor).Checked == aTicked && HasQuadSelectionActor())
        return true;
    return aCommands.Execute(aContext);
}

// Built on the first call and kept until the program ends. Callers share the one object by
// reference, so a paste mode set by a command is what a later Apply reads.
FModeTool_TerrainQuadSelect& GQuadSelectTool()
{
    static FModeTool_TerrainQuadSelect tool;
    return tool;
}

bool& GQuadApplyReplace()
{
    // Starts as true, so Apply replaces until another paste mode is chosen.
    static bool replace = true;
    return replace;
}

void RegisterTerrainEditor(FEditorRegistry& aRegistry)
{
    // The selection actor's class is known from start-up on, as the
    // engine's own classes are.
    AARV_TerrainSelStaticMeshActor::StaticClass();
    // Actors dragged with the viewport's widget follow the terrain when the toolbar says so.
    FEditorViewportClient::SetActorDragFilter(&FollowTerrainDrag);
    FEditorCommandRegistry& commands = aRegistry.Commands;
    commands.Bind(IDQS_Copy, OnActor([](AARV_TerrainSelStaticMeshActor& aActor, FEditorCommandContext& aContext) {
        ShowSelectionActor(aContext.Editor, aActor);
        aActor.CopySelection();
    }));
    commands.Bind(IDQS_Rotate, OnActor([](AARV_TerrainSelStaticMeshActor& aActor, FEditorCommandContext&) { aActor.RotateSelection(); }));
    commands.Bind(IDQS_FlipX, OnActor([](AARV_TerrainSelStaticMeshActor& aActor, FEditorCommandContext&) { aActor.FlipSelectionX(); }));
    commands.Bind(IDQS_FlipZ, OnActor([](AARV_TerrainSelStaticMeshActor& aActor, FEditorCommandContext&) { aActor.FlipSelectionY(); }));
    commands.Bind(IDQS_Deselect, OnActor([](AARV_TerrainSelStaticMeshActor& aActor, FEditorCommandContext&) { aActor.ClearSelection(); }));
    commands.Bind(IDQS_Offset, [](FEditorCommandContext& aContext) {
        AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor();
        // All three are checked before the undo step opens, so a refused Offset leaves no empty
        // step behind.
        if (actor == nullptr || actor->SourceTerrain == nullptr || actor->SelectedPoints.empty())
            return aContext.UI.ShowMessage(L"Offset moves the selected quads: select quads first.");
        if (actor->CopiedPoints.empty())
            return aContext.UI.ShowMessage(L"Offset needs a copy: press Copy first.");
        {
            // The inner scope ends the undo step before the views are refreshed.
            FTerrainEdit edit(aContext.Editor, L"Quad Offset");
            actor->OffsetSelection();
        }
        aContext.UI.RefreshViews();
    });
    commands.Bind(IDQS_Show, OnActor([](AARV_TerrainSelStaticMeshActor& aActor, FEditorCommandContext& aContext) {
        // Read before ShowSelectionActor, which always unhides the actor. Read afterwards, bHidden
        // would be false every time and the command could only hide.
        const bool hide = !aActor.bHidden;
        ShowSelectionActor(aContext.Editor, aActor);
        aActor.SetHidden(hide);
    }));
    commands.Bind(IDQS_Apply, OnActor([](AARV_TerrainSelStaticMeshActor& aActor, FEditorCommandContext& aContext) {
        // Lives until the lambda returns, so the step is closed by the time OnActor refreshes the
        // views.
        FTerrainEdit edit(aContext.Editor, L"Quad Apply");
        aActor.ApplySelection(LevelTerrains(), GQuadApplyReplace() ? QSPM_Replace : GQuadSelectTool().PasteMode);
    }));
    commands.Bind(IDQS_SelectAll, [](FEditorCommandContext& aContext) {
        // The actor is asked for before a terrain is looked for, so it can exist afterwards even
        // when the level has no terrain to select.
        AARV_TerrainSelStaticMeshActor* actor = MakeActor();
        if (ATerrain* terrain = CurrentTerrain(aContext.Editor); actor != nullptr && terrain != nullptr)
            actor->SelectAllQuads(*terrain);
        aContext.UI.RefreshViews();
    });
    commands.Bind(IDQS_Convert, [](FEditorCommandContext& aContext) {
        AARV_TerrainSelStaticMeshActor* actor = MakeActor();
        if (actor == nullptr)
            return;
        const std::vector<ATerrain*> terrains = LevelTerrains();
        // The limit is checked over all terrains before anything is written, and one terrain over
        // it stops the whole conversion. The refusal text is both shown in the question and
        // copied, and the failure message appears only after a Yes whose copy did not succeed.
        if (const FString refusal = TerrainsOverLayerLimit(terrains); !refusal.empty())
        {
            if (aContext.UI.AskYesNo(L"Found terrain actors with more than four layers,\n please remove extra layers before "
                                     L"converting,\n Copy list to clipboard?\n\n" +
                                     refusal) &&
                !aContext.UI.CopyToClipboard(refusal))
                aContext.UI.ShowMessage(L"The list could not be put on the clipboard.");
            aContext.UI.RefreshViews();
            return;
        }
        // One convertible terrain is enough to go on. An empty level also ends here, since none_of
        // is true for an empty list.
        if (std::none_of(terrains.begin(), terrains.end(), [](const ATerrain* aTerrain) { return IsConvertibleTo20x20(*aTerrain); }))
        {
            aContext.UI.ShowMessage(L"Nothing to convert: no terrain of the level has 100 x 100 quads (101 x 101 vertices).");
            return;
        }
        const FString task = Localize(L"UnrealEd", L"Convert20x20", L"UnrealEd");
        // No Cancel: the conversion is one undo step, whole or not at all.
        aContext.UI.BeginProgress(task, false);
        {
            // Scoped so that the undo step is complete before the progress display closes and the
            // selection is cleared.
            FScopedTransaction transaction(aContext.Editor.Trans, L"Convert 20x20");
            FString refusal;
            ConvertTerrainsTo20x20(*actor, terrains, refusal, &aContext.Editor.Trans, [&](std::size_t aDone, std::size_t aTotal) {
                aContext.UI.UpdateProgress(task, static_cast<std::int32_t>(aDone), static_cast<std::int32_t>(aTotal));
            });
        }
        aContext.UI.EndProgress();
        aContext.Editor.GetSelectedActors().DeselectAll();
        aContext.Editor.GetSelectedActors().NoteSelectionChange();
        aContext.Editor.NoteWorldChange();
        aContext.UI.RefreshViews();
    });
    // A button without a tool of its name shows disabled.
    for (std::int32_t k = 0; k < NumTerrainToolButtons; ++k)
    {
        const wchar_t* name = TerrainToolButtonNames[k];
        // Button k answers to id FirstTerrainToolId + k, so the order of TerrainToolButtonNames
        // fixes which id runs which tool. The name is captured as a pointer, so the table's
        // strings must last as long as the commands.
        commands.Bind(
            FirstTerrainToolId + k,
            [name, k](FEditorCommandContext&) {
                FEdModeTerrainEditing& mode = FEdModeTerrainEditing::Get();
                // The index is remembered only when the switch succeeds, so the mode never reopens
                // on a tool that could not be set from here.
                if (mode.SetCurrentTool(name))
                    mode.Options.ToolIndex = k;
            },
            [name](const UUnrealEdEngine&, FEditorCommandState& aState) {
                aState.Enabled = FEdModeTerrainEditing::HasTool(name);
                // Compared without regard to case, and only once the tool is known to exist.
                aState.Checked = aState.Enabled && wcscasecmp(FEdModeTerrainEditing::Get().GetCurrentToolName(), name) == 0;
            });
    }
    // The mode takes the viewport's strokes; the panel opens over the frame
    // (a host without windows has none).
    commands.Bind(IDM_MODE_TERRAIN_EDITING, [&aRegistry](FEditorCommandContext& aContext) {
        // The handler holds the registry by reference to hand it to the panel, so the registry
        // must outlive its commands.
        FEdModeTerrainEditing& mode = FEdModeTerrainEditing::Get();
        // Set before the mode becomes current, so that its first stroke already has a transaction
        // buffer to record into.
        mode.Transactor = &aContext.Editor.Trans;
        aContext.Editor.ModeTools.SetCurrentMode(&mode);
        // The mode starts with the tool last chosen.
        if (mode.Options.ToolIndex >= 0 && mode.Options.ToolIndex < NumTerrainToolButtons)
            mode.SetCurrentTool(TerrainToolButtonNames[mode.Options.ToolIndex]);
        // The cast gives null for a UI that is not a window; the mode is then active without its
        // panel.
        if (auto* frame = dynamic_cast<wxWindow*>(&aContext.UI))
            WxTerrainEditor::Show(frame, aRegistry, aContext.Editor, aContext.UI);
    });
    BindPasteModes(commands);
    BindOptions(commands);
}
