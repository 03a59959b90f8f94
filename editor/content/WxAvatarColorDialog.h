// The avatar-set editor's colour choice: the toolkit's modal colour dialog,
// starting from the current colour, its 16 custom colours the presets of one
// colour button (ReadColorPresets). Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/content/AvatarSetClient.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/colourdata.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

// The dialog's data: aColor chosen, each preset that is set in its place.
wxColourData AvatarColourData(const FAvatarColor& aColor, const FAvatarCustomColors& aPresets);
// True, with aColor the chosen colour, when the dialog ends with OK.
bool ChooseAvatarColor(wxWindow* aParent, const FAvatarCustomColors& aPresets, FAvatarColor& aColor);
