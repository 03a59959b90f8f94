/*
 * Formats log lines and writes them to a file, to standard error, or to both. appLogf builds and
 * shortens the text first, then takes the mutex of the one shared state and writes the line whole.
 * Opening, closing and the standard error switch take the same mutex, so the file cannot be closed
 * in the middle of a line.
 */
#include "platform/engine/UnLog.h"

#include <chrono>
#include <cstdarg>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace
{
    struct LogState
    {
        std::mutex mutex;
        std::FILE* file = nullptr;
        std::string path;
        bool toStderr = true;
    };

    LogState& State()
    {
        // Made on the first call, which the language keeps to one thread, so logging works even
        // from other static initialisers.
        static LogState state;
        return state;
    }

    // "2027-01-01 20:57:03.508": the local time a line was written, to the
    // millisecond, so a log read after the fact says when each thing happened.
    std::string Now()
    {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        char text[32];
        const std::size_t length = std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
        // strftime wrote 19 characters, so the milliseconds, as ".508", go in from offset 19 of
        // the 32.
        std::snprintf(text + length, sizeof(text) - length, ".%03d", static_cast<int>(millis));
        return text;
    }
}

std::string appLogQuote(std::string_view aInput, std::size_t aMost)
{
    if (aInput.size() <= aMost)
        return std::string(aInput);
    // With aMost at 200, an input of 500 bytes becomes its first 200 and "... (500 bytes)".
    return std::string(aInput.substr(0, aMost)) + "... (" + std::to_string(aInput.size()) + " bytes)";
}

std::string appLogCut(std::string aLine)
{
    if (aLine.size() <= MaxLogLineBytes)
        return aLine;
    // Input quoted in a line sits between what happened and why: the middle
    // goes, so that the start and the reason at the end stay.
    const std::string marker = " [... " + std::to_string(aLine.size() - MaxLogLineBytes) + " bytes cut ...] ";
    // The marker counts towards the limit: a line of 5000 bytes has a marker of 25, keeps 2035 at
    // each end and comes out at 4095.
    const std::size_t keep = (MaxLogLineBytes - marker.size()) / 2;
    return aLine.substr(0, keep) + marker + aLine.substr(aLine.size() - keep);
}

void appLogf(const char* aCategory, const char* aFormat, ...)
{
    va_list args;
    va_start(args, aFormat);
    va_list again;
    // The measuring pass below uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, aFormat, args);
    va_end(args);
    // A format error gives a negative length and leaves the text empty.
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, aFormat, again);
    va_end(again);
    text = appLogCut(std::move(text));

    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr)
    {
        std::fprintf(state.file, "%s %s: %s\n", Now().c_str(), aCategory, text.c_str());
        // Flushed line by line, so the last lines survive a crash of the process.
        std::fflush(state.file);
    }
    if (state.toStderr)
        std::fprintf(stderr, "%s: %s\n", aCategory, text.c_str());
}

void appOpenLog(const std::string& aPath)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr)
        std::fclose(state.file);
    // Errors are not thrown; a folder that cannot be made shows up as the failed fopen.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(aPath).parent_path(), error);
    state.file = std::fopen(aPath.c_str(), "w");
    state.path = state.file != nullptr ? aPath : std::string();
    if (state.file == nullptr)
        std::fprintf(stderr, "Warning: cannot open log file %s\n", aPath.c_str());
}

void appCloseLog()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr)
        std::fclose(state.file);
    // Keeps later lines and a second close away from the closed handle.
    state.file = nullptr;
}

void appSetLogToStderr(bool aEnabled)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.toStderr = aEnabled;
}

const std::string& appLogPath()
{
    return State().path;
}
