/*
 * Builds the steps that select two actors, make a prebuild of them, place it on the terrain, and
 * later prove that the placed actors were saved and load again. The edit steps depend on each
 * other's results: the selection feeds the creation, and the placing records its new actors in
 * GPlaced. PrebuildNoted looks those up in the saved world and writes them as notes, which
 * PrebuildFound reads back and compares with the loaded world. Actors are carried from step to
 * step as text, by class and place, because pointers do not outlive a save or a restart.
 */
#include "tools/autoedit/PrebuildSteps.h"

#include "editor/EditorCommandIds.h"
#include "editor/WxContentBrowser.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"

#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace Autoedit
{
    namespace
    {
        // Heights above an actor's place (its mesh stands on it) where the
        // click looks for the actor, the likeliest first.
        const float ClickLifts[] = {30.0f, 15.0f, 60.0f, 5.0f, 100.0f};
    }

    // Projects a point above the actor for each lift and accepts it only when the hit test returns
    // this very actor. A point that is off the view or covered by something else just moves on to
    // the next lift. Use aPixel only when this returns true.
    bool ActorPixel(WxLevelViewport& aViewport, AActor& aActor, wxPoint& aPixel)
    {
        const wxSize size = aViewport.GetClientSize();
        for (const float lift : ClickLifts)
            if (ViewportPixel(aViewport, aActor.Location + FVector(0.0f, 0.0f, lift), aPixel) &&
                aViewport.GetClient().HitTest(aPixel.x, aPixel.y, size.x, size.y).Actor == &aActor)
                return true;
        return false;
    }

    namespace
    {
        // The chunk whose actors are clicked and where the prebuild goes.
        const wchar_t* const OriginChunk = L"ChunkedSample-00000000";
        // The origin chunk's actors the selection is made of, the first two
        // of these the opening camera shows.
        const wchar_t* const Candidates[] = {L"Rock_1", L"Crate_3", L"Tree_2"};
        // Where the prebuild is placed: the ground of the origin chunk in
        // the middle of the opening view, behind the terrain steps' strokes
        // (the camera looks along X from the chunk's west border).
        constexpr float PlaceX = 5000.0f;
        constexpr float PlaceY = 2500.0f;

        // A placed actor as the session saw it.
        struct FPlaced
        {
            std::string Class;
            std::string At;
        };
        // Filled by the placing step and read by PrebuildNoted, so both must run in the same
        // session, in that order. It holds text rather than actor pointers because a save may
        // replace an actor with a copy.
        std::vector<FPlaced> GPlaced;

        // The chunk of a level: the last element of its map's name;
        // "persistent" for the world's own level.
        FString ChunkOf(const ULevel* aLevel)
        {
            // Keeps what follows the last slash: "Maps/Sample-01" gives "Sample-01". Without a
            // slash rfind returns npos, and npos + 1 wraps to 0, so the whole name is kept. A null
            // level matches no streaming entry and falls through to "persistent".
            for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
                if (streaming != nullptr && streaming->LoadedLevel == aLevel && aLevel != nullptr)
                    return streaming->PackageName.substr(streaming->PackageName.rfind(L'/') + 1);
            return L"persistent";
        }

        // The chunk is part of the key because an actor's name need only be unique within its
        // level. Actors pending kill are passed over, so a deleted one is not taken for a live
        // one.
        AActor* ChunkActor(const FString& aChunk, const FString& aName)
        {
            for (ULevel* level : GWorld->GetLevels())
                if (ChunkOf(level) == aChunk)
                    for (AActor* actor : level->GetActors())
                        if (actor != nullptr && !actor->IsPendingKill() && actor->GetName() == aName)
                            return actor;
            return nullptr;
        }

        // The full path of the class. The placing, the notes and the check all go through this
        // function, so their strings can be compared directly.
        std::string ClassOf(const AActor& aActor)
        {
            return appToUTF8(aActor.GetClass()->GetPathName());
        }


        // The origin chunk's candidates the camera shows, as many as wanted.
        std::vector<AActor*> ShownCandidates(WxLevelViewport& aViewport)
        {
            std::vector<AActor*> shown;
            for (const wchar_t* name : Candidates)
            {
                wxPoint pixel;
                AActor* actor = ChunkActor(OriginChunk, name);
                // The size is tested before ActorPixel, so no hit test is made once two are found.
                // If the first candidate is hidden, the second and third make the pair. Fewer than
                // two may come back, and the caller has to check for that.
                if (actor != nullptr && shown.size() < 2 && ActorPixel(aViewport, *actor, pixel))
                    shown.push_back(actor);
            }
            return shown;
        }

        // Compared as sets, so the order of selection does not matter, but one actor too many or
        // too few makes it false.
        bool SelectionIs(const UUnrealEdEngine& aEditor, const std::vector<AActor*>& aActors)
        {
            const std::vector<AActor*> selected = aEditor.GetSelectedActors().GetSelectedOf<AActor>();
            return std::set<AActor*>(selected.begin(), selected.end()) == std::set<AActor*>(aActors.begin(), aActors.end());
        }

        // A click on the first candidate, then a Ctrl + click on the second;
        // done once the selection is the two of them.
        FStep ActorsSelected()
        {
            struct FState
            {
                // 0 picks the pair and clicks the first actor, 1 waits for that selection and then
                // Ctrl + clicks the second, 2 waits for both to be selected.
                int Phase = 0;
                std::vector<AActor*> Actors;
            };
            return {"actors_selected",
                    [state = FState()](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        WxLevelViewport& viewport = *aFrame.GetLevelViewport();
                        UUnrealEdEngine& editor = aFrame.GetEditor();
                        wxPoint pixel;
                        if (state.Phase == 0)
                        {
                            // The pair is chosen once and kept, so the later phases ask about the
                            // same actors that were clicked.
                            state.Actors = ShownCandidates(viewport);
                            if (state.Actors.size() < 2)
                                return Check(false, aWhy, "the camera shows fewer than two actors of chunk 00000000");
                            ActorPixel(viewport, *state.Actors[0], pixel);
                            Input().Click(FWindowInput::ScreenOf(viewport, pixel));
                            state.Phase = 1;
                            return EStep::Waiting;
                        }
                        if (state.Phase == 1)
                        {
                            aWhy = "the click did not select " + appToUTF8(state.Actors[0]->GetName());
                            // The second click is held back until the first has taken effect;
                            // otherwise a failure could not be traced to one click or the other.
                            if (!SelectionIs(editor, {state.Actors[0]}))
                                return EStep::Waiting;
                            // The pixel is worked out again for this call, since the view may have
                            // changed since the pair was chosen.
                            if (!ActorPixel(viewport, *state.Actors[1], pixel))
                                return Check(false, aWhy, "the camera no longer shows the second actor");
                            // The modifier goes with both the press and the release, so Ctrl
                            // counts as held for the whole click.
                            Input().Press(FWindowInput::ScreenOf(viewport, pixel), wxMOD_CONTROL);
                            Input().Release(wxMOD_CONTROL);
                            state.Phase = 2;
                            return EStep::Waiting;
                        }
                        aWhy = "the Ctrl + click did not add " + appToUTF8(state.Actors[1]->GetName()) + " to the selection";
                        return SelectionIs(editor, state.Actors) ? EStep::Done : EStep::Waiting;
                    },
                    false};
        }

        // The package / group / name dialog open over the frame, if it is.
        wxDialog* NameDialog()
        {
            // Recognised by being modal and having the package field, so other open dialogs are
            // passed over.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window);
                    dialog != nullptr && dialog->IsModal() && dialog->FindWindow(XRCID("ID_TEXT_PACKAGE")) != nullptr)
                    return dialog;
            return nullptr;
        }

        // Null both when the dialog has no window of that name and when the window is not a text
        // control.
        wxTextCtrl* DialogText(wxDialog& aDialog, const char* aName)
        {
            return dynamic_cast<wxTextCtrl*>(aDialog.FindWindow(wxXmlResource::GetXRCID(aName)));
        }

        // Package and name joined by a dot with no group between them, matching the dialog step,
        // which fills in only those two fields. Rows and selections are compared with this path.
        FString PrebuildPath()
        {
            return appFromUTF8(std::string(PrebuildPackage) + "." + PrebuildName);
        }

        // The content browser's row of the session's prebuild, if it lists it.
        std::optional<std::size_t> BrowserRow(WxEditorFrame& aFrame)
        {
            // Without a browser the empty list stands in and the loop finds nothing. Both choices
            // are const lvalues of one type, so the reference binds without copying the entries.
            // The row is an index into the list as it is now; look it up again after the list may
            // have changed.
            const WxContentBrowser* browser = aFrame.GetContentBrowser();
            const std::vector<FBrowserEntry> none;
            const std::vector<FBrowserEntry>& entries = browser != nullptr ? browser->GetEntries() : none;
            for (std::size_t row = 0; row < entries.size(); ++row)
                if (entries[row].Object != nullptr && entries[row].Object->GetPathName() == PrebuildPath())
                    return row;
            return std::nullopt;
        }

        // The dialog Create Prebuild opens, answered as a person does: a
        // click into each field, the text typed, then OK; done once the
        // content browser lists the new prebuild.
        FStep PrebuildNamed()
        {
            return {"prebuild_named",
                    [phase = 0](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        aWhy = "the package / group / name dialog never opened";
                        wxDialog* dialog = NameDialog();
                        // Up to phase 3 a missing dialog is simply waited for. Phase 4 handles it
                        // as a failure, and phase 5 no longer needs the dialog, which OK is
                        // expected to close.
                        if (phase < 4 && dialog == nullptr)
                            return EStep::Waiting;
                        const char* const fields[] = {"ID_TEXT_PACKAGE", "ID_TEXT_NAME"};
                        const char* const texts[] = {PrebuildPackage, PrebuildName};
                        // Even phases click a field and odd ones type into it, one input per call,
                        // so the window can handle each before the next. Halving the phase picks
                        // the field: 0 and 1 give index 0, the package; 2 and 3 give index 1, the
                        // name.
                        if (phase == 0 || phase == 2)
                        {
                            wxTextCtrl* field = DialogText(*dialog, fields[phase / 2]);
                            if (field == nullptr)
                                return Check(false, aWhy, "the dialog has no such field");
                            Input().ClickWindow(*field);
                        }
                        else if (phase == 1 || phase == 3)
                            Input().Text(texts[phase / 2]);
                        else if (phase == 4)
                        {
                            if (dialog == nullptr)
                                return Check(false, aWhy, "the dialog closed before its OK was clicked");
                            aWhy = "the dialog's fields do not hold what was typed";
                            const wxTextCtrl* package = DialogText(*dialog, fields[0]);
                            const wxTextCtrl* name = DialogText(*dialog, fields[1]);
                            // The typed text may not have arrived yet, so a mismatch waits instead
                            // of failing. OK is clicked only once both fields hold exactly what
                            // was typed, which keeps the prebuild from being created under a
                            // partial name.
                            if (package == nullptr || name == nullptr || package->GetValue() != PrebuildPackage ||
                                name->GetValue() != PrebuildName)
                                return EStep::Waiting;
                            wxWindow* ok = dialog->FindWindow(wxID_OK);
                            if (ok == nullptr)
                                return Check(false, aWhy, "the dialog has no OK button");
                            Input().ClickWindow(*ok);
                        }
                        else
                        {
                            aWhy = "the content browser does not list the new prebuild";
                            // Tests whether there is a row, not its number, so a prebuild listed
                            // at row 0 counts as found.
                            return BrowserRow(aFrame) ? EStep::Done : EStep::Waiting;
                        }
                        ++phase;
                        return EStep::Waiting;
                    },
                    false};
        }

        // A click on the prebuild's row of the content browser; done once
        // the browser's selection is the prebuild.
        FStep PrebuildChosen()
        {
            return {"prebuild_chosen",
                    [clicked = false](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        if (!clicked)
                        {
                            const std::optional<std::size_t> row = BrowserRow(aFrame);
                            WxContentBrowser* browser = aFrame.GetContentBrowser();
                            // A row is only found through an existing browser, so testing the row
                            // first makes the browser pointer good to use. The row must also be
                            // scrolled into view, or there is nothing on screen to click.
                            if (!row || !browser->IsRowVisible(*row))
                                return Check(false, aWhy, "the content browser shows no row of the prebuild");
                            const wxRect rect = browser->GetItemRect(*row);
                            // Aims at the middle of the row: one at (0, 40) sized 200 by 20 is
                            // clicked at (100, 50), then converted to screen coordinates.
                            Input().Click(FWindowInput::ScreenOf(*browser, rect.GetPosition() + rect.GetSize() / 2));
                            clicked = true;
                            return EStep::Waiting;
                        }
                        aWhy = "the click did not choose the prebuild";
                        const std::vector<UObject*>& chosen = aFrame.GetEditor().BrowserSelection;
                        // Exactly one object may be chosen, so a leftover selection beside the
                        // prebuild does not pass.
                        return chosen.size() == 1 && chosen.front()->GetPathName() == PrebuildPath() ? EStep::Done
                                                                                                        : EStep::Waiting;
                    },
                    false};
        }

        // Null when the origin chunk is not among the world's levels or has no terrain; the
        // placing step turns that into its failure message.
        const ATerrain* OriginTerrain()
        {
            for (ULevel* level : GWorld->GetLevels())
                if (ChunkOf(level) == OriginChunk)
                    for (AActor* actor : level->GetActors())
                        if (actor != nullptr && actor->IsA(ATerrain::StaticClass()))
                            return static_cast<const ATerrain*>(actor);
            return nullptr;
        }

        // Add Prebuild on the ground of the origin chunk; done once the
        // prebuild's actors stand there, selected.
        FStep PrebuildPlaced()
        {
            // Shared by the two functions below: the first fills it before the menu entry is used,
            // the second reads it to tell new actors from old ones.
            auto before = std::make_shared<std::set<AActor*>>();
            return ContextMenuEntry(
                "prebuild_placed", IDM_ADD_PREBUILD,
                [before](WxEditorFrame& aFrame, wxPoint& aPixel, std::string& aWhy) {
                    for (ULevel* level : GWorld->GetLevels())
                        before->insert(level->GetActors().begin(), level->GetActors().end());
                    FVector ground(PlaceX, PlaceY, 0.0f);
                    const ATerrain* terrain = OriginTerrain();
                    // The height must be known before the point is projected: a point left at
                    // height 0 would land on another pixel wherever the ground is higher or lower.
                    if (terrain == nullptr || !terrain->GetHeightAt(ground.X, ground.Y, ground.Z))
                    {
                        aWhy = "chunk 00000000 has no ground at the prebuild's place";
                        return false;
                    }
                    if (!ViewportPixel(*aFrame.GetLevelViewport(), ground, aPixel))
                    {
                        aWhy = "the camera does not show the prebuild's place";
                        return false;
                    }
                    return true;
                },
                [before](WxEditorFrame& aFrame, std::string& aWhy) {
                    aWhy = "no prebuild was placed";
                    const std::vector<AActor*> selected = aFrame.GetEditor().GetSelectedActors().GetSelectedOf<AActor>();
                    // Waits for two selected actors that were both absent before. The pair the
                    // prebuild was made from may still be selected, and is also two actors, but it
                    // is in the earlier set and so does not pass.
                    if (selected.size() != 2 || before->count(selected[0]) != 0 || before->count(selected[1]) != 0)
                        return EStep::Waiting;
                    // Emptied first, so the list holds the actors of this placing alone.
                    GPlaced.clear();
                    for (const AActor* actor : selected)
                        GPlaced.push_back({ClassOf(*actor), Where(actor->Location)});
                    return EStep::Done;
                });
        }
    }

    std::vector<FStep> PrebuildEditSteps()
    {
        // The order matters: creating needs the selection, naming needs the dialog that creating
        // opens, and the row can be chosen only once the prebuild is listed.
        std::vector<FStep> steps;
        steps.push_back(ActorsSelected());
        steps.push_back(ContextMenuEntry(
            "prebuild_created", IDM_CREATE_PREBUILD,
            [](WxEditorFrame& aFrame, wxPoint& aPixel, std::string& aWhy) {
                // The menu opens over the first selected actor.
                const std::vector<AActor*> selected = aFrame.GetEditor().GetSelectedActors().GetSelectedOf<AActor>();
                // ActorPixel makes sure the menu opens over a selected actor and not over
                // something in front of it.
                if (selected.empty() || !ActorPixel(*aFrame.GetLevelViewport(), *selected.front(), aPixel))
                {
                    aWhy = "the camera does not show the selected actors";
                    return false;
                }
                return true;
            },
            [](WxEditorFrame&, std::string&) { return EStep::Done; }, false));
        // The step before reports done at once, because its result is the dialog; waiting for that
        // dialog to open is left to this one.
        steps.push_back(PrebuildNamed());
        steps.push_back(PrebuildChosen());
        steps.push_back(PrebuildPlaced());
        return steps;
    }

    // Run it after the save and in the session that placed the prebuild, since it reads GPlaced.
    // Each placed actor must still be in the world and belong to the origin chunk's level before
    // it is noted.
    FStep PrebuildNoted()
    {
        return {"prebuild_noted",
                [](WxEditorFrame&, std::string& aWhy) {
                    // The saved actors by class and place (a save may move an
                    // actor into its chunk's level, as a copy).
                    std::size_t index = 0;
                    for (const FPlaced& placed : GPlaced)
                    {
                        const AActor* found = nullptr;
                        for (ULevel* level : GWorld->GetLevels())
                            for (const AActor* actor : level->GetActors())
                                if (actor != nullptr && !actor->IsPendingKill() && ClassOf(*actor) == placed.Class &&
                                    Where(actor->Location) == placed.At)
                                    found = actor;
                        if (found == nullptr)
                            return Check(false, aWhy, "the saved world lost the placed " + placed.Class + " at " + placed.At);
                        // Finding the actor is not enough: one that stayed in the persistent level
                        // has the right class and place but would fail here.
                        if (ChunkOf(found->GetLevel()) != OriginChunk)
                            return Check(false, aWhy,
                                         "the placed " + placed.Class + " was saved in " + appToUTF8(ChunkOf(found->GetLevel())) +
                                             ", not in the chunk that holds it");
                        // Numbered from 1, so two actors give prebuild-actor-1 and
                        // prebuild-actor-2. PrebuildFound splits the line at white space in this
                        // same order: class, name, chunk, place. Change both together, and keep
                        // spaces out of the fields.
                        WriteNote("prebuild-actor-" + std::to_string(++index),
                                  placed.Class + " " + appToUTF8(found->GetName()) + " " + appToUTF8(OriginChunk) + " " +
                                      placed.At);
                    }
                    // Written after the loop, so a lost or misplaced actor ends the step before
                    // these two notes exist. With nothing placed the count is noted as 0 and the
                    // step then fails.
                    WriteNote("prebuild", appToUTF8(PrebuildPath()));
                    WriteNote("prebuild-actors", std::to_string(GPlaced.size()));
                    return Check(!GPlaced.empty(), aWhy, "no prebuild was placed");
                },
                false};
    }

    FStep PrebuildFound()
    {
        return {"prebuild_found",
                [](WxEditorFrame& aFrame, std::string& aWhy) {
                    // A local copy, so looking up a missing key with [] only adds an empty string
                    // here. Without any notes both checks below are skipped and the step is done.
                    std::map<std::string, std::string> notes = ReadNotes();
                    // The prebuild is read from its file again.
                    if (!notes["prebuild"].empty() && !BrowserRow(aFrame))
                        return Check(false, aWhy, "the content browser does not list " + notes["prebuild"]);
                    // std::stoul throws on an empty string, so a missing count is taken as 0
                    // before it gets there.
                    const std::size_t count = notes["prebuild-actors"].empty() ? 0 : std::stoul(notes["prebuild-actors"]);
                    for (std::size_t index = 1; index <= count; ++index)
                    {
                        const std::string& note = notes["prebuild-actor-" + std::to_string(index)];
                        std::istringstream in(note);
                        std::string className, name, chunk, at;
                        in >> className >> name >> chunk >> at;
                        // Chunk and name are the keys for the lookup; class and place are then
                        // compared with what was noted. The chunk's level must be loaded by now,
                        // or the actor counts as missing.
                        const AActor* actor = ChunkActor(appFromUTF8(chunk), appFromUTF8(name));
                        if (actor == nullptr)
                            return Check(false, aWhy, "chunk " + chunk + " holds no " + name + " after the restart");
                        // The place is compared as text made by Where on both sides, so it matches
                        // to the precision Where prints.
                        if (ClassOf(*actor) != className || Where(actor->Location) != at)
                            return Check(false, aWhy,
                                         name + " came back as a " + ClassOf(*actor) + " at " + Where(actor->Location) +
                                             ", not as noted: " + note);
                    }
                    return EStep::Done;
                },
                false};
    }
}
