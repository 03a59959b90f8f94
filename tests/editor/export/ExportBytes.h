// Little-endian fields read back from an exported binary block.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace ExportBytes
{
    inline std::int32_t i32At(const std::string& aBytes, std::size_t aOffset)
    {
        std::int32_t value = 0;
        std::memcpy(&value, aBytes.data() + aOffset, 4);
        return value;
    }
    inline float f32At(const std::string& aBytes, std::size_t aOffset)
    {
        float value = 0;
        std::memcpy(&value, aBytes.data() + aOffset, 4);
        return value;
    }
}
