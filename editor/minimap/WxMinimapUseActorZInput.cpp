/*
 * Builds the grid cell's text field with its two buttons and turns a click on either into a
 * request to the window that holds the grid. Get registers one shared editor, whose CreateControls
 * and OnEvent the grid then calls. No value is changed here: only the property's name is passed
 * on.
 */
#include "editor/minimap/WxMinimapUseActorZInput.h"

#include "platform/engine/UnLocalize.h"

namespace
{
    wxString Text(const wchar_t* aKey)
    {
        return wxString(Localize(L"UnrealEd", aKey, L"UnrealEd").c_str());
    }
}

wxPGEditor* WxMinimapUseActorZInput::Get()
{
    // The static makes registration run once; the grid library owns the object from then on.
    static wxPGEditor* const editor = wxPropertyGrid::RegisterEditorClass(new WxMinimapUseActorZInput);
    return editor;
}

wxPGWindowList WxMinimapUseActorZInput::CreateControls(wxPropertyGrid* aGrid, wxPGProperty* aProperty,
                                                                  const wxPoint& aPosition, const wxSize& aSize) const
{
    auto* buttons = new wxPGMultiButton(aGrid, aSize);
    // The order of the two Add calls must match EButton, whose values index the buttons here and
    // in OnEvent.
    buttons->Add(wxT("..."));
    buttons->Add(wxT("<"));
    buttons->GetButton(PickButton)->SetToolTip(Text(L"UseMouseToPickActorFromViewport"));
    buttons->GetButton(SelectionButton)->SetToolTip(Text(L"UseCurrentSelectionInBrowser"));
    // The field gets the width the buttons leave, so both must be added before GetPrimarySize is
    // asked.
    wxPGWindowList windows = wxPGTextCtrlEditor::CreateControls(aGrid, aProperty, aPosition, buttons->GetPrimarySize());
    buttons->Finalize(aGrid, aPosition);
    windows.SetSecondary(buttons);
    return windows;
}

bool WxMinimapUseActorZInput::OnEvent(wxPropertyGrid* aGrid, wxPGProperty* aProperty, wxWindow* aControl,
                                                 wxEvent& aEvent) const
{
    if (aEvent.GetEventType() == wxEVT_BUTTON)
        if (auto* buttons = dynamic_cast<wxPGMultiButton*>(aGrid->GetEditorControlSecondary()))
            if (auto* target = dynamic_cast<FMinimapActorHeightTarget*>(wxGetTopLevelParent(aGrid)))
            {
                if (aEvent.GetId() == buttons->GetButtonId(PickButton))
                {
                    target->pickActor(aProperty->GetName());
                    // False tells the grid that the text field holds no new value to commit.
                    return false;
                }
                if (aEvent.GetId() == buttons->GetButtonId(SelectionButton))
                {
                    target->useSelectedActor(aProperty->GetName());
                    return false;
                }
            }
    return wxPGTextCtrlEditor::OnEvent(aGrid, aProperty, aControl, aEvent);
}
