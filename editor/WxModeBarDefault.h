// The plain mode bar: one row naming the mode it is attached to, so the
// designer sees which mode takes the viewport's clicks.
#pragma once

#include "editor/WxModeBar.h"

class wxStaticText;

class WxModeBarDefault final : public WxModeBar
{
public:
    WxModeBarDefault(wxWindow* aParent, wxWindowID aId);

    void ModeAttached(const FEdMode& aMode) override;
    // What the bar says (the mode's description once attached).
    wxString GetLabelText() const;

private:
    wxStaticText* mLabel = nullptr;
};
