// The main game thread: the thread that runs the static initialisers, the
// entry and every frame. Its id is recorded before the entry runs.
#pragma once

#include <cstdint>

extern std::uint32_t MainGameThreadId;

// True on the main game thread.
bool IsInMainGameThread();
