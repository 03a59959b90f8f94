// The mark-up scanner and parser, the colour reader, the raw index and
// position conversions and the safe cut, without a GUI system.
#include "GuiFixture.h"

#include "widgets/RichTextUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using RichTextUtils::TextPosition;
    using WidgetTest::utf8;

    struct ExpectedWord
    {
        const char* text;
        const char* link;
        std::uint32_t colour;
        bool underline;
        std::uint32_t textStart;
        std::uint32_t textEnd;
        std::uint32_t elementStart;
        std::uint32_t elementEnd;
    };

    struct ParseCase
    {
        const char* markup;
        std::vector<ExpectedWord> words;
    };

    std::string text(const CEGUI::String& aText) { return aText.c_str(); }

    TEST(Markup, ParsesEveryDocumentedForm)
    {
        const std::vector<ParseCase> cases = {
            {"", {}},
            {"hello world", {{"hello ", "", 0, false, 0, 6, 0, 6}, {"world", "", 0, false, 6, 11, 6, 11}}},
            {"a  b", {{"a ", "", 0, false, 0, 2, 0, 2}, {" ", "", 0, false, 2, 3, 2, 3}, {"b", "", 0, false, 3, 4, 3, 4}}},
            {"ab ", {{"ab ", "", 0, false, 0, 3, 0, 3}}},
            {"a^xb", {{"a^", "", 0, false, 0, 2, 0, 2}, {"xb", "", 0, false, 2, 4, 2, 4}}},
            {"abc^", {{"abc^", "", 0, false, 0, 4, 0, 4}}},
            {"^", {{"^", "", 0, false, 0, 1, 0, 1}}},
            {"a^^b", {{"a", "", 0, false, 0, 1, 0, 1}, {"^", "", 0, false, 1, 2, 1, 3}, {"b", "", 0, false, 3, 4, 3, 4}}},
            {"a^Ub", {{"a", "", 0, false, 0, 1, 0, 1}, {"b", "", 0, true, 3, 4, 3, 4}}},
            {"^Ua^Ub", {{"a", "", 0, true, 2, 3, 2, 3}, {"b", "", 0, false, 5, 6, 5, 6}}},
            {"^CFF00FF00go^Pon", {{"go", "", 0xFF00FF00, false, 10, 12, 10, 12}, {"on", "", 0, false, 14, 16, 14, 16}}},
            {"^Pon", {{"on", "", 0, false, 2, 4, 2, 4}}},
            {"^CFFFF0000a^C00000000b", {{"a", "", 0xFFFF0000, false, 10, 11, 10, 11}, {"b", "", 0, false, 21, 22, 21, 22}}},
            // A partial number counts: alpha 0, fully transparent.
            {"^C12GGGGGGx", {{"x", "", 0x12, false, 10, 11, 10, 11}}},
            // A bad colour pushes nothing; its eight characters are still taken.
            {"^CGGGGGGGGx", {{"x", "", 0, false, 10, 11, 10, 11}}},
            // Fewer than eight characters after the code: they are text.
            {"^C1234ab", {{"1234ab", "", 0, false, 2, 8, 2, 8}}},
            {"see ^Ltarget^Lhere^L now",
             {{"see ", "", 0, false, 0, 4, 0, 4},
              {"here", "target", 0, false, 14, 18, 4, 20},
              {" ", "", 0, false, 20, 21, 20, 21},
              {"now", "", 0, false, 21, 24, 21, 24}}},
            // Colours and underline switched inside a link end with it; the
            // link starts in the colour on top outside.
            {"^CFF0000FF^Lt^L^Ua ^CFFFF0000b^Lc",
             {{"a ", "t", 0xFF0000FF, true, 17, 19, 10, 32},
              {"b", "t", 0xFFFF0000, true, 29, 30, 10, 32},
              {"c", "", 0xFF0000FF, false, 32, 33, 32, 33}}},
            // An unpaired opening code is dropped; the rest is text.
            {"^Lrest", {{"rest", "", 0, false, 2, 6, 2, 6}}},
            // An unclosed link runs to the end of the text.
            {"^Lt^Lre st", {{"re ", "t", 0, false, 5, 8, 0, 10}, {"st", "t", 0, false, 8, 10, 0, 10}}},
            // Code points, not bytes: the umlaut and the CJK characters count one each.
            {"gr\xC3\xBC\xC3\x9F" "e ^CFFFF0000\xE6\x97\xA5\xE6\x9C\xAC",
             {{"gr\xC3\xBC\xC3\x9F" "e ", "", 0, false, 0, 6, 0, 6},
              {"\xE6\x97\xA5\xE6\x9C\xAC", "", 0xFFFF0000, false, 16, 18, 16, 18}}},
        };
        for (const ParseCase& c : cases)
        {
            SCOPED_TRACE(c.markup);
            RichTextUtils::WordList words;
            RichTextUtils::rebuildWords(words, utf8(c.markup));
            ASSERT_EQ(words.size(), c.words.size());
            for (std::size_t i = 0; i < words.size(); ++i)
            {
                SCOPED_TRACE(i);
                const ExpectedWord& expected = c.words[i];
                EXPECT_EQ(text(words[i].text), expected.text);
                EXPECT_EQ(text(words[i].link), expected.link);
                EXPECT_EQ(words[i].colour, expected.colour);
                EXPECT_EQ(words[i].underline, expected.underline);
                EXPECT_EQ(words[i].textStart, expected.textStart);
                EXPECT_EQ(words[i].textEnd, expected.textEnd);
                EXPECT_EQ(words[i].elementStart, expected.elementStart);
                EXPECT_EQ(words[i].elementEnd, expected.elementEnd);
                EXPECT_EQ(words[i].width, 0.0f);
            }
        }
    }

    TEST(Markup, ReadsColoursAsTheHexadecimalFormatDoes)
    {
        struct Case
        {
            const char* digits;
            bool read;
            std::uint32_t value;
        };
        const std::vector<Case> cases = {
            {"FFFF0000", true, 0xFFFF0000},
            {"ff00ff00", true, 0xFF00FF00},
            {"12GGGGGG", true, 0x12},
            {"GGGGGGGG", false, 0},
            {"", false, 0},
            {" 1234567", true, 0x1234567},
            {"0x00FF00", true, 0x00FF00},
            {"-1      ", true, 0xFFFFFFFF},
            {"+A      ", true, 0xA},
            {"123456789", true, 0x12345678},
            // U+0141 would read as "A" if cut to its low byte.
            {"\xC5\x81\xC5\x81\xC5\x81\xC5\x81", false, 0},
            {"\xEF\xBC\xA1" "BCDEF01", false, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.digits);
            std::uint32_t value = 0;
            EXPECT_EQ(RichTextUtils::readColour(utf8(c.digits), 0, value), c.read);
            if (c.read)
            {
                EXPECT_EQ(value, c.value);
            }
        }
    }

    TEST(Markup, ConvertsBetweenRawIndexesAndPositions)
    {
        // "see " 0-4, "here" 14-18 (link 4-20), " " 20-21, "now" 21-24.
        const CEGUI::String markup("see ^Ltarget^Lhere^L now");
        RichTextUtils::WordList words;
        RichTextUtils::rebuildWords(words, markup);

        struct Case
        {
            std::uint32_t index;
            TextPosition position;
        };
        const std::vector<Case> toPosition = {
            {0, {0, 0}},
            {3, {0, 3}},
            // A word's end maps to that word, not to the next one's start.
            {4, {0, 4}},
            // Inside the link's opening codes: the start of the next word.
            {8, {1, 0}},
            {16, {1, 2}},
            {19, {2, 0}},
            {24, {3, 3}},
            {25, {4, 0}},
        };
        for (const Case& c : toPosition)
        {
            SCOPED_TRACE(c.index);
            EXPECT_EQ(RichTextUtils::indexToPosition(words, c.index), c.position);
        }
        EXPECT_EQ(RichTextUtils::positionToIndex(markup, words, {1, 2}), 16u);
        EXPECT_EQ(RichTextUtils::positionToIndex(markup, words, {4, 0}), 24u);
        EXPECT_EQ(RichTextUtils::positionToIndex(markup, words, {9, 9}), 24u);

        // A text of codes only has no words; its end is index 0.
        RichTextUtils::WordList none;
        RichTextUtils::rebuildWords(none, "^CFFFF0000");
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(RichTextUtils::positionToIndex("^CFFFF0000", none, {0, 0}), 0u);
    }

    TEST(Markup, CutsNeverThroughACode)
    {
        struct Case
        {
            const char* markup;
            std::uint32_t length;
            std::uint32_t cut;
        };
        const std::vector<Case> cases = {
            {"abcdef", 4, 4},
            {"abcdef", 10, 6},
            {"ab^CFFFF0000cd", 2, 2},
            {"ab^CFFFF0000cd", 3, 2},
            {"ab^CFFFF0000cd", 7, 2},
            {"ab^CFFFF0000cd", 12, 12},
            {"ab^Ucd", 3, 2},
            {"ab^^cd", 3, 2},
            {"ab^^cd", 4, 4},
            // The link's hidden target would show as text.
            {"a ^Ltarget^Lshown^L", 6, 2},
            {"a ^Ltarget^Lshown^L", 11, 2},
            {"a ^Ltarget^Lshown^L", 12, 12},
            {"a ^Ltarget^Lshown^L", 18, 17},
            // Unknown codes are text and can be cut.
            {"a^xb", 2, 2},
            {"^C1234", 1, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.markup) + " at " + std::to_string(c.length));
            EXPECT_EQ(RichTextUtils::safeCutLength(c.markup, c.length), c.cut);
        }
    }
}
