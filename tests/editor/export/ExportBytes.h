// Little-endian fields read back from an exported binary block, whatever
// the host's byte order.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace ExportBytes
{
    inline std::uint32_t u32At(const std::string& aBytes, std::size_t aOffset)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(aBytes.at(aOffset + i))) << (8 * i);
        return value;
    }
    inline std::int32_t i32At(const std::string& aBytes, std::size_t aOffset)
    {
        return static_cast<std::int32_t>(u32At(aBytes, aOffset));
    }
    inline float f32At(const std::string& aBytes, std::size_t aOffset)
    {
        return std::bit_cast<float>(u32At(aBytes, aOffset));
    }
}
