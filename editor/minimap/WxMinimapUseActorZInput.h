// The property grid's input for a height that can come from an actor: the
// number's text field and two buttons, one that picks an actor with the
// mouse in a level viewport and one that takes the editor's current
// selection. The buttons ask the window that holds the grid, which must be
// an FMinimapActorHeightTarget; the actor's height then goes in as if
// typed. The grid control of the engine class
// UMinimapUseActorZ_CustomInputProxy; registered once with the grid's
// editors. Main thread only.
#pragma once

#include "editor/WxHeaders.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

class FMinimapActorHeightTarget
{
public:
    virtual ~FMinimapActorHeightTarget() = default;
    // aProperty takes the first selected actor's height; nothing without one.
    virtual void useSelectedActor(const wxString& aProperty) = 0;
    // aProperty takes the height of the actor clicked next in a viewport;
    // asked again while it waits, the pick ends.
    virtual void pickActor(const wxString& aProperty) = 0;
};

class WxMinimapUseActorZInput final : public wxPGTextCtrlEditor
{
public:
    // The buttons, in the order they stand after the text field.
    enum EButton
    {
        PickButton = 0,
        SelectionButton = 1,
    };

    // The editor the grid knows; registered on first use.
    static wxPGEditor* Get();

    wxString GetName() const override { return wxT("MinimapUseActorZ_CustomInputProxy"); }
    wxPGWindowList CreateControls(wxPropertyGrid* aGrid, wxPGProperty* aProperty, const wxPoint& aPosition,
                                  const wxSize& aSize) const override;
    bool OnEvent(wxPropertyGrid* aGrid, wxPGProperty* aProperty, wxWindow* aControl, wxEvent& aEvent) const override;
};
