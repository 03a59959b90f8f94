// The error history: the last failed checks and critical errors of the
// process, newest first, for the crash report.
//
// Any thread may add; the list is guarded by the library's read-write lock
// (the write lock to add, the read lock to copy). The history is created on
// first use and never destroyed.
#pragma once

#include "common/DRXReadWriteMutex.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct ErrorHistoryEntry
{
    std::int32_t line = 0;
    std::wstring file;
    std::wstring expression;
};

class ErrorHistory
{
public:
    static ErrorHistory& GetInstance();

    void Add(const std::wstring& aExpression, const std::wstring& aFile, std::int32_t aLine);
    // A copy of the entries, newest first.
    std::vector<ErrorHistoryEntry> snapshot() const;
    void Clear();

    // How many entries the history keeps.
    static constexpr unsigned limit = 10;

private:
    ErrorHistory() = default;

    mutable DRX::Win32ReadWriteMutex mLock;
    std::deque<ErrorHistoryEntry> mEntries;
};

// The check-failure handler: records {line, file, expression} and returns, so
// the program goes on after the check.
void FailAssert(const char* aExpression, const char* aFile, int aLine);

// The critical-error device's recorder: the whole text (message and line
// ends) as the expression.
void RecordCriticalError(const wchar_t* aText, const wchar_t* aFile, int aLine);

// Makes FailAssert the engine's check-failure handler and RecordCriticalError
// the critical-error device's recorder (platform/engine/UnOutputDeviceError.h).
void InstallFailAssertHandler();
