// The session's chunk steps, through the window's input only: an actor of
// chunk 0000ffff clicked, the world saved and the selection found to be
// that actor alone; the world exported and each chunk's models counted; the
// actor dragged by the widget's Y handle across the border into chunk
// 00000000 (where the drag's end moves it); the world exported again and
// the model moved from the old chunk's export into the new one's; Edit >
// Undo then takes the drag back, so the later steps find the sample's
// world. None takes a screenshot. Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <functional>
#include <vector>

namespace Autoedit
{
    // aSave makes the session's save step of a name; aExport its export step.
    std::vector<FStep> ChunkDragSteps(const std::function<FStep(const std::string&)>& aSave,
                                      const std::function<FStep()>& aExport);
}
