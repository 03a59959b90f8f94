/*
 * Exercises an allocator that stores each block's size with it, and the global operator new built
 * on the scalable allocator. The fixture routes failed assertions into the shared ErrorHistory and
 * clears it first, so a test can count exactly the entries its own calls caused.
 */
#include "common/ErrorHistory.h"
#include "common/FMallocDRX.h"
#include "common/DRXScalableMalloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace
{
    // Null would pass this check too, which is why the tests rule it out first.
    bool Aligned16(const void* aBlock)
    {
        return reinterpret_cast<std::uintptr_t>(aBlock) % 16 == 0;
    }

    class FMallocDRXTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            InstallFailAssertHandler();
            ErrorHistory::GetInstance().Clear();
        }
        FMallocDRX mMalloc;
    };
}

TEST_F(FMallocDRXTest, BlocksAreAlignedAndRecordTheirSize)
{
    for (std::size_t size : {0u, 1u, 7u, 16u, 17u, 100u, 4096u, 100000u})
    {
        SCOPED_TRACE(size);
        void* block = mMalloc.Malloc(size);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(Aligned16(block));
        EXPECT_EQ(FMallocDRX::StoredSize(block), size);
        // Writes each byte asked for, so the block must really be that large; for size 0 this does
        // nothing.
        std::memset(block, 0xAB, size);
        mMalloc.Free(block);
    }
    void* a = mMalloc.Malloc(0);
    void* b = mMalloc.Malloc(0);
    EXPECT_NE(a, b) << "size 0 still gives distinct blocks";
    mMalloc.Free(a);
    mMalloc.Free(b);
    mMalloc.Free(nullptr);
    EXPECT_TRUE(ErrorHistory::GetInstance().snapshot().empty());
    EXPECT_TRUE(mMalloc.IsInternallyThreadSafe());
}

TEST_F(FMallocDRXTest, ReallocMovesAndKeepsThePrefix)
{
    void* block = mMalloc.Realloc(nullptr, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(FMallocDRX::StoredSize(block), 64u);
    for (int i = 0; i < 64; ++i)
        static_cast<unsigned char*>(block)[i] = static_cast<unsigned char>(i);

    // Shrinking moves the block as well. The new block is taken while the old one still exists, so
    // the two addresses differ.
    void* smaller = mMalloc.Realloc(block, 16);
    ASSERT_NE(smaller, nullptr);
    EXPECT_NE(smaller, block);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(smaller)[i], i);

    void* larger = mMalloc.Realloc(smaller, 1000);
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, smaller);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(larger)[i], i);

    // Size 0 releases the block and answers null, so nothing is left to free.
    EXPECT_EQ(mMalloc.Realloc(larger, 0), nullptr);
    EXPECT_TRUE(ErrorHistory::GetInstance().snapshot().empty());
}

TEST_F(FMallocDRXTest, UnsupportedAlignmentIsRecordedAndStillServed)
{
    const std::wstring expression =
        L"Alignment == DEFAULT_ALIGNMENT && \"Alignment currently unsupported in Ansi Malloc\"";
    // An explicit 16 is not DEFAULT_ALIGNMENT, so the assertion is recorded although the block
    // does come out aligned to 16.
    void* block = mMalloc.Malloc(10, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Aligned16(block));
    auto entries = ErrorHistory::GetInstance().snapshot();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].expression, expression);

    void* moved = mMalloc.Realloc(block, 20, 4);
    ASSERT_NE(moved, nullptr);
    // One entry from the first Malloc, then two from this call: 1 + 2 = 3.
    EXPECT_EQ(ErrorHistory::GetInstance().snapshot().size(), 3u) << "Realloc's own entry and its Malloc's";
    mMalloc.Free(moved);
}

TEST(GlobalNew, ExhaustionThrowsTheScalableAllocatorText)
{
#ifndef ARV_GLOBAL_NEW_LINKED
    GTEST_SKIP() << "sanitizer builds keep the sanitizer's allocator";
#endif
    try
    {
        // More than any machine has: scalable_malloc answers null.
        void* block = ::operator new(std::numeric_limits<std::size_t>::max() / 4);
        ::operator delete(block);
        FAIL() << "no exception";
    }
    catch (const std::bad_alloc& aError)
    {
        EXPECT_STREQ(aError.what(), "scalable_malloc failed");
    }
    // The helper behind the same text is called directly here, to check its own exception type.
    EXPECT_THROW(DRX::scalableMallocOrThrow(std::numeric_limits<std::size_t>::max() / 4), DRX::ScalableAllocFailure);
}
