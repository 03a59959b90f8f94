/*
 * Puts a command entry and its latest answer into the status bar's first field. Enter hands the
 * text to Run, which records it, sends it to the running game or to the editor, and shows the
 * collected output beside the entry. OnKey walks the same history that Run fills, through the
 * shared position mHistoryAt.
 */
#include "editor/WxEditorCommandLine.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"

#include <algorithm>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

namespace
{
    // Commands kept for Up and Down: more than a session's typing needs.
    constexpr std::size_t MaxHistory = 100;
    // Pixels of the bar the line takes at most; the left stays the menus' help.
    constexpr int LineWidth = 720;

    // The command's lines for the frame and the editor log alike.
    class FCommandOutput final : public FOutputDevice
    {
    public:
        void Log(const FString& aText) override
        {
            mLog.Log(aText);
            // The label has a single line, so the pieces are joined by spaces: "a" then "b" gives
            // "a b".
            Text += (Text.empty() ? L"" : L" ") + aText;
        }
        FString Text;

    private:
        FEditorLogDevice mLog;
    };
}

WxEditorCommandLine::WxEditorCommandLine(wxStatusBar& aBar, UUnrealEdEngine& aEditor)
    : wxPanel(&aBar, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("EditorCommandLine")),
      mBar(aBar), mEditor(aEditor)
{
    // In the bar's colours and without a frame: an empty line is the bar.
    SetBackgroundColour(aBar.GetBackgroundColour());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    mEntry = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_PROCESS_ENTER | wxBORDER_NONE, wxDefaultValidator, wxT("EditorCommandEntry"));
    mEntry->SetMaxLength(static_cast<unsigned long>(FExecLimits::MaxLineLength));
    mEntry->SetHint(wxT("Editor command"));
    row->Add(mEntry, 1, wxEXPAND);
    mOutput = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    row->Add(mOutput, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    SetSizer(row);
    mEntry->Bind(wxEVT_TEXT_ENTER, &WxEditorCommandLine::OnEnter, this);
    mEntry->Bind(wxEVT_KEY_DOWN, &WxEditorCommandLine::OnKey, this);
    aBar.Bind(wxEVT_SIZE, [this](wxSizeEvent& aEvent) {
        Place();
        // Skipped so that the status bar still handles its own resizing.
        aEvent.Skip();
    });
    Place();
}

void WxEditorCommandLine::Place()
{
    wxRect field;
    if (!mBar.GetFieldRect(0, field))
        return;
    // At most half the field: 1000 pixels give 500, while 2000 give the full 720. The line sits at
    // the field's right end.
    const int width = std::min(LineWidth, field.width / 2);
    SetSize(field.GetRight() - width, field.y, width, field.height);
    Layout();
}

bool WxEditorCommandLine::Run(const FString& aLine)
{
    // Leading blanks are dropped. A line of nothing else returns false and leaves the history and
    // the last output alone.
    const std::size_t first = aLine.find_first_not_of(L" \t");
    if (first == FString::npos)
        return false;
    const FString line = aLine.substr(first);
    // A command repeated in succession is stored once; the same command after a different one is
    // stored again.
    if (mHistory.empty() || mHistory.back() != line)
        mHistory.push_back(line);
    if (mHistory.size() > MaxHistory)
        mHistory.erase(mHistory.begin());
    // One past the newest entry, so the next Up shows the command just run.
    mHistoryAt = mHistory.size();

    FCommandOutput out;
    bool done = false;
    if (mEditor.IsPlaying())
        done = mEditor.PlayerExec(line, out);
    else
    {
        const EExecResult result = mEditor.Exec(line, out);
        done = result == EExecResult::Done;
        if (result == EExecResult::Unknown)
            out.Log(L"Unknown command: " + line);
    }
    // A failed command that logged its own reason keeps it; this text stands in when there is
    // none, so a failure is never shown as an empty label.
    if (!done && out.Text.empty())
        out.Log(L"The command was not run: " + line);
    mLastOutput = out.Text;
    mOutput->SetLabel(wxString(mLastOutput.c_str()));
    mOutput->SetToolTip(wxString(mLastOutput.c_str()));
    return done;
}

void WxEditorCommandLine::OnEnter(wxCommandEvent&)
{
    const FString line = mEntry->GetValue().ToStdWstring();
    mEntry->Clear();
    Run(line);
}

void WxEditorCommandLine::OnKey(wxKeyEvent& aEvent)
{
    const int code = aEvent.GetKeyCode();
    if ((code != WXK_UP && code != WXK_DOWN) || mHistory.empty())
    {
        aEvent.Skip();
        return;
    }
    // mHistoryAt stays between 0 and the history's size, where the size stands for an empty entry.
    // With three commands it starts at 3: Up shows index 2, and Down returns to 3 and clears the
    // text.
    if (code == WXK_UP && mHistoryAt > 0)
        --mHistoryAt;
    else if (code == WXK_DOWN && mHistoryAt < mHistory.size())
        ++mHistoryAt;
    mEntry->ChangeValue(mHistoryAt < mHistory.size() ? wxString(mHistory[mHistoryAt].c_str()) : wxString());
    mEntry->SetInsertionPointEnd();
}
