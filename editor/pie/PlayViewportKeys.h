// The play viewport's keys: while the editor plays a level, a key typed in
// the level viewport goes to the game's input (ARVInputRouting, as the
// game window's keys do: the interface first, then the key map and the
// bindable actions), Escape ends play, and Tab opens the play viewport's
// console, whose command goes to the editor's player command hook. The
// filter is installed once a toolkit application exists; outside play it
// lets every key through. Main thread only.
#pragma once

#include <cstdint>

// The game's virtual key of a toolkit key code; 0 for keys the game has none for.
std::uint32_t PlayViewportVirtualKey(int aToolkitKey);

void InstallPlayViewportKeys();
void RemovePlayViewportKeys();
