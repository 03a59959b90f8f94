// A plain panel that dialog resources declare (XRC class
// "WxViewportHolder") where a view of the engine's is drawn: the owner
// binds its paint and input. Main thread only.
#pragma once

#include "editor/WxHeaders.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/panel.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

class WxViewportHolder : public wxPanel
{
public:
    WxViewportHolder() = default;
    bool Create(wxWindow* aParent, wxWindowID aId, const wxPoint& aPosition = wxDefaultPosition,
                const wxSize& aSize = wxDefaultSize, long aStyle = 0, const wxString& aName = wxT("WxViewportHolder"));

private:
    wxDECLARE_DYNAMIC_CLASS(WxViewportHolder);
};
