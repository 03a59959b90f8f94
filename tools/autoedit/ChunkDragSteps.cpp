/*
 * Builds the steps that move an actor from one chunk to another by mouse and judges the result by
 * the editor's selection, the loaded levels and the exported files on disk. The steps hold one
 * FShared by shared pointer: the click stores the actor, the drag stores its old name and place
 * and then swaps in the copy, and the undo reads all three. Later steps rely on what earlier ones
 * stored or exported, so the order in ChunkDragSteps is part of the logic. Steps are polled, so
 * the click and the drag keep a flag or counter in their lambdas to send their input only once.
 */
#include "tools/autoedit/ChunkDragSteps.h"

#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdWidget.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"
#include "tools/autoedit/PrebuildSteps.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cwchar>
#include <memory>

namespace Autoedit
{
    namespace
    {
        namespace fs = std::filesystem;

        const wchar_t* const FromChunk = L"ChunkedSample-0000ffff";
        const wchar_t* const ToChunk = L"ChunkedSample-00000000";
        // Their exports: the server's chunk names give the engine's Y index
        // first (its x runs along engine Y).
        const char* const FromExport = "ffff0000";
        const char* const ToExport = "00000000";
        // How far past the border (Y = 0) the actor is dragged, world units.
        constexpr float PastBorder = 1500.0f;
        // Where the widget's Y handle is grabbed, as a share of its length.
        constexpr float HandleGrip = 0.66f;
        // Ticks the drag's end is waited for.
        constexpr int DragTicks = 120;

        // Matches the end of the streaming package's name, so whatever stands before the chunk's
        // part does not matter. The level is looked up afresh at each call and is null while the
        // chunk is not loaded.
        ULevel* ChunkLevel(const wchar_t* aChunk)
        {
            // The size test must come before the compare: the suffix has 22 characters, so for a
            // name of 10 the unsigned subtraction would wrap to a huge start position and compare
            // would throw.
            for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
                if (streaming != nullptr && streaming->LoadedLevel != nullptr &&
                    streaming->PackageName.size() >= std::wcslen(aChunk) &&
                    streaming->PackageName.compare(streaming->PackageName.size() - std::wcslen(aChunk), FString::npos,
                                                   aChunk) == 0)
                    return streaming->LoadedLevel;
            return nullptr;
        }

        std::vector<AActor*> Selected(const UUnrealEdEngine& aEditor)
        {
            return aEditor.GetSelectedActors().GetSelectedOf<AActor>();
        }

        // The models of a chunk's export.
        std::size_t ExportedModels(const std::string& aChunk)
        {
            // For "ffff0000" this reads ffff0000o.chunk. A file that cannot be opened gives an
            // empty text and so a count of 0, the same as an export without models.
            std::ifstream stream(fs::path(appBaseDir()) / "Res" / "spaces" / "ChunkedSample" / (aChunk + "o.chunk"));
            const std::string text((std::istreambuf_iterator<char>(stream)), {});
            std::size_t count = 0;
            for (std::size_t at = text.find("<model>"); at != std::string::npos; at = text.find("<model>", at + 1))
                ++count;
            return count;
        }

        // Held by shared pointer because the steps' lambdas run long after ChunkDragSteps has
        // returned.
        struct FShared
        {
            // Not owned here. It is the clicked actor until the drag is done, and from then on its
            // copy in the new chunk.
            AActor* Actor = nullptr;
            // The clicked actor's name and place before the drag.
            FString Name;
            // Text from Where, so the undo's comparison is to the whole unit and not to the exact
            // float.
            std::string At;
            // Both counts come from the first export and are the baseline for the second.
            std::size_t FromModels = 0;
            std::size_t ToModels = 0;
        };

