// A mode's bar: a panel of the editor frame that the frame shows under its
// toolbar, across the frame, while the bar's mode is current, and hides
// otherwise (WxEditorFrame::AttachModeBar). The frame, its parent
// window, owns and destroys it; the mode only points at it. Main thread only.
#pragma once

#include "editor/WxHeaders.h"

#include <wx/panel.h>

class FEdMode;

class WxModeBar : public wxPanel
{
public:
    // Made hidden: it shows only once the frame docks it for its mode.
    WxModeBar(wxWindow* aParent, wxWindowID aId);

    // aMode now owns the bar (FEdMode::SetModeBar has been called).
    virtual void ModeAttached(const FEdMode& aMode) { static_cast<void>(aMode); }
};
