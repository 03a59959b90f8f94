// The editing primitives on raw mark-up: carat movement, typing, erasing a
// character and a range.
#include "widgets/RichTextEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using RichTextUtils::TextPosition;

    RichTextUtils::WordList wordsOf(const CEGUI::String& aText)
    {
        RichTextUtils::WordList words;
        RichTextUtils::rebuildWords(words, aText);
        return words;
    }

    TEST(Editing, MovesByCharacterAndWordSkippingSharedBoundaries)
    {
        // "ab " and "cd".
        const RichTextUtils::WordList words = wordsOf("ab cd");
        struct Case
        {
            const char* move;
            TextPosition (*function)(const RichTextUtils::WordList&, TextPosition);
            TextPosition from;
            TextPosition to;
        };
        const std::vector<Case> cases = {
            {"charLeft", RichTextUtils::charLeft, {1, 0}, {0, 2}},
            {"charLeft", RichTextUtils::charLeft, {0, 0}, {0, 0}},
            {"charLeft", RichTextUtils::charLeft, {2, 0}, {1, 1}},
            {"charRight", RichTextUtils::charRight, {0, 3}, {1, 1}},
            {"charRight", RichTextUtils::charRight, {1, 2}, {2, 0}},
            {"charRight", RichTextUtils::charRight, {2, 0}, {2, 0}},
            {"wordLeft", RichTextUtils::wordLeft, {1, 1}, {1, 0}},
            {"wordLeft", RichTextUtils::wordLeft, {1, 0}, {0, 0}},
            {"wordLeft", RichTextUtils::wordLeft, {2, 0}, {1, 0}},
            {"wordLeft", RichTextUtils::wordLeft, {0, 0}, {0, 0}},
            {"wordRight", RichTextUtils::wordRight, {0, 1}, {0, 3}},
            {"wordRight", RichTextUtils::wordRight, {0, 3}, {1, 2}},
            {"wordRight", RichTextUtils::wordRight, {1, 2}, {2, 0}},
            {"wordRight", RichTextUtils::wordRight, {2, 0}, {2, 0}},
            // Beyond the list: the end of the text, or unchanged.
            {"charLeft", RichTextUtils::charLeft, {7, 3}, {1, 1}},
            {"charRight", RichTextUtils::charRight, {7, 3}, {7, 3}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.move) + " from " + std::to_string(c.from.word) + "," +
                         std::to_string(c.from.offset));
            EXPECT_EQ(c.function(words, c.from), c.to);
        }

        TextPosition start;
        TextPosition end;
        RichTextUtils::getWordBounds(start, end, words, {0, 1});
        EXPECT_EQ(start, (TextPosition{0, 0}));
        EXPECT_EQ(end, (TextPosition{0, 3}));
        RichTextUtils::getWordBounds(start, end, words, {2, 0});
        EXPECT_EQ(start, (TextPosition{2, 0}));
        EXPECT_EQ(end, (TextPosition{2, 0}));
    }

    TEST(Editing, TypingKeepsMarkupIntact)
    {
        struct Case
        {
            const char* before;
            TextPosition carat;
            CEGUI::utf32 typed;
            const char* after;
            std::uint32_t index;
        };
        const std::vector<Case> cases = {
            {"", {0, 0}, '^', "^^", 1},
            {"", {0, 0}, 'x', "x", 1},
            {"ab", {0, 1}, 'x', "axb", 2},
            // At the end of the escaped caret's word: after both carets.
            {"a^^", {1, 1}, 'x', "a^^x", 4},
            // At its start, and at the end of the word before it: in front of it.
            {"a^^", {1, 0}, 'x', "ax^^", 2},
            {"a^^b", {0, 1}, 'x', "ax^^b", 2},
            // After a link's closing code when the link ends the text.
            {"go ^Lt^Lhere^L", {1, 4}, 'x', "go ^Lt^Lhere^Lx", 15},
            // At a link's outer start: before it and the codes in front of it.
            {"go x^U^Lt^Lhere^L", {2, 0}, 'y', "go xy^U^Lt^Lhere^L", 5},
            {"ab ^CFF00FF00^Lt^Lcd^L", {1, 0}, 'x', "ab x^CFF00FF00^Lt^Lcd^L", 4},
            // Inside a link, or between two of its words: the link is replaced.
            {"go ^Lt^Lhere^L", {1, 2}, 'x', "go x", 4},
            {"go ^Lt^Lab cd^L", {1, 3}, 'x', "go x", 4},
            {"go ^Lt^Lab cd^L", {2, 0}, 'x', "go x", 4},
            // Regression: typing inside a link preceded by a code threw; the
            // insertion index came from the words of the erased link.
            {"^CFF00FF00^Lt^Lab^L", {0, 1}, 'x', "^CFF00FF00x", 11},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.before) + " at " + std::to_string(c.carat.word) + "," +
                         std::to_string(c.carat.offset));
            CEGUI::String text(c.before);
            const RichTextUtils::WordList words = wordsOf(text);
            EXPECT_EQ(RichTextUtils::insertChar(text, words, c.carat, c.typed), c.index);
            EXPECT_EQ(text, CEGUI::String(c.after));
        }
        // A non-ASCII character is one code point.
        CEGUI::String text("ab");
        RichTextUtils::insertChar(text, wordsOf(text), {0, 1}, 0x65E5);
        ASSERT_EQ(text.length(), 3u);
        EXPECT_EQ(text[1], 0x65E5u);
    }

    TEST(Editing, ErasesCharactersAndElements)
    {
        struct Case
        {
            const char* before;
            TextPosition at;
            const char* after;
            TextPosition carat;
        };
        const std::vector<Case> cases = {
            {"abc", {0, 1}, "ac", {0, 1}},
            // Forward at a word's end: the next visible character; the code stays.
            {"red ^CFFFF0000blue", {0, 4}, "red ^CFFFF0000lue", {1, 0}},
            // A link word or an escaped caret goes as a whole.
            {"go ^Lt^Lhere^L", {1, 3}, "go ", {0, 3}},
            {"a^^b", {1, 0}, "ab", {0, 1}},
            {"abc", {1, 0}, "abc", {1, 0}},
            {"", {0, 0}, "", {0, 0}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.before) + " at " + std::to_string(c.at.word) + "," +
                         std::to_string(c.at.offset));
            CEGUI::String text(c.before);
            const RichTextUtils::WordList words = wordsOf(text);
            EXPECT_EQ(RichTextUtils::eraseChar(text, words, c.at), c.carat);
            EXPECT_EQ(text, CEGUI::String(c.after));
        }
    }

    TEST(Editing, ErasesRangesKeepingTheCodesBetweenWords)
    {
        struct Case
        {
            const char* before;
            TextPosition from;
            TextPosition to;
            const char* after;
            TextPosition carat;
        };
        const std::vector<Case> cases = {
            {"red ^CFFFF0000blue", {0, 1}, {1, 2}, "r^CFFFF0000ue", {0, 1}},
            {"hello world", {0, 0}, {2, 0}, "", {0, 0}},
            {"ab cd ef", {0, 2}, {2, 1}, "abf", {0, 2}},
            // A link in the range goes whole, once for all its words.
            {"go ^Lt^Lab cd^L now", {0, 1}, {4, 1}, "gow", {0, 1}},
            // Regression: a span that covers no character erased the character
            // at its index (here the "c" and the underline code's caret).
            {"ab ^Ucd", {0, 3}, {1, 0}, "ab ^Ucd", {0, 3}},
            {"abc", {0, 2}, {0, 2}, "abc", {0, 2}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.before);
            CEGUI::String text(c.before);
            const RichTextUtils::WordList words = wordsOf(text);
            EXPECT_EQ(RichTextUtils::eraseRange(text, words, c.from, c.to), c.carat);
            EXPECT_EQ(text, CEGUI::String(c.after));
        }
    }
}