        // The first call picks an actor and clicks it; the calls after that only watch the
        // selection until the click has taken effect.
        FStep ActorClicked(std::shared_ptr<FShared> aShared)
        {
            return {"chunk_actor_selected", [aShared, clicked = false](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        WxLevelViewport& viewport = *aFrame.GetLevelViewport();
                        if (!clicked)
                        {
                            ULevel* level = ChunkLevel(FromChunk);
                            wxPoint pixel;
                            // An unloaded chunk gives an empty list here, so it ends in the same
                            // failure as a chunk with no actor in view.
                            for (AActor* actor : level != nullptr ? level->GetActors() : std::vector<AActor*>())
                                if (aShared->Actor == nullptr && actor != nullptr && !actor->IsPendingKill() &&
                                    actor->IsA(AStaticMeshActor::StaticClass()) && ActorPixel(viewport, *actor, pixel))
                                {
                                    // Storing the actor also ends the search: the loop runs on,
                                    // but its null test lets no second actor be clicked.
                                    aShared->Actor = actor;
                                    Input().Click(FWindowInput::ScreenOf(viewport, pixel));
                                }
                            clicked = true;
                            if (aShared->Actor == nullptr)
                                return Check(false, aWhy, "the camera shows no actor of chunk 0000ffff");
                            return EStep::Waiting;
                        }
                        aWhy = "the click did not select the actor alone";
                        // The whole list is compared, so a second selected actor keeps the step
                        // waiting just as a wrong or missing one does.
                        return Selected(aFrame.GetEditor()) == std::vector<AActor*>{aShared->Actor} ? EStep::Done
                                                                                                   : EStep::Waiting;
                    }};
        }

        FStep SelectionKept(std::shared_ptr<FShared> aShared)
        {
            return {"selection_kept_by_save",
                    [aShared](WxEditorFrame& aFrame, std::string& aWhy) {
                        // Asked once, without waiting, so the selection must already be right when
                        // the save step is done. The comparison is by pointer: an equal actor
                        // recreated by the save would not pass.
                        const std::vector<AActor*> selected = Selected(aFrame.GetEditor());
                        return Check(selected == std::vector<AActor*>{aShared->Actor}, aWhy,
                                     "after the save " + std::to_string(selected.size()) +
                                         " actors are selected, not the one clicked");
                    },
                    false};
        }

        // Has to run between the first export and the drag, or the baseline would not describe the
        // world before the move.
        FStep ModelsNoted(std::shared_ptr<FShared> aShared)
        {
            return {"chunk_models_noted",
                    [aShared](WxEditorFrame&, std::string& aWhy) {
                        aShared->FromModels = ExportedModels(FromExport);
                        aShared->ToModels = ExportedModels(ToExport);
                        // Only the old chunk needs a model, since one has to leave it. The new
                        // chunk may start at 0.
                        return Check(aShared->FromModels > 0, aWhy, "the export of chunk 0000ffff holds no model");
                    },
                    false};
        }

        // The Y handle grabbed and dragged to where it stands once the actor
        // is PastBorder into chunk 00000000; done once the selection is the
        // actor's copy in that chunk.
        FStep DraggedAcrossBorder(std::shared_ptr<FShared> aShared)
        {
            return {"dragged_across_border",
                    [aShared, ticks = 0](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        UUnrealEdEngine& editor = aFrame.GetEditor();
                        WxLevelViewport& viewport = *aFrame.GetLevelViewport();
                        // The first call measures and sends the drag. Measuring again later would
                        // start from the moved widget.
                        if (ticks++ == 0)
                        {
                            FVector at;
                            if (!FEditorWidget::GetLocation(editor, at))
                                return Check(false, aWhy, "the widget is not shown");
                            const float grip = FEditorWidget::HandleLength(editor, at) * HandleGrip;
                            wxPoint from;
                            wxPoint to;
                            // The handle is held grip units from the actor's centre, so the drag's
                            // end keeps that offset. With the widget at Y -800 and a handle of 300
                            // units, grip is 198: the mouse goes from Y -602 to Y 1698, a move of
                            // 2300, which takes the actor to Y 1500.
                            if (!ViewportPixel(viewport, at + FVector(0.0f, grip, 0.0f), from) ||
                                !ViewportPixel(viewport, at + FVector(0.0f, grip - at.Y + PastBorder, 0.0f), to))
                                return Check(false, aWhy, "the camera does not show the drag");
                            // Noted before the drag is sent, because Actor points to the copy once
                            // the step is done and the undo has to find the original again.
                            aShared->Name = aShared->Actor->GetName();
                            aShared->At = Where(aShared->Actor->Location);
                            Input().Drag(FWindowInput::ScreenOf(viewport, from), FWindowInput::ScreenOf(viewport, to));
                            return EStep::Waiting;
                        }
                        const std::vector<AActor*> selected = Selected(editor);
                        // The move shows as a different object in the other level. The old actor
                        // still selected, even at the right place, does not count.
                        const bool moved = selected.size() == 1 && selected[0] != aShared->Actor &&
                                           selected[0]->GetLevel() == ChunkLevel(ToChunk);
                        if (moved)
                        {
                            aShared->Actor = selected[0];
                            return EStep::Done;
                        }
                        aWhy = "the dragged actor is not in chunk 00000000 (at Y " +
                               (selected.empty() ? std::string("?") : std::to_string(selected[0]->Location.Y)) + ")";
                        // The count is 1 after the call that sends the drag, so the step fails on
                        // call 121 if the copy has not been selected by then.
                        return ticks > DragTicks ? EStep::Failed : EStep::Waiting;
                    }};
        }

