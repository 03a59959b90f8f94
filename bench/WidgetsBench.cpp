// Parsing and measuring one 512-character rich-text line (colour, underline
// and link codes among ordinary words) against the GUI library's own
// measurement of the same visible characters as plain text, with the same
// font on the Null renderer. What a widget pays on every change of its text.
#include "bench/BenchSummary.h"

#include "widgets/RichTextUtils.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <string>

namespace
{
    const CEGUI::Font* GFont = nullptr;

    // The GUI library logs nowhere (its default logger writes CEGUI.log into
    // the working folder).
    class QuietLogger final : public CEGUI::Logger
    {
    public:
        void logEvent(const CEGUI::String&, CEGUI::LoggingLevel) override {}
        void setLogFilename(const CEGUI::String&, bool) override {}
    };

    // 512 code points of mark-up: words in colours, underlined words, links.
    CEGUI::String markedUpLine()
    {
        static const char* const Pieces[] = {
            "Welcome ", "to ", "^CFFFF0000Arcway^P ", "station, ", "^Utraveller^U. ", "Ask ",
            "^Lnpc:mira^Lthe keeper^L ", "about ", "^CFF00FF00green^P ", "gates ", "or ", "^^ ", "markets. ",
        };
        std::string line;
        for (std::size_t i = 0; line.size() < 512; ++i)
            line += Pieces[i % (sizeof Pieces / sizeof Pieces[0])];
        line.resize(512);
        return CEGUI::String(line);
    }

    const CEGUI::String& line()
    {
        static const CEGUI::String text = markedUpLine();
        return text;
    }

    // The visible characters of the line, as plain text.
    const CEGUI::String& plainLine()
    {
        static const CEGUI::String plain = [] {
            RichTextUtils::WordList words;
            RichTextUtils::rebuildWords(words, line());
            CEGUI::String text;
            for (const RichTextUtils::Word& word : words)
                text += word.text;
            return text;
        }();
        return plain;
    }

    void setUp()
    {
        if (GFont != nullptr)
            return;
        static QuietLogger logger;
        CEGUI::NullRenderer::bootstrapSystem();
        GFont = &CEGUI::FontManager::getSingleton().createFreeTypeFont(
            "Bench", 10.0f, true, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        // Every glyph rasterised once, outside the timing.
        GFont->getTextExtent(plainLine());
    }

    void RichTextParseAndMeasure(benchmark::State& aState)
    {
        setUp();
        RichTextUtils::WordList words;
        for (auto _ : aState)
        {
            RichTextUtils::rebuildWords(words, line());
            RichTextUtils::measureWords(words, GFont);
            benchmark::DoNotOptimize(words.data());
        }
        aState.SetItemsProcessed(aState.iterations());
        aState.counters["words"] = static_cast<double>(words.size());
    }

    void RichTextParseOnly(benchmark::State& aState)
    {
        setUp();
        RichTextUtils::WordList words;
        for (auto _ : aState)
        {
            RichTextUtils::rebuildWords(words, line());
            benchmark::DoNotOptimize(words.data());
        }
        aState.SetItemsProcessed(aState.iterations());
    }

    void CeguiPlainTextExtent(benchmark::State& aState)
    {
        setUp();
        for (auto _ : aState)
            benchmark::DoNotOptimize(GFont->getTextExtent(plainLine()));
        aState.SetItemsProcessed(aState.iterations());
        aState.counters["characters"] = static_cast<double>(plainLine().length());
    }
}

BENCHMARK(RichTextParseAndMeasure);
BENCHMARK(RichTextParseOnly);
BENCHMARK(CeguiPlainTextExtent);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("512-character line, parse and measure", "RichTextParseAndMeasure", "CeguiPlainTextExtent",
                        "rich", "plain");
        aReport.compare("512-character line, parse only", "RichTextParseOnly", "CeguiPlainTextExtent", "rich",
                        "plain");
    });
}
