/*
 * Shows the progress, results and questions of long editor commands. A command calls
 * BeginProgress, then UpdateProgress per step, whose result says whether to go on, and at last
 * EndProgress; a counter shared by all instances records the dialogs that are up. The list and the
 * lighting options are modal, so an unattended run uses the log and the given values instead. The
 * object also owns the timer that triggers the automatic save.
 */
#include "editor/WxBuildFeedback.h"

#include "editor/EditorAutoSave.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/timer.h>

namespace
{
    bool Unattended()
    {
        return ParseParam(appCmdLine(), L"UNATTENDED");
    }

    // Steps of unknown count show as a pulse; this many units fill the bar.
    constexpr int ProgressRange = 1000;

    // Raised when a dialog is made and lowered when it is destroyed; it has to change together
    // with mProgress or IsCommandRunning gives a wrong answer.
    int GProgressShown = 0;
}

bool WxBuildFeedback::IsCommandRunning()
{
    return GProgressShown > 0;
}

WxBuildFeedback::WxBuildFeedback(wxWindow& aOwner, UUnrealEdEngine& aEditor) : mOwner(aOwner), mEditor(aEditor)
{
    // An interval of zero or less means no timer, and mAutoSave stays null. Otherwise minutes
    // become milliseconds: 5 gives 5 * 60 * 1000 = 300000.
    const std::int32_t minutes = FEditorAutoSave::IntervalMinutes();
    if (minutes <= 0)
        return;
    mAutoSave = std::make_unique<wxTimer>();
    mAutoSave->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AutoSave(); });
    mAutoSave->Start(minutes * 60 * 1000);
}

WxBuildFeedback::~WxBuildFeedback()
{
    EndProgress();
    if (mAutoSave != nullptr)
        mAutoSave->Stop();
}

void WxBuildFeedback::BeginProgress(const FString& aTitle, bool aCancellable)
{
    // A dialog still up from an earlier command goes first; replacing mProgress directly would
    // leave GProgressShown one too high.
    EndProgress();
    mProgress = std::make_unique<wxProgressDialog>(wxString(aTitle.c_str()), wxString(aTitle.c_str()), ProgressRange,
                                                   &mOwner,
                                                   wxPD_APP_MODAL | wxPD_AUTO_HIDE | (aCancellable ? wxPD_CAN_ABORT : 0));
    ++GProgressShown;
}

bool WxBuildFeedback::UpdateProgress(const FString& aText, std::int32_t aDone, std::int32_t aTotal)
{
    debugf("Editor", "%s", appToUTF8(aText).c_str());
    if (mProgress == nullptr)
        return true;
    // Held one below the full range, because a dialog with wxPD_AUTO_HIDE closes itself at its
    // maximum: 3 of 4 gives 750, 4 of 4 gives 999.
    const int value = aTotal > 0 ? std::clamp(aDone * ProgressRange / aTotal, 0, ProgressRange - 1) : 0;
    return mProgress->Update(value, wxString(aText.c_str()));
}

void WxBuildFeedback::EndProgress()
{
    if (mProgress == nullptr)
        return;
    mProgress.reset();
    --GProgressShown;
}

void WxBuildFeedback::ShowList(const FString& aTitle, const std::vector<FString>& aLines)
{
    if (Unattended())
    {
        for (const FString& line : aLines)
            debugf("Editor", "%s: %s", appToUTF8(aTitle).c_str(), appToUTF8(line).c_str());
        return;
    }
    wxDialog dialog(&mOwner, wxID_ANY, wxString(aTitle.c_str()), wxDefaultPosition, wxSize(640, 360),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    wxArrayString items;
    for (const FString& line : aLines)
        items.Add(wxString(line.c_str()));
    rows->Add(new wxListBox(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, items), 1, wxEXPAND | wxALL, 8);
    rows->Add(dialog.CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizer(rows);
    dialog.ShowModal();
}

bool WxBuildFeedback::AskLightingOptions(FLightingOptions& aOptions)
{
    if (Unattended())
        return true;
    wxDialog dialog(&mOwner, wxID_ANY, wxString(Localize(L"UnrealEd", L"LightingOptions", L"UnrealEd").c_str()));
    auto* rows = new wxBoxSizer(wxVERTICAL);
    auto* keep = new wxCheckBox(
        &dialog, wxID_ANY, wxString(Localize(L"UnrealEd", L"LightingKeepActorsInTheirLevels", L"UnrealEd").c_str()));
    keep->SetValue(aOptions.bKeepActorsInTheirLevels);
    rows->Add(keep, 0, wxALL, 12);
    rows->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(rows);
    // Cancel leaves aOptions as it came; the box is read back after OK alone.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    aOptions.bKeepActorsInTheirLevels = keep->GetValue();
    return true;
}

void WxBuildFeedback::RestartAutoSave()
{
    // Start without an argument reuses the timer's interval and counts it from now.
    if (mAutoSave != nullptr)
        mAutoSave->Start();
}

void WxBuildFeedback::AutoSave()
{
    bool saved = false;
    std::string error;
    // Three outcomes: a failure is warned about, a written file is logged, and a run that
    // succeeded without saving stays silent.
    if (!FEditorAutoSave::Run(mEditor, saved, error))
        debugf("Warning", "The automatic save was not written: %s", error.c_str());
    else if (saved)
        debugf("Editor", "Automatic save: %s", FEditorAutoSave::File().string().c_str());
}
