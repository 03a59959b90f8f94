/*
 * Pins down the byte format shared by the memory streams and how they fail. Values written to an
 * output stream are read back from the same object in the same order; input streams over hand-made
 * bytes then cover reads that run short. An error sticks to the stream and uses up what remained,
 * while the reader still gets a harmless value: zero or an empty string.
 */
#include "platform/server/BinaryIStream.h"
#include "platform/server/MemoryIStream.h"
#include "platform/server/MemoryOStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(BinaryStream, NumbersAndStringsRoundTripLittleEndian)
{
    MemoryOStream stream;
    stream << std::uint8_t{0xAB} << std::int16_t{-2} << std::uint32_t{0x01020304} << std::int64_t{-5} << 1.5f << 2.25;
    stream << std::string_view("text");
    // The sum leaves no room for type tags, so reads must follow the order of the writes. The last
    // 5 is one length byte plus the four letters.
    ASSERT_EQ(stream.size(), 1 + 2 + 4 + 8 + 4 + 8 + 5);
    // Index 3 is the first byte of the 32-bit value, after one byte and a two-byte integer.
    EXPECT_EQ(static_cast<unsigned char>(stream.data()[3]), 0x04u); // least significant byte first

    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    float f = 0;
    double d = 0;
    std::string text;
    stream >> u8 >> i16 >> u32 >> i64 >> f >> d >> text;
    EXPECT_FALSE(stream.error());
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_EQ(i64, -5);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(text, "text");
    EXPECT_EQ(stream.remainingLength(), 0);
}

TEST(BinaryStream, PackedLengthsAtTheirBoundaries)
{
    struct Case
    {
        std::uint32_t value;
        int bytes;
    };
    // Lengths up to 0xFE take one byte. From 0xFF on, a marker byte is followed by three bytes of
    // length, which makes 0xFFFFFF the largest that fits.
    for (const Case& c : {Case{0, 1}, Case{0xFE, 1}, Case{0xFF, 4}, Case{0x10000, 4}, Case{0xFFFFFF, 4}})
    {
        SCOPED_TRACE(c.value);
        MemoryOStream stream;
        stream.writePackedInt(c.value);
        EXPECT_EQ(stream.size(), c.bytes);
        EXPECT_EQ(stream.readPackedInt(), c.value);
        EXPECT_FALSE(stream.error());
    }
    MemoryOStream tooBig;
    tooBig.writePackedInt(0x1000000);
    EXPECT_TRUE(tooBig.error());
}

TEST(BinaryStream, AShortReadFailsTheStreamAndYieldsZeros)
{
    const char bytes[] = {1, 2, 3};
    MemoryIStream stream(bytes, 3);
    // Starts out non-zero, so the zero checked below must have been written by the failed read.
    std::uint32_t value = 0xFFFFFFFF;
    stream >> value;
    EXPECT_TRUE(stream.error());
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(stream.remainingLength(), 0);

    MemoryIStream negative(bytes, 3);
    // Even a refused retrieve returns a pointer, so a caller that checks the error later does not
    // dereference null.
    EXPECT_NE(negative.retrieve(-1), nullptr);
    EXPECT_TRUE(negative.error());
}

TEST(BinaryStream, AStringLongerThanWhatRemainsIsRefused)
{
    // A packed length of 200 over four bytes of text.
    const char bytes[] = {static_cast<char>(200), 'a', 'b', 'c', 'd'};
    MemoryIStream stream(bytes, sizeof(bytes));
    EXPECT_EQ(stream.readString(), "");
    EXPECT_TRUE(stream.error());
    EXPECT_EQ(stream.remainingLength(), 0);

    // Three-byte length field cut short.
    const char cut[] = {static_cast<char>(0xFF), 1};
    // The 0xFF announces three length bytes, but only one follows.
    MemoryIStream shortStream(cut, sizeof(cut));
    EXPECT_EQ(shortStream.readString(), "");
    EXPECT_TRUE(shortStream.error());
}
