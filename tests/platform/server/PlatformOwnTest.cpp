// What the server platform has of its own: the protocol digest's hash, the
// reference counts of its shared objects, and its log.
#include "PlatformLogRecorder.h"

#include "platform/server/BWResource.h"
#include "platform/server/MD5.h"
#include "platform/server/ReferenceCount.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
    // Two lowercase digits a byte, high half first: 0xd4 gives "d4".
    std::string hex(const MD5::Digest& aDigest)
    {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (std::uint8_t byte : aDigest)
        {
            text += digits[byte >> 4];
            text += digits[byte & 15];
        }
        return text;
    }

    std::string digestOf(std::string_view aText)
    {
        MD5 md5;
        md5.append(aText);
        return hex(md5.getDigest());
    }

    // Counts destructions in an int owned by the test, which has to outlive every object. The
    // implicit copy constructor copies the reference, so a copy reports to the same int.
    template <class Base>
    struct Counted : Base
    {
        explicit Counted(int& aDeleted) : deleted(aDeleted) {}
        ~Counted() override { ++deleted; }
        int& deleted;
    };
}

TEST(PlatformMD5, GivesTheDigestsOfTheStandardsTestSuite)
{
    // The last text has 80 characters, more than one 64-byte MD5 block, so it also covers carrying
    // state from block to block.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(digestOf(text), digest) << text;
}

TEST(PlatformMD5, ADigestMidwayLetsAppendingGoOnAndCopiesGoTheirOwnWay)
{
    MD5 md5;
    md5.append("ab");
    // Asking for a digest must not close the running hash, since "c" is still appended to the same
    // object below.
    EXPECT_EQ(hex(md5.getDigest()), digestOf("ab"));
    MD5 copy = md5;
    md5.append("c");
    copy.appendTerminated("x");
    copy.appendUint32(0x04030201);
    EXPECT_EQ(hex(md5.getDigest()), digestOf("abc"));
    // The copy left at "ab", then took "x" with its closing zero and the integer, lowest byte
    // first: 3 + 1 + 4 = 8 bytes. The length is spelled out because the literal would otherwise
    // end at the zero inside it.
    EXPECT_EQ(hex(copy.getDigest()), digestOf(std::string_view("abx\0\x01\x02\x03\x04", 8)));
}

TEST(PlatformReferenceCount, TheLastHandleDeletesAndACopyStartsItsOwnCount)
{
    int deleted = 0;
    {
        SmartPointer<Counted<ReferenceCount>> first(new Counted<ReferenceCount>(deleted));
        SmartPointer<Counted<ReferenceCount>> second = first;
        EXPECT_EQ(first->refCount(), 2);
        Counted<ReferenceCount> copied(*first);
        // The count belongs to the handles on one object, so it is not copied along: the original
        // has two, the stack copy none.
        EXPECT_EQ(copied.refCount(), 0);
        first.reset();
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(second->refCount(), 1);
    }
    // The stack copy dies by leaving the block and the heap object by losing its last handle; both
    // add one.
    EXPECT_EQ(deleted, 2) << "the counted object and the stack copy";
}

TEST(PlatformReferenceCount, HandlesOnManyThreadsReleaseTheObjectOnce)
{
    int deleted = 0;
    {
        SmartPointer<Counted<SafeReferenceCount>> shared(new Counted<SafeReferenceCount>(deleted));
        std::vector<std::thread> threads;
        // The capture is by value, so each thread owns a handle besides those it makes in the
        // loop: 40000 copies and releases in all compete for one count.
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([shared] {
                for (int j = 0; j < 10000; ++j)
                    SmartPointer<Counted<SafeReferenceCount>> copy = shared;
            });
        for (std::thread& thread : threads)
            thread.join();
        // Read after the joins, when only the handle in this block should be left. A lost update
        // would show here as another number, or below as a missing or repeated deletion.
        EXPECT_EQ(shared->refCount(), 1);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(PlatformLog, TheResourceManagersLinesGoToThePlatformsMessageCallbacks)
{
    // Set up before the resource, whose constructor already logs the first line.
    PlatformServerTest::PlatformLog log(PlatformServerTest::PlatformLog::Alone);
    const BWResource resource("/nonexistent/resource/folder");
    EXPECT_EQ(log.count("BWResource: the resource folder '/nonexistent/resource/folder' is not an existing "
                        "folder.\n"),
              1);
    EXPECT_FALSE(resource.openSection("entities/entities.xml"));
    // One line from the constructor and one from the section that could not be opened.
    EXPECT_EQ(log.containing("BWResource: ").size(), 2u);
}
