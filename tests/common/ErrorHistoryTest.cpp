#include "common/ErrorHistory.h"
#include "common/MainGameThread.h"
#include "platform/engine/Core.h"

#include <gtest/gtest.h>

#include <thread>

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

TEST(MainGameThread, RecordedBeforeMainAndFalseElsewhere)
{
    EXPECT_TRUE(IsInMainGameThread());
    bool onWorker = true;
    std::thread([&] { onWorker = IsInMainGameThread(); }).join();
    EXPECT_FALSE(onWorker);
}
