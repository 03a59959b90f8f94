/*
 * Checks the MD5 and CRC-32 code against known digests and against zlib. The MD5 tests cover
 * single calls, input split over several updates, narrow and wide hex output, and the wiping of
 * the context by its destructor. The CRC tests compare single values and a running checksum with
 * zlib, then call the function from several threads at once.
 */
#include "common/DRXCRC32.h"
#include "common/DRXMD5.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

namespace
{
    std::string hexOf(const DRX::MD5Digest& aDigest)
    {
        std::ostringstream text;
        DRX::appendHexDigest(aDigest, text);
        return text.str();
    }

    std::string md5Hex(const std::string& aText)
    {
        DRX::MD5Digest digest{};
        // Only a pointer is passed, without a length, so the test texts must not contain zero
        // bytes.
        DRX::md5OfText(aText.c_str(), digest);
        return hexOf(digest);
    }
}

TEST(MD5, MatchesReferenceVectorsAcrossTheBlockBoundary)
{
    struct Case
    {
        std::string text;
        const char* digest;
    };
    // MD5 padding needs one marker byte and eight length bytes: 55 + 1 + 8 fills one block of 64
    // exactly, while 56 input bytes need a second block.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // 55, 56, 63, 64 and 65 bytes: the padding fits, spills, and the input fills a block.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(md5Hex(c.text), c.digest);
    }
}

TEST(MD5, PiecewiseUpdatesEqualOneUpdateAndPrintWide)
{
    const std::string text(130, 'x');
    DRX::MD5Digest whole{};
    DRX::md5OfText(text.c_str(), whole);
    // The 130 bytes are two blocks and two bytes more. The splits leave the first update one byte
    // in, just below, at and just above a block edge, and one byte before the end.
    for (const std::size_t split : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{129}})
    {
        SCOPED_TRACE(split);
        DRX::MD5Context context;
        DRX::MD5Init(context);
        DRX::MD5Update(context, text.data(), split);
        DRX::MD5Update(context, text.data() + split, text.size() - split);
        DRX::MD5Digest pieces{};
        DRX::MD5Final(context, pieces);
        EXPECT_EQ(pieces, whole);
    }
    std::wostringstream wide;
    DRX::appendHexDigest(whole, wide);
    const std::wstring wideText = wide.str();
    EXPECT_EQ(wideText.size(), 32u);
    // Hex digits are plain ASCII, so narrowing character by character loses nothing.
    EXPECT_EQ(std::string(wideText.begin(), wideText.end()), hexOf(whole));
}

TEST(MD5, ContextIsWipedWhenItsScopeEnds)
{
    // The test owns the storage, so its bytes can still be looked at after the context in it has
    // been destroyed.
    alignas(DRX::MD5Context) unsigned char storage[sizeof(DRX::MD5Context)];
    auto* context = new (storage) DRX::MD5Context;
    DRX::MD5Init(*context);
    DRX::MD5Update(*context, "secret", 6);
    // An object made with placement new needs this explicit call; the destructor does the wiping
    // checked below.
    context->~MD5Context();
    for (const unsigned char byte : storage)
        ASSERT_EQ(byte, 0);
}

TEST(CRC32, FoldsValuesLikeZlib)
{
    EXPECT_EQ(DRX::updateCrc32(0, 0), 0x2144DF1Cu);
    const std::uint32_t values[] = {0, 1, 0xFFFFFFFF, 0x12345678, 0x80000000, 0xDEADBEEF};
    std::uint32_t ours = 0;
    uLong theirs = crc32(0L, Z_NULL, 0);
    for (const std::uint32_t value : values)
    {
        SCOPED_TRACE(value);
        // The lowest byte goes first whatever the byte order of the machine, because updateCrc32
        // is expected to fold a value in that order.
        const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
        EXPECT_EQ(DRX::updateCrc32(0, value), crc32(0L, bytes, 4)) << "from 0: the plain CRC of the four bytes";
        // Both sums carry on from their previous result, so a mistake in chaining shows even when
        // each single value is right.
        ours = DRX::updateCrc32(ours, value);
        theirs = crc32(theirs, bytes, 4);
        EXPECT_EQ(ours, theirs) << "continued from a running value";
    }
}

TEST(CRC32, TableBuiltByRacingThreadsGivesOneResult)
{
    std::vector<std::uint32_t> results(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own element and the vector is not resized meanwhile, so no lock
    // is needed. The index is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = DRX::updateCrc32(0, 0x12345678); });
    // All threads must have finished before the results are read.
    for (auto& thread : threads)
        thread.join();
    for (const std::uint32_t result : results)
        EXPECT_EQ(result, results.front());
}
