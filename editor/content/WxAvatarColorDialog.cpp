/*
 * Fills the wx colour dialog from a colour and its presets, runs it modally and passes the choice
 * on only after OK, with the DECLARE_CLASS macro set aside while the wx header is read.
 */
#include "editor/content/WxAvatarColorDialog.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/colordlg.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

static_assert(CustomColorCount == wxColourData::NUM_CUSTOM, "the toolkit's dialog has 16 custom places");

wxColourData AvatarColourData(const FAvatarColor& aColor, const FAvatarCustomColors& aPresets)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(wxColour(aColor.R, aColor.G, aColor.B));
    for (std::size_t i = 0; i < CustomColorCount; ++i)
        if (aPresets[i])
            data.SetCustomColour(static_cast<int>(i), wxColour(aPresets[i]->R, aPresets[i]->G, aPresets[i]->B));
    return data;
}

bool ChooseAvatarColor(wxWindow* aParent, const FAvatarCustomColors& aPresets, FAvatarColor& aColor)
{
    wxColourData data = AvatarColourData(aColor, aPresets);
    wxColourDialog dialog(aParent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The dialog works on its own copy of the data, so the choice is read from there. Custom
    // colours changed in the dialog are not taken back into the presets.
    const wxColour chosen = dialog.GetColourData().GetColour();
    aColor = {chosen.Red(), chosen.Green(), chosen.Blue()};
    return true;
}
