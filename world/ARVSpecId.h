// Content-service ids as world actors hold them: the decimal text of an
// unsigned 64-bit number, empty for no record yet. Any thread.
#pragma once

#include <cstdint>
#include <string>

// The number the text starts with; parsing stops at the first non-digit.
// Empty text, text that does not start with a digit and a number beyond
// 64 bits all give 0 (no record).
std::uint64_t ParseSpecId(const std::wstring& aText);
// The decimal text of aId ("0" for 0).
std::wstring FormatSpecId(std::uint64_t aId);
