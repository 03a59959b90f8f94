// The level viewport's cover-node show flag. Toggling it in a viewport hides
// or shows every cover node of the world, in every view: the cover-node
// actors of the content service, the cover-node components of any actor (mesh actors
// carry them too) by their editor-hidden state. The game's hidden state of
// the components is left alone. Main thread only.
#pragma once

#include <cstdint>

class UWorld;

// Bit 62 of a viewport's show flags.
constexpr std::uint64_t SHOW_CoverNodes = std::uint64_t{1} << 62;

// Every cover node of aWorld's loaded levels hidden (or shown).
void SetCoverNodesHidden(UWorld& aWorld, bool aHidden);
// Flips the flag in aShowFlags, then hides the cover nodes when it is clear.
void OnToggleCoverNodeShowFlag(std::uint64_t& aShowFlags, UWorld& aWorld);
