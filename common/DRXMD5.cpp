/*
 * Computes MD5 digests incrementally and prints them as hexadecimal. MD5Init sets the start state,
 * MD5Update may then be called repeatedly with pieces of any length, and MD5Final pads through
 * MD5Update and writes the digest. The context carries the chaining state, the bit count and the
 * unfinished block between calls; transform consumes each full block of 64 bytes. MD5Final changes
 * the context, so call MD5Init again before reusing it for another message.
 */
#include "common/DRXMD5.h"

#include <cstring>

#include <string.h>

namespace DRX
{
    namespace
    {
        // Per-step left rotations and the sine-derived constants of RFC 1321.
        constexpr std::uint32_t shifts[64] = {
            7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,  14, 20,
            5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        constexpr std::uint32_t sines[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
            0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
            0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
            0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
            0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

        // aBits must lie in 1 to 31, since a shift by 32 is undefined; the shifts table holds 4 to
        // 23.
        std::uint32_t rotateLeft(std::uint32_t aValue, std::uint32_t aBits)
        {
            return (aValue << aBits) | (aValue >> (32 - aBits));
        }

        // Mixes one block of exactly 64 bytes into aState.
        void transform(std::uint32_t (&aState)[4], const std::uint8_t* aBlock)
        {
            std::uint32_t words[16];
            // Words are assembled byte by byte as little-endian, so the result depends on neither
            // host byte order nor alignment: bytes 01 02 03 04 give 0x04030201.
            for (int i = 0; i < 16; ++i)
                words[i] = std::uint32_t(aBlock[i * 4]) | std::uint32_t(aBlock[i * 4 + 1]) << 8 |
                           std::uint32_t(aBlock[i * 4 + 2]) << 16 | std::uint32_t(aBlock[i * 4 + 3]) << 24;
            std::uint32_t a = aState[0], b = aState[1], c = aState[2], d = aState[3];
            for (int i = 0; i < 64; ++i)
            {
                std::uint32_t f;
                int g;
                // Each group of 16 steps has its own mixing function f and its own order g of
                // reading the words. Step 17, for example, reads word (5 * 17 + 1) % 16 = 6.
                if (i < 16)
                    f = (b & c) | (~b & d), g = i;
                else if (i < 32)
                    f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
                else if (i < 48)
                    f = b ^ c ^ d, g = (3 * i + 5) % 16;
                else
                    f = c ^ (b | ~d), g = (7 * i) % 16;
                // The four registers shift round by one place. The old d is kept until a has been
                // used in the sum, and c takes b before b changes.
                const std::uint32_t next = d;
                d = c;
                c = b;
                b = b + rotateLeft(a + f + sines[i] + words[g], shifts[i]);
                a = next;
            }
            // The block's result is added to the state it started from, not stored over it; this
            // chains the blocks together.
            aState[0] += a;
            aState[1] += b;
            aState[2] += c;
            aState[3] += d;
            // The words are a copy of the input. A plain memset before return could be optimised
            // away, explicit_bzero may not be.
            explicit_bzero(words, sizeof words);
        }
    }

    MD5Context::~MD5Context()
    {
        explicit_bzero(this, sizeof *this);
    }

    void MD5Init(MD5Context& aContext)
    {
        aContext.state[0] = 0x67452301;
        aContext.state[1] = 0xefcdab89;
        aContext.state[2] = 0x98badcfe;
        aContext.state[3] = 0x10325476;
        aContext.count[0] = aContext.count[1] = 0;
        std::memset(aContext.buffer, 0, sizeof aContext.buffer);
    }

    void MD5Update(MD5Context& aContext, const void* aBytes, std::size_t aLength)
    {
        const auto* input = static_cast<const std::uint8_t*>(aBytes);
        // Bytes waiting in buffer, taken from the bit count before it is advanced: after 100 bytes
        // the count is 800, and 800 >> 3 & 0x3F = 36.
        std::size_t used = (aContext.count[0] >> 3) & 0x3F;
        // The two halves are joined for the addition so that a carry out of the low word reaches
        // the high one; the total wraps at 2^64 bits.
        const std::uint64_t bits = (std::uint64_t(aContext.count[1]) << 32 | aContext.count[0]) +
                                   (std::uint64_t(aLength) << 3);
        aContext.count[0] = static_cast<std::uint32_t>(bits);
        aContext.count[1] = static_cast<std::uint32_t>(bits >> 32);

        if (used != 0)
        {
            const std::size_t room = 64 - used;
            // Too little to complete the block: the bytes are only stored, and transform waits for
            // a later call.
            if (aLength < room)
            {
                std::memcpy(aContext.buffer + used, input, aLength);
                return;
            }
            std::memcpy(aContext.buffer + used, input, room);
            transform(aContext.state, aContext.buffer);
            input += room;
            aLength -= room;
        }
        // Whole blocks are read directly from the input without passing through buffer. By now
        // buffer holds nothing pending, so the remainder is stored at its start.
        for (; aLength >= 64; input += 64, aLength -= 64)
            transform(aContext.state, input);
        if (aLength != 0)
            std::memcpy(aContext.buffer, input, aLength);
    }

    void MD5Final(MD5Context& aContext, MD5Digest& aDigest)
    {
        // The length must be saved before padding, because the MD5Update calls below advance count
        // as well.
        std::uint8_t length[8];
        for (int i = 0; i < 4; ++i)
        {
            length[i] = static_cast<std::uint8_t>(aContext.count[0] >> (8 * i));
            length[i + 4] = static_cast<std::uint8_t>(aContext.count[1] >> (8 * i));
        }
        // One 0x80 byte, then zeros up to 56 bytes modulo 64, then the length.
        static constexpr std::uint8_t padding[64] = {0x80};
        const std::size_t used = (aContext.count[0] >> 3) & 0x3F;
        // The eight length bytes must end a block. With 3 bytes used, 53 of padding reach 56; with
        // 60 used, 60 more reach 120, 56 into the next block. The longest padding is 64 bytes, at
        // 56 used, which is the size of the array.
        MD5Update(aContext, padding, used < 56 ? 56 - used : 120 - used);
        MD5Update(aContext, length, sizeof length);
        for (int i = 0; i < 16; ++i)
            aDigest[i] = static_cast<std::uint8_t>(aContext.state[i / 4] >> (8 * (i % 4)));
    }

    void md5OfText(const char* aText, MD5Digest& aDigest)
    {
        MD5Context context;
        MD5Init(context);
        MD5Update(context, aText, std::strlen(aText));
        MD5Final(context, aDigest);
    }

    namespace
    {
        // One body serves narrow and wide streams; the digits are ASCII, so a cast is enough to
        // widen them.
        template <class Char>
        void writeHex(const MD5Digest& aDigest, std::basic_ostream<Char>& aStream)
        {
            static constexpr char digits[] = "0123456789abcdef";
            Char text[32];
            for (std::size_t i = 0; i < aDigest.size(); ++i)
            {
                // High half first: the byte 0xA7 is written as "a7". The text has no terminator,
                // hence the explicit count in the write.
                text[i * 2] = static_cast<Char>(digits[aDigest[i] >> 4]);
                text[i * 2 + 1] = static_cast<Char>(digits[aDigest[i] & 0x0F]);
            }
            aStream.write(text, 32);
        }
    }

    void appendHexDigest(const MD5Digest& aDigest, std::ostream& aStream)
    {
        writeHex(aDigest, aStream);
    }

    void appendHexDigest(const MD5Digest& aDigest, std::wostream& aStream)
    {
        writeHex(aDigest, aStream);
    }
}
