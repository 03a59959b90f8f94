#include "editor/WxModeBarDefault.h"

#include "platform/editor/UnEdMode.h"

#include <wx/sizer.h>

namespace
{
    // Pixels around the label: the bar stays one text row high.
    constexpr int LabelBorder = 4;
}

WxModeBarDefault::WxModeBarDefault(wxWindow* aParent, wxWindowID aId) : WxModeBar(aParent, aId)
{
    mLabel = new wxStaticText(this, wxID_ANY, wxString());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(mLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, LabelBorder);
    SetSizer(row);
}

void WxModeBarDefault::ModeAttached(const FEdMode& aMode)
{
    mLabel->SetLabel(wxString(aMode.GetDescription().c_str()));
    // The bar's best size follows the label, which was empty until now.
    GetSizer()->SetSizeHints(this);
}

wxString WxModeBarDefault::GetLabelText() const
{
    return mLabel->GetLabel();
}
