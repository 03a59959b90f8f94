// Appends values to a block under construction in the server's byte order,
// little-endian, whatever the host's order.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

inline void ExportAppendU16(std::string& aOut, std::uint16_t aValue)
{
    aOut += static_cast<char>(aValue & 0xFF);
    aOut += static_cast<char>((aValue >> 8) & 0xFF);
}
inline void ExportAppendU32(std::string& aOut, std::uint32_t aValue)
{
    for (int shift = 0; shift < 32; shift += 8)
        aOut += static_cast<char>((aValue >> shift) & 0xFF);
}
inline void ExportAppendI32(std::string& aOut, std::int32_t aValue)
{
    ExportAppendU32(aOut, static_cast<std::uint32_t>(aValue));
}
inline void ExportAppendF32(std::string& aOut, float aValue)
{
    ExportAppendU32(aOut, std::bit_cast<std::uint32_t>(aValue));
}
