// The session's play in the editor, through the window's input only:
// Build > Play in the editor, W held in the level viewport until the player
// has walked, D held until it has turned, then Escape back to the edited
// world. Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <vector>

namespace Autoedit
{
    // Appends the play steps to aSteps.
    void AppendPlaySteps(std::vector<FStep>& aSteps);
}
