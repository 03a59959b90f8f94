// Reads the input as rich-text mark-up followed by editing steps. The bytes
// up to the first 0xFF are the text: ASCII as it stands (so carets, code
// letters and hexadecimal digits are common), the others mapped to code
// points outside ASCII. Each following pair of bytes is one step (an
// operation and a place) on the text: carat moves, typing, erasing a
// character or a range, cutting at a length. After every change the words
// are parsed and measured again and must describe the raw text: spans in
// order and inside it, each word's text the raw characters it names, every
// position and index converting back, widths finite. Nothing may crash.
#include "widgets/RichTextEditing.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
    using RichTextUtils::TextPosition;
    using RichTextUtils::WordList;

    const CEGUI::Font* GFont = nullptr;

    // The GUI library logs nowhere (its default logger writes CEGUI.log into
    // the working folder).
    class QuietLogger final : public CEGUI::Logger
    {
    public:
        void logEvent(const CEGUI::String&, CEGUI::LoggingLevel) override {}
        void setLogFilename(const CEGUI::String&, bool) override {}
    };

    [[noreturn]] void fault(const char* aWhat)
    {
        std::fprintf(stderr, "%s\n", aWhat);
        std::abort();
    }

    void check(bool aHolds, const char* aWhat)
    {
        if (!aHolds)
            fault(aWhat);
    }

    CEGUI::utf32 codePoint(std::uint8_t aByte)
    {
        static const CEGUI::utf32 Wide[] = {0xE9, 0xFC, 0xA0, 0x2028, 0x3000, 0x65E5, 0xFF21, 0x1F600, 0x141, 0x10FFFF};
        return aByte < 0x80 ? aByte : Wide[aByte % (sizeof Wide / sizeof Wide[0])];
    }

    void checkWords(const CEGUI::String& aText, const WordList& aWords)
    {
        const std::uint32_t length = RichTextUtils::rawLength(aText);
        std::uint32_t previousEnd = 0;
        for (const RichTextUtils::Word& word : aWords)
        {
            check(word.textStart < word.textEnd && word.textEnd <= length, "word outside the text");
            check(word.textStart >= previousEnd, "words out of order");
            check(word.elementStart <= word.textStart && word.textEnd <= word.elementEnd && word.elementEnd <= length,
                  "element does not hold its text");
            check(word.text == aText.substr(word.textStart, word.textEnd - word.textStart), "word text differs");
            check(std::isfinite(word.width) && word.width >= 0.0f, "bad width");
            previousEnd = word.textEnd;
        }
        for (std::uint32_t i = 0; i < aWords.size(); ++i)
        {
            for (std::uint32_t offset = 0; offset <= aWords[i].text.length(); ++offset)
            {
                const std::uint32_t index = RichTextUtils::positionToIndex(aText, aWords, {i, offset});
                check(index == aWords[i].textStart + offset, "position to index");
                check(RichTextUtils::positionToIndex(aText, aWords, RichTextUtils::indexToPosition(aWords, index)) ==
                          index,
                      "index does not convert back");
            }
        }
    }

    TextPosition place(const WordList& aWords, std::uint8_t aByte)
    {
        const auto count = static_cast<std::uint32_t>(aWords.size());
        const std::uint32_t word = aByte % (count + 2);
        const std::uint32_t offset = word < count ? (aByte / 8) % (aWords[word].text.length() + 1) : aByte / 64;
        return {word, offset};
    }

    // A move from inside the list stays inside it; one from beyond it gives
    // the end of the text or the position unchanged.
    void checkMove(const WordList& aWords, const TextPosition& aFrom, const TextPosition& aTo)
    {
        if (aTo.word < aWords.size())
            check(aTo.offset <= aWords[aTo.word].text.length(), "offset past its word");
        else
            check((aTo.word == aWords.size() && aTo.offset == 0) || aTo == aFrom, "position past the end");
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QuietLogger logger;
    CEGUI::NullRenderer::bootstrapSystem();
    GFont = &CEGUI::FontManager::getSingleton().createFreeTypeFont(
        "Fuzz", 10.0f, true, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    CEGUI::String text;
    std::size_t at = 0;
    for (; at < aSize && aData[at] != 0xFF; ++at)
        text += codePoint(aData[at]);
    ++at;

    WordList words;
    auto reparse = [&] {
        RichTextUtils::rebuildWords(words, text);
        RichTextUtils::measureWords(words, GFont);
        checkWords(text, words);
    };
    reparse();

    for (; at + 1 < aSize; at += 2)
    {
        const TextPosition p = place(words, aData[at + 1]);
        const std::uint32_t before = RichTextUtils::rawLength(text);
        switch (aData[at] % 8)
        {
        case 0:
            checkMove(words, p, RichTextUtils::charLeft(words, p));
            checkMove(words, p, RichTextUtils::charRight(words, p));
            break;
        case 1:
            checkMove(words, p, RichTextUtils::wordLeft(words, p));
            checkMove(words, p, RichTextUtils::wordRight(words, p));
            break;
        case 2:
        case 3:
        {
            const CEGUI::utf32 typed = codePoint(static_cast<std::uint8_t>(aData[at] / 8 + 0x20));
            const std::uint32_t index = RichTextUtils::insertChar(text, words, p, typed);
            check(index >= 1 && index <= RichTextUtils::rawLength(text), "insertion index outside the text");
            check(text[index - 1] == typed, "typed character not at its index");
            reparse();
            break;
        }
        case 4:
            RichTextUtils::eraseChar(text, words, p);
            check(RichTextUtils::rawLength(text) <= before, "erasing grew the text");
            reparse();
            break;
        case 5:
        {
            TextPosition from = p;
            TextPosition to = place(words, aData[at]);
            if (to < from)
                std::swap(from, to);
            const float width = RichTextUtils::getTextWidth(words, GFont, from, to);
            check(std::isfinite(width) && width >= 0.0f, "bad range width");
            RichTextUtils::eraseRange(text, words, from, to);
            check(RichTextUtils::rawLength(text) <= before, "erasing grew the text");
            reparse();
            break;
        }
        default:
        {
            const std::uint32_t cut = RichTextUtils::safeCutLength(text, aData[at + 1]);
            check(cut <= aData[at + 1] && cut <= before, "cut past its length");
            text = text.substr(0, cut);
            reparse();
            break;
        }
        }
    }
    return 0;
}
