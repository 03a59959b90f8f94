// The pieces that data types append to the entity-definition digest: a
// signature name followed by its zero byte, and 32-bit numbers as four bytes,
// least significant first.
#pragma once

#include "platform/server/MD5.h"

#include <cstdint>
#include <string_view>

namespace DataTypeSignature
{
    // aName's bytes, then one zero byte ("Uint" adds five bytes).
    inline void addName(MD5& aDigest, std::string_view aName)
    {
        aDigest.appendTerminated(aName);
    }

    inline void addInt32(MD5& aDigest, std::int32_t aValue)
    {
        aDigest.appendUint32(static_cast<std::uint32_t>(aValue));
    }
}
