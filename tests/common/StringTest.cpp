/*
 * Checks conversion between wide text and UTF-8 in both directions, for standard and library
 * string types, then the handling of malformed or null input and decimal text at the integer
 * limits.
 */
#include "common/DRXString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace
{
    // Regression: narrowing cut each wide unit to its low byte and widening
    // sign-extended each byte, corrupting every character outside ASCII.
    TEST(StringConversion, RoundTripsUnicodeThroughUtf8)
    {
        struct Case
        {
            std::wstring wide;
            std::string narrow;
        };
        // Covers encodings of one to four bytes: U+00E9 takes two, U+4E2D three, U+1F600 four. The
        // last case holds a null character, so its strings are given a length of 3; a plain
        // literal would stop after the a.
        const Case cases[] = {
            {L"", ""},
            {L"Hello, world", "Hello, world"},
            {L"\u00E9", "\xC3\xA9"},
            {L"\u4E2D", "\xE4\xB8\xAD"},
            {L"\U0001F600", "\xF0\x9F\x98\x80"},
            {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.narrow);
            EXPECT_EQ(DRX::narrow(c.wide), c.narrow);
            EXPECT_EQ(DRX::widen(c.narrow), c.wide);
            // Pointer and length are passed so that the null inside the last case is kept.
            const DRX::WString libraryWide(c.wide.data(), c.wide.size());
            const DRX::String libraryNarrow(c.narrow.data(), c.narrow.size());
            EXPECT_EQ(DRX::narrow(libraryWide), libraryNarrow);
            EXPECT_EQ(DRX::widen(libraryNarrow), libraryWide);
        }
        EXPECT_EQ(DRX::narrow(L"\u00E9t\u00E9"), DRX::String("\xC3\xA9t\xC3\xA9"));
        EXPECT_EQ(DRX::widen("\xC3\xA9t\xC3\xA9"), DRX::WString(L"\u00E9t\u00E9"));
    }

    TEST(StringConversion, InvalidInputBecomesReplacementCharacter)
    {
        // The literal is split because \xFFb would read as one hex escape, b being a hex digit.
        EXPECT_EQ(DRX::widen(std::string("a\xFF" "b")), L"a\uFFFDb");
        EXPECT_EQ(DRX::widen(std::string("\xC3")), L"\uFFFD") << "truncated sequence";
        // A lone surrogate has no UTF-8 form, so the three bytes of U+FFFD come out.
        EXPECT_EQ(DRX::narrow(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
        EXPECT_EQ(DRX::narrow(static_cast<const wchar_t*>(nullptr)), DRX::String());
        EXPECT_EQ(DRX::widen(static_cast<const char*>(nullptr)), DRX::WString());
    }

    TEST(StringConversion, NumbersAsDecimalText)
    {
        EXPECT_EQ(DRX::toString(0), "0");
        // The magnitude does not fit in a positive int32_t, so negating it first would overflow.
        EXPECT_EQ(DRX::toString(INT32_MIN), "-2147483648");
        EXPECT_EQ(DRX::toString(INT32_MAX), "2147483647");
        EXPECT_EQ(DRX::toString(INT64_MIN), "-9223372036854775808");
        EXPECT_EQ(DRX::toString(UINT64_MAX), "18446744073709551615");
    }
}
