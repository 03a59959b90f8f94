#include "common/ErrorHistory.h"
#include "common/MainGameThread.h"
#include "platform/engine/Core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(ErrorHistory, KeepsTheTenNewestFirst)
{
    InstallFailAssertHandler();
    ErrorHistory::GetInstance().Clear();
    for (int i = 1; i <= 11; ++i)
        FailAssert(("check " + std::to_string(i)).c_str(), "File.cpp", i);
    const auto entries = ErrorHistory::GetInstance().snapshot();
    ASSERT_EQ(entries.size(), ErrorHistory::limit);
    EXPECT_EQ(entries.front().expression, L"check 11");
    EXPECT_EQ(entries.front().line, 11);
    EXPECT_EQ(entries.back().expression, L"check 2") << "the 11th failure drops the oldest";
    EXPECT_EQ(entries.back().file, L"File.cpp");
}

TEST(ErrorHistory, EngineCheckGoesToTheHistoryAndReturns)
{
    InstallFailAssertHandler();
    ErrorHistory::GetInstance().Clear();
    const int* nothing = nullptr;
    check(nothing != nullptr);
    const auto entries = ErrorHistory::GetInstance().snapshot();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].expression, L"nothing != nullptr");
}

TEST(ErrorHistory, AddsFromManyThreadsWhileTheReportCopies)
{
    ErrorHistory::GetInstance().Clear();
    constexpr int threadCount = 6;
    constexpr int addsPerThread = 200;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load())
            EXPECT_LE(ErrorHistory::GetInstance().snapshot().size(), ErrorHistory::limit);
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < threadCount; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < addsPerThread; ++i)
                ErrorHistory::GetInstance().Add(L"thread " + std::to_wstring(t), L"Worker.cpp", i);
        });
    for (auto& writer : writers)
        writer.join();
    done = true;
    reader.join();
    const auto entries = ErrorHistory::GetInstance().snapshot();
    ASSERT_EQ(entries.size(), ErrorHistory::limit);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.file, L"Worker.cpp");
}

TEST(MainGameThread, RecordedBeforeMainAndFalseElsewhere)
{
    EXPECT_TRUE(IsInMainGameThread());
    bool onWorker = true;
    std::thread([&] { onWorker = IsInMainGameThread(); }).join();
    EXPECT_FALSE(onWorker);
}
