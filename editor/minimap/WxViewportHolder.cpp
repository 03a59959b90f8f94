/*
 * Supplies a panel that can be made by class name, then set up by Create, which turns off the
 * system's background erasing.
 */
#include "editor/minimap/WxViewportHolder.h"

wxIMPLEMENT_DYNAMIC_CLASS(WxViewportHolder, wxPanel);

bool WxViewportHolder::Create(wxWindow* aParent, wxWindowID aId, const wxPoint& aPosition, const wxSize& aSize,
                              long aStyle, const wxString& aName)
{
    if (!wxPanel::Create(aParent, aId, aPosition, aSize, aStyle, aName))
        return false;
    // The owner paints all of it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}