        FStep ExportedInNewChunk(std::shared_ptr<FShared> aShared)
        {
            return {"exported_in_new_chunk",
                    [aShared](WxEditorFrame&, std::string& aWhy) {
                        const std::size_t from = ExportedModels(FromExport);
                        const std::size_t to = ExportedModels(ToExport);
                        // The 1 is added to the new count, not taken from the old one, so the
                        // unsigned values cannot wrap. Counts of 5 / 3 must become 4 / 4; 5 / 4
                        // would mean the model was copied but not removed, and 4 / 3 that it was
                        // lost.
                        return Check(from + 1 == aShared->FromModels && to == aShared->ToModels + 1, aWhy,
                                     "the export's models went from " + std::to_string(aShared->FromModels) + " / " +
                                         std::to_string(aShared->ToModels) + " to " + std::to_string(from) + " / " +
                                         std::to_string(to) + " (chunks 0000ffff / 00000000)");
                    },
                    false};
        }
    }

    namespace
    {
        // Edit > Undo takes back the drag with its move into the new chunk:
        // the actor is in its old chunk at its old place, its copy gone.
        FStep DragUndone(std::shared_ptr<FShared> aShared)
        {
            return MenuEntry("drag_undone", IDM_UNDO, [aShared](WxEditorFrame&) {
                ULevel* from = ChunkLevel(FromChunk);
                bool back = false;
                for (AActor* actor : from != nullptr ? from->GetActors() : std::vector<AActor*>())
                    back = back || (actor != nullptr && !actor->IsPendingKill() && actor->GetName() == aShared->Name &&
                                    Where(actor->Location) == aShared->At);
                // Actor is the copy here, so both halves of the undo are asked for: the original
                // found by name and place, and the copy marked for deletion.
                return back && aShared->Actor->IsPendingKill();
            });
        }
    }

    std::vector<FStep> ChunkDragSteps(const std::function<FStep(const std::string&)>& aSave,
                                      const std::function<FStep()>& aExport)
    {
        auto shared = std::make_shared<FShared>();
        std::vector<FStep> steps;
        steps.push_back(ActorClicked(shared));
        steps.push_back(aSave("saved_with_a_selection"));
        steps.push_back(SelectionKept(shared));
        steps.push_back(aExport());
        steps.push_back(ModelsNoted(shared));
        steps.push_back(DraggedAcrossBorder(shared));
        steps.push_back(aExport());
        steps.push_back(ExportedInNewChunk(shared));
        // Comes after the second export has been checked, since that export must still see the
        // actor in its new chunk.
        steps.push_back(DragUndone(shared));
        // The steps after these find the sample's world and compare their
        // screenshots by number: these take none.
        for (FStep& step : steps)
            step.bShot = false;
        return steps;
    }
}
