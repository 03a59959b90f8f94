// The chat text filter over 1,000 chat lines against a plain substring
// search of the same words (std::wstring::find of each special word in each
// line, the least any filter must do).
#include "gameplay/ChatTextFilter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace
{
    // The lines are built on the first call and then shared by both benchmarks, so filter and
    // plain search see the same text. The fixed seed and the plain modulo give the same lines on
    // each run, since the output of std::mt19937 is set by the standard.
    const std::vector<std::wstring>& Lines()
    {
        static const std::vector<std::wstring> lines = [] {
            static const wchar_t* const words[] = {L"hello", L"there", L"anyone", L"selling", L"cobalt", L"gate",
                                                   L"team",  L"dog",   L"HOTDOG", L"ready",   L"x",       L"go"};
            std::mt19937 random(7);
            std::vector<std::wstring> made;
            for (int i = 0; i < 1000; ++i)
            {
                std::wstring line;
                for (int w = 0; w < 12; ++w)
                    line += std::wstring(words[random() % std::size(words)]) + L" ";
                made.push_back(line);
            }
            return made;
        }();
        return lines;
    }

    // Both benchmarks fill their list here, so they look for the same six words. Just "dog" occurs
    // in the lines as spelled. "HOTDOG" holds it in capitals, which the case-sensitive find of
    // PlainSearch passes over.
    void Fill(CookedSpecialWordsType& aList)
    {
        for (const wchar_t* word : {L"dog", L"frak", L"smeg", L"gorram", L"drek", L"frell"})
            aList.mWords.push_back({1, 1, 1, word});
    }

    void Filter(benchmark::State& aState)
    {
        CookedSpecialWordsType list;
        Fill(list);
        for (auto _ : aState)
            for (const std::wstring& line : Lines())
                benchmark::DoNotOptimize(ChatTextFilter::filterText(list, line));
        // An item is one line, so an iteration counts 1,000 items in either benchmark, although
        // PlainSearch makes 6,000 finds for them.
        aState.SetItemsProcessed(aState.iterations() * static_cast<std::int64_t>(Lines().size()));
    }
    BENCHMARK(Filter);

    void PlainSearch(benchmark::State& aState)
    {
        CookedSpecialWordsType list;
        Fill(list);
        for (auto _ : aState)
            for (const std::wstring& line : Lines())
                for (const auto& entry : list.mWords)
                    benchmark::DoNotOptimize(line.find(entry.mWord));
        aState.SetItemsProcessed(aState.iterations() * static_cast<std::int64_t>(Lines().size()));
    }
    BENCHMARK(PlainSearch);
}

BENCHMARK_MAIN();
