/*
 * Builds a mode's bar as a panel that starts hidden.
 */
#include "editor/WxModeBar.h"

WxModeBar::WxModeBar(wxWindow* aParent, wxWindowID aId)
    : wxPanel(aParent, aId, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("ModeBar"))
{
    Hide();
}
