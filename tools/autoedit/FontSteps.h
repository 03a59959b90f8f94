// The session's cached-font steps, through the window's input only: File >
// New Asset with the cached font's factory chosen by the keyboard and the
// package and name typed (the font is saved at once), the font's row of the
// content browser right-clicked for its property window, its Height typed
// into the grid (which flushes its cache), and the browser's Save, noted as
// "font=<path>"; the check phase finds the saved height in the font file
// loaded again (nothing to find without the note). Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <vector>

namespace Autoedit
{
    // The font's object path and the height typed into its property window.
    inline constexpr const char* FontPackage = "AutoeditFonts";
    inline constexpr const char* FontName = "SessionFont";
    inline constexpr const char* FontHeight = "24";

    // From the New Asset dialog to the saved edit.
    void AppendFontEditSteps(std::vector<FStep>& aSteps);
    // The font loads from its file with the edited height.
    void AppendFontCheckSteps(std::vector<FStep>& aSteps);
}
