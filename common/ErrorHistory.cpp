#include "common/ErrorHistory.h"

#include "common/DRXScopeGuard.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnOutputDeviceError.h"

ErrorHistory& ErrorHistory::GetInstance()
{
    // Function-local static: thread-safe creation, never destroyed before the
    // statics that may still record into it.
    static ErrorHistory* history = new ErrorHistory;
    return *history;
}

void ErrorHistory::Add(const std::wstring& aExpression, const std::wstring& aFile, std::int32_t aLine)
{
    ErrorHistoryEntry entry{aLine, aFile, aExpression};
    DRX::WriteLockGuard lock(mLock);
    // An infinite wait fails only when the lock is broken; the failure is
    // then dropped rather than recorded unguarded.
    if (!lock.lock().ok())
        return;
    mEntries.push_front(std::move(entry));
    while (mEntries.size() > limit)
        mEntries.pop_back();
}

std::vector<ErrorHistoryEntry> ErrorHistory::snapshot() const
{
    DRX::ReadLockGuard lock(mLock);
    if (!lock.lock().ok())
        return {};
    return {mEntries.begin(), mEntries.end()};
}

void ErrorHistory::Clear()
{
    DRX::WriteLockGuard lock(mLock);
    if (lock.lock().ok())
        mEntries.clear();
}

void FailAssert(const char* aExpression, const char* aFile, int aLine)
{
    ErrorHistory::GetInstance().Add(appFromUTF8(aExpression != nullptr ? aExpression : ""),
                                    appFromUTF8(aFile != nullptr ? aFile : ""), aLine);
}

void RecordCriticalError(const wchar_t* aText, const wchar_t* aFile, int aLine)
{
    ErrorHistory::GetInstance().Add(aText != nullptr ? aText : L"", aFile != nullptr ? aFile : L"", aLine);
}

void InstallFailAssertHandler()
{
    GFailAssertHandler = &FailAssert;
    GCriticalErrorRecorder = &RecordCriticalError;
}
