// TargetingFactions: the hostility test of the local player against another
// being, the part of targeting that the beings' hostility query uses.
// Reads only the two entities; game thread only.
#pragma once

#include <cstdint>

class GameBeing;
class GamePlayer;

class TargetingFactions
{
public:
    // Factions have numbers 0 to FactionCount - 1.
    static constexpr std::int32_t FactionCount = 44;

    // The relation of aOther to aOwn (1-3 hostile, 4 friendly); 0 when
    // either faction number lies outside the table.
    static std::int32_t Relation(std::int32_t aOwn, std::int32_t aOther);

    // Whether aBeing is hostile to the local player aPlayer.
    static bool IsHostile(const GamePlayer& aPlayer, const GameBeing& aBeing);
};
