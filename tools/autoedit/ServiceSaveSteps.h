// The session's content-service save steps: the service's records noted,
// a save with nothing changed that must leave every record as it was, then
// one point of the spawn set Meadow_Wolves nudged (as the region mode's
// drag would move it) and saved again, after which only that point's record
// may differ, with its id, system id and annotation kept. Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <functional>
#include <vector>

namespace Autoedit
{
    // aSave makes the session's File > Save step of the given name.
    std::vector<FStep> ServiceSaveSteps(const std::function<FStep(const std::string&)>& aSave);
}
