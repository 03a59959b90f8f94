// CRC-32 (reflected IEEE 802.3 polynomial 0xEDB88320) folded over 32-bit
// values, for fingerprinting script and sequence records. Any thread may
// call; the table is built once, on first use.
#pragma once

#include <cstdint>

namespace DRX
{
    // Builds the table if it is not built yet; updateCrc32 calls it itself.
    void makeCrc32Table();

    // Continues aCrc over aValue's four bytes, little-endian, with the usual
    // inversion before and after: the same as zlib's crc32(aCrc, bytes, 4).
    // Starting from 0 gives the plain CRC-32 of the four bytes.
    std::uint32_t updateCrc32(std::uint32_t aCrc, std::uint32_t aValue);
}
