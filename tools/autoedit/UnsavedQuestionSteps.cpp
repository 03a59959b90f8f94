/*
 * Drives the editor's exit with a change pending: two menu steps make the change, and a last step
 * chooses Exit, finds the dialog, checks its text, takes its picture and clicks Discard. That last
 * step is called tick after tick and returns Waiting until the dialog has been up long enough. Its
 * progress lives in the closure as a flag and a counter, while the dialog itself is looked up
 * afresh on each tick.
 */
#include "tools/autoedit/UnsavedQuestionSteps.h"

#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "platform/engine/Core.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"

#include <cstdio>
#include <filesystem>

namespace Autoedit
{
    namespace
    {
        wxDialog* ShownQuestion()
        {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window);
                    dialog != nullptr && dialog->GetName() == wxT("SaveChangesDialog") && dialog->IsShownOnScreen())
                    return dialog;
            // Null is the ordinary answer until the dialog has come up, so the caller asks again
            // on a later tick.
            return nullptr;
        }

        bool HasText(wxWindow& aWindow, const wxString& aPart)
        {
            // Direct children alone are looked at; a label inside a nested panel would not be
            // found.
            for (wxWindow* child : aWindow.GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child); text != nullptr && text->GetLabel().Contains(aPart))
                    return true;
            return false;
        }

        // Exit chosen, then the question waited for and answered once it
        // has shown for a few ticks (drawn for its picture).
        FStep AnswerQuestion()
        {
            return {"unsaved_question", [chosen = false, shownFor = 0](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        if (!chosen)
                        {
                            // Set before the keys go out, so later ticks go on to the dialog
                            // instead of choosing Exit a second time.
                            chosen = true;
                            // Done from the check means here that the menu keys were sent; the
                            // question is still to come, so it is turned into Waiting.
                            return Check(Input().ChooseMenuEntry(aFrame, *aFrame.GetMenuBar(), IDM_EXIT), aWhy,
                                         "the menu bar has no Exit") == EStep::Done
                                       ? EStep::Waiting
                                       : EStep::Failed;
                        }
                        wxDialog* question = ShownQuestion();
                        // Written before the wait, so a step that never gets past it already
                        // carries its reason.
                        aWhy = "Exit with unsaved changes asked nothing";
                        // Ticks without the dialog leave the counter alone: the first four
                        // sightings wait, and the fifth goes on.
                        if (question == nullptr || ++shownFor < 5)
                            return EStep::Waiting;
                        if (!HasText(*question, wxT("Save changes to Maps/ChunkedSample")))
                            return Check(false, aWhy, "the question does not name the map");
                        // The modal question stands over the frame: the settled
                        // screenshot would wait for it to go, so it is taken here.
                        const std::filesystem::path file =
                            std::filesystem::path(appUserDir()) / "Screenshots" / "autoedit_edit_unsaved_question.png";
                        std::string error;
                        // A failed picture is reported but does not end the step, because the open
                        // dialog still has to be answered.
                        if (!aFrame.SaveScreenshot(file, error))
                            std::fprintf(stderr, "arv-autoedit: screenshot unsaved_question: %s\n", error.c_str());
                        wxWindow* discard = question->FindWindow(wxID_NO);
                        if (discard == nullptr)
                            return Check(false, aWhy, "the question has no Discard");
                        Input().ClickWindow(*discard);
                        return EStep::Done;
                    },
                    false};
        }
    }

    std::vector<FStep> UnsavedQuestionSteps()
    {
        std::vector<FStep> steps;
        steps.push_back(MenuEntry("all_selected", IDM_SELECT_ALL,
                                  [](WxEditorFrame& aFrame) { return aFrame.GetEditor().GetSelectedActors().Num() > 0; }));
        // Needs the selection made by the step before; the modified world it leaves is what makes
        // Exit ask.
        steps.push_back(MenuEntry("unsaved_edit", IDM_DELETE, [](WxEditorFrame& aFrame) {
            return aFrame.GetEditor().IsWorldModified() && aFrame.GetTitle().EndsWith(wxT("*"));
        }));
        steps.push_back(AnswerQuestion());
        return steps;
    }
}
