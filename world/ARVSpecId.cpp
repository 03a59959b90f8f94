/*
 * Converts record ids between decimal text and 64-bit numbers.
 */
#include "world/ARVSpecId.h"

#include <limits>

std::uint64_t ParseSpecId(const std::wstring& aText)
{
    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const wchar_t character : aText)
    {
        if (character < L'0' || character > L'9')
            break;
        const auto digit = static_cast<std::uint64_t>(character - L'0');
        // Tested before multiplying, so nothing wraps: after 1844674407370955161 a digit 5 still
        // fits, while 6 returns 0.
        if (value > (Max - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

std::wstring FormatSpecId(std::uint64_t aId)
{
    return std::to_wstring(aId);
}
