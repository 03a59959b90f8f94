// The library's strings and the conversions between narrow and wide text.
//
// Narrow text is UTF-8 everywhere; wide text holds one Unicode scalar value per
// unit. narrow/widen convert between the two through the engine's UTF-8 codec,
// so text outside ASCII survives a round trip (never cut to the low byte).
// Malformed UTF-8 and wide values that are not scalar values become U+FFFD.
// Embedded zeros are copied like any other character. Pure functions: any
// thread may call them.
#pragma once

#include <charconv>
#include <concepts>
#include <string>

#include <tbb/scalable_allocator.h>

namespace DRX
{
    // Property names, argument names and identifiers.
    using String = std::basic_string<char, std::char_traits<char>, tbb::scalable_allocator<char>>;
    // Text shown to the player, chat and text commands.
    using WString = std::basic_string<wchar_t, std::char_traits<wchar_t>, tbb::scalable_allocator<wchar_t>>;

    // The result is of the argument's family: library strings give library
    // strings, standard strings give standard strings, text literals give
    // library strings.
    String narrow(const WString& aText);
    String narrow(const wchar_t* aText);
    std::string narrow(const std::wstring& aText);

    WString widen(const String& aText);
    WString widen(const char* aText);
    std::wstring widen(const std::string& aText);

    // Decimal text of an integer (a leading "-" when negative, no padding or
    // grouping), for the library exception's named attributes.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    String toString(T aValue)
    {
        char digits[24]; // the 20 digits and sign of any 64-bit value
        const auto result = std::to_chars(digits, digits + sizeof digits, aValue);
        return String(digits, result.ptr);
    }
}
