#include "common/ErrorHistory.h"

#include "platform/engine/Core.h"

#include <mutex>

ErrorHistory& ErrorHistory::GetInstance()
{
    // Function-local static: thread-safe creation, never destroyed before the
    // statics that may still record into it.
    static ErrorHistory* history = new ErrorHistory;
    return *history;
}

void ErrorHistory::Add(const std::wstring& aExpression, const std::wstring& aFile, std::int32_t aLine)
{
    std::unique_lock lock(mLock);
    mEntries.push_front({aLine, aFile, aExpression});
    while (mEntries.size() > limit)
        mEntries.pop_back();
}

std::vector<ErrorHistoryEntry> ErrorHistory::snapshot() const
{
    std::shared_lock lock(mLock);
    return {mEntries.begin(), mEntries.end()};
}

void ErrorHistory::Clear()
{
    std::unique_lock lock(mLock);
    mEntries.clear();
}

void FailAssert(const char* aExpression, const char* aFile, int aLine)
{
    ErrorHistory::GetInstance().Add(appFromUTF8(aExpression != nullptr ? aExpression : ""),
                                    appFromUTF8(aFile != nullptr ? aFile : ""), aLine);
}

void InstallFailAssertHandler()
{
    GFailAssertHandler = &FailAssert;
}
