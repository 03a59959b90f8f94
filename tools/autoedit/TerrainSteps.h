// The session's terrain steps, through the window's input only: the
// terrain panel's Quad Select tool, a Ctrl + drag selecting a patch of the
// origin chunk beside its west border, the panel's Copy and Paste, a
// Ctrl + drag pasting it on the border, the paste undone and redone by the
// keyboard (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z), and the border's heights of both
// chunks noted ("edit") or found again after the restart ("check"). Main
// thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <vector>

namespace Autoedit
{
    // From the terrain panel open (Tools > Terrain Editing) to the noted
    // border; screenshots "quads_selected", "pasted", "paste_undone",
    // "paste_redone" and "gradient_band".
    std::vector<FStep> TerrainEditSteps();
    // The noted border heights are the loaded terrains' again (nothing to
    // find when the session before noted none).
    FStep PastedBorderFound();
}
