// The saves the session has seen end: a save leaves the files of what was
// not edited alone, so a step that saves waits for the save's end, not for
// a file's new write time. Main thread only.
#pragma once

#include <cstdint>

namespace Autoedit
{
    // Every world save that has ended since the session began, written or not.
    std::uint64_t SavesEnded();
}
