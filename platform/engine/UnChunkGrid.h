// The chunk grid of chunked worlds: squares of ChunkSize world units, each
// kept in its own map named after its indices ("World-0001ffff": the
// prefix, a hyphen, then cx and cy as four lower-case hexadecimal digits of
// their 16-bit two's complement). The editor's chunk tools and the minimap
// read the same names. Any thread: no state.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>

struct FChunkGrid
{
    static constexpr float ChunkSize = 10000.0f;
    // The hexadecimal digits of both indices end every chunk-map name.
    static constexpr std::size_t IndexDigits = 8;

    // floor(aCoordinate / ChunkSize) as the chunk tools compute it in single
    // precision, as a 16-bit index (coordinates past the grid wrap as the
    // stored 16 bits do).
    static std::int16_t IndexOf(float aCoordinate);
    // "<prefix>-xxxxyyyy".
    static FString MapName(const FString& aPrefix, std::int16_t aX, std::int16_t aY);
    // The indices from the last eight characters of aName; false when aName
    // is shorter or they are not all hexadecimal digits.
    static bool ParseIndices(const FString& aName, std::int16_t& aX, std::int16_t& aY);
};
