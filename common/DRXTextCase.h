// Comparing text without regard to letter case, for names the player types
// (commands, bags, results). Pure: any thread may call it.
#pragma once

#include <string_view>

namespace DRX
{
    // The same text but for the case of each character (the C library's
    // lower case of each wide character).
    bool equalsIgnoringCase(std::wstring_view aLeft, std::wstring_view aRight);
}
