// The engine log: "Launch.log" in the user folder's "Logs", and standard
// error. Lines are "Category: text"; the format is printf's, checked by the
// compiler. Any thread may log; lines are written whole.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

void appLogf(const char* aCategory, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
// Lines longer than this lose their middle (appLogCut), never their end.
inline constexpr std::size_t MaxLogLineBytes = 4096;
std::string appLogCut(std::string aLine);
// aInput as a line quotes it: its first aMost bytes, and its size when cut.
std::string appLogQuote(std::string_view aInput, std::size_t aMost = 200);
#define debugf(category, ...) appLogf(category, __VA_ARGS__)

// Whether the aCount-th (from 1) occurrence of a repeated warning is logged:
// the first aFirst, then each at a power of two (the line gives the count),
// so that a flood of one fault cannot flood the log.
constexpr bool appLogRepeat(std::uint64_t aCount, std::uint64_t aFirst)
{
    return aCount <= aFirst || std::has_single_bit(aCount);
}

// Opens the log file (closing one already open); until then lines go to
// standard error only. "-silent" style quiet mode drops standard error.
void appOpenLog(const std::string& aPath);
void appCloseLog();
void appSetLogToStderr(bool aEnabled);
const std::string& appLogPath();
