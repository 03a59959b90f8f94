/*
 * Computes CRC-32 a byte at a time from a 256-entry remainder table. updateCrc32 has the table
 * built before it reads it, so callers need no set-up call.
 */
#include "common/DRXCRC32.h"

#include <mutex>

namespace DRX
{
    namespace
    {
        std::uint32_t crcTable[256];
        std::once_flag crcTableBuilt;

        // The polynomial's terms, each setting bit 31 - exponent: 0xEDB88320.
        constexpr std::uint32_t reflectedPolynomial()
        {
            // The x^32 term is left out, as it has no bit here; exponent 26 sets bit 5, 0x20.
            constexpr int exponents[] = {0, 1, 2, 4, 5, 7, 8, 10, 11, 12, 16, 22, 23, 26};
            std::uint32_t polynomial = 0;
            for (const int exponent : exponents)
                polynomial |= 1u << (31 - exponent);
            return polynomial;
        }
        static_assert(reflectedPolynomial() == 0xEDB88320u);

        void buildTable()
        {
            for (std::uint32_t index = 0; index < 256; ++index)
            {
                std::uint32_t remainder = index;
                for (int step = 0; step < 8; ++step)
                    remainder = (remainder & 1) != 0 ? reflectedPolynomial() ^ (remainder >> 1) : remainder >> 1;
                crcTable[index] = remainder;
            }
        }
    }

    void makeCrc32Table()
    {
        std::call_once(crcTableBuilt, buildTable);
    }

    std::uint32_t updateCrc32(std::uint32_t aCrc, std::uint32_t aValue)
    {
        makeCrc32Table();
        // Undoes the previous call's closing inversion, so chained calls equal one run over all
        // the bytes.
        std::uint32_t crc = ~aCrc;
        // The shifts take the low byte first on any host.
        for (int byte = 0; byte < 4; ++byte)
            crc = crcTable[(crc ^ (aValue >> (8 * byte))) & 0xFF] ^ (crc >> 8);
        return ~crc;
    }
}
