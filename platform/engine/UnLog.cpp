#include "platform/engine/UnLog.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>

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
        static LogState state;
        return state;
    }
}

void appLogf(const char* aCategory, const char* aFormat, ...)
{
    char text[2048];
    va_list args;
    va_start(args, aFormat);
    std::vsnprintf(text, sizeof(text), aFormat, args);
    va_end(args);

    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr)
    {
        std::fprintf(state.file, "%s: %s\n", aCategory, text);
        std::fflush(state.file);
    }
    if (state.toStderr)
        std::fprintf(stderr, "%s: %s\n", aCategory, text);
}

void appOpenLog(const std::string& aPath)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr)
        std::fclose(state.file);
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
