// The engine's critical-error device: the last of the program's three
// failure tiers.
//
//   warning          debugf("Warning", ...): logged, work goes on.
//   failed check     check(...): recorded in the error history (the game's
//                    FailAssert), the caller leaves the operation with a
//                    neutral result, the program goes on.
//   critical error   appErrorf(...): recorded once in the error history, then
//                    the program ends with exit code 1; inside the crash
//                    frame (GIsGuarded) a crash package is written first.
//
// appErrorf is for states the program cannot leave safely (broken engine
// invariants); bad input from files, the wire or the user never reaches it.
// Any thread may call it; it never returns.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnName.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The text of the first critical error, message and two line ends; read by
// the error device's HandleError.
inline constexpr std::size_t ErrorHistCapacity = 16384;
extern wchar_t GErrorHist[ErrorHistCapacity];
// Set by the first critical error; later ones are not recorded again.
extern std::atomic<bool> GIsCriticalError;

// Where a critical error is recorded (the game installs its error history);
// null records nothing. Called at most once per process.
using FCriticalErrorRecorder = void (*)(const wchar_t* aText, const wchar_t* aFile, int aLine);
extern FCriticalErrorRecorder GCriticalErrorRecorder;

class FOutputDeviceError
{
public:
    virtual ~FOutputDeviceError() = default;
    // Records the error and ends the program; never returns.
    [[noreturn]] virtual void Serialize(const wchar_t* aMessage, const FName& aEvent) = 0;
    // What is left to do for the error once it was recorded: log it.
    virtual void HandleError() = 0;
};

class FOutputDeviceLinuxError : public FOutputDeviceError
{
public:
    // The error history's text is cut to fit the buffer with its two line
    // ends; the device's file and line name the device in the history.
    static constexpr std::size_t MaxMessageLength = ErrorHistCapacity - 6;
    static constexpr std::size_t MaxTextLength = ErrorHistCapacity - 2;
    static constexpr const wchar_t* HistoryFile = L".\\Src\\UnOutputDevices";
    static constexpr int HistoryLine = 638;

    [[noreturn]] void Serialize(const wchar_t* aMessage, const FName& aEvent) override;
    void HandleError() override;

    // Length of GErrorHist's text once recorded; 0 before.
    std::int32_t ErrorPos() const { return mErrorPos; }
    const FName& ErrorType() const { return mErrorType; }

    // Copies aMessage into aBuffer (ErrorHistCapacity characters): cut to
    // MaxMessageLength, then "\r\n\r\n" as far as the text stays within
    // MaxTextLength. Returns the text's length.
    static std::int32_t FormatHistoryText(const wchar_t* aMessage, wchar_t* aBuffer);

private:
    std::int32_t mErrorPos = 0;
    FName mErrorType;
};

// The process's critical-error device, a FOutputDeviceLinuxError unless a
// test installs its own.
extern FOutputDeviceError* GError;

// Formats the message (printf's format, UTF-8) and hands it to the error
// device as a "Critical" event.
[[noreturn]] void appErrorf(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
