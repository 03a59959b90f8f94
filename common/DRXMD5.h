// MD5 message digest (RFC 1321), for naming things by content: crash sites,
// shader and appearance cache keys, terrain data. Not for security.
//
// A context belongs to one caller; no locks. Every context is wiped when it
// goes out of scope, also when an exception leaves the scope; MD5Final
// itself leaves it as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>

namespace DRX
{
    using MD5Digest = std::array<std::uint8_t, 16>;

    struct MD5Context
    {
        std::uint32_t state[4];
        // Bits processed so far, low word first.
        std::uint32_t count[2];
        // Input not yet processed.
        std::uint8_t buffer[64];

        ~MD5Context();
    };
    static_assert(sizeof(MD5Context) == 88);

    void MD5Init(MD5Context& aContext);
    void MD5Update(MD5Context& aContext, const void* aBytes, std::size_t aLength);
    // Pads, appends the bit length and writes the state, little-endian.
    void MD5Final(MD5Context& aContext, MD5Digest& aDigest);

    // Digest of a NUL-terminated text's bytes, the terminator excluded.
    void md5OfText(const char* aText, MD5Digest& aDigest);

    // 32 lower-case hexadecimal characters, two per byte, in digest order.
    void appendHexDigest(const MD5Digest& aDigest, std::ostream& aStream);
    void appendHexDigest(const MD5Digest& aDigest, std::wostream& aStream);
}
