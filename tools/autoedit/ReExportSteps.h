// The session's re-export steps: the world exported through the toolbar,
// one chunk level taken out of the world, the world exported again (the
// removed chunk's files must be gone, the others rewritten), then the chunk
// level put back as it was, so the session's own export, its later save and
// the check session see the whole world. No screenshots. Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <vector>

namespace Autoedit
{
    std::vector<FStep> ReExportSteps();
}
