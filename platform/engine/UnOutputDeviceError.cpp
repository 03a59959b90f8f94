#include "platform/engine/UnOutputDeviceError.h"

#include "platform/engine/UnLog.h"
#include "platform/os/OSCrashCapture.h"
#include "platform/os/OSSystem.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

wchar_t GErrorHist[ErrorHistCapacity] = {};
std::atomic<bool> GIsCriticalError{false};
FCriticalErrorRecorder GCriticalErrorRecorder = nullptr;

namespace
{
    FOutputDeviceLinuxError GLinuxErrorDevice;
}

FOutputDeviceError* GError = &GLinuxErrorDevice;

std::int32_t FOutputDeviceLinuxError::FormatHistoryText(const wchar_t* aMessage, wchar_t* aBuffer)
{
    std::size_t length = 0;
    for (; aMessage != nullptr && aMessage[length] != L'\0' && length < MaxMessageLength; ++length)
        aBuffer[length] = aMessage[length];
    for (const wchar_t end : {L'\r', L'\n', L'\r', L'\n'})
    {
        if (length >= MaxTextLength)
            break;
        aBuffer[length++] = end;
    }
    aBuffer[length] = L'\0';
    return static_cast<std::int32_t>(length);
}

void FOutputDeviceLinuxError::Serialize(const wchar_t* aMessage, const FName& aEvent)
{
    if (OS::IsDebuggerPresent())
        std::raise(SIGTRAP);

    if (!GIsCriticalError.exchange(true))
    {
        mErrorType = aEvent;
        mErrorPos = FormatHistoryText(aMessage, GErrorHist);
        if (GCriticalErrorRecorder != nullptr)
            GCriticalErrorRecorder(GErrorHist, HistoryFile, HistoryLine);
        HandleError();
    }
    else
    {
        // The first error is already on its way out; this one only reaches
        // the log.
        debugf("Critical", "%s (after an earlier critical error)", appToUTF8(aMessage != nullptr ? aMessage : L"").c_str());
    }

    // Inside the crash frame the crash capture writes the package, with the
    // stack of this call, and ends the program with exit code 1.
    if (GIsGuarded && OS::IsCrashCaptureInstalled())
        std::raise(SIGABRT);
    appCloseLog();
    // Other threads may still run and static state may be broken: no
    // destructors, no exit handlers.
    std::_Exit(1);
}

void FOutputDeviceLinuxError::HandleError()
{
    std::wstring text(GErrorHist, static_cast<std::size_t>(mErrorPos));
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n'))
        text.pop_back();
    debugf("Critical", "%s", appToUTF8(text).c_str());
}

void appErrorf(const char* aFormat, ...)
{
    std::string text;
    va_list args;
    va_start(args, aFormat);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, aFormat, measure);
    va_end(measure);
    if (length > 0)
    {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), aFormat, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    GError->Serialize(appFromUTF8(text).c_str(), FName(L"Critical"));
    // A device that returned anyway still ends the program.
    std::_Exit(1);
}
