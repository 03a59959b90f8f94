// Whether a name from outside (an account, a character, a module, a sound
// project's folder) can be one component of a path: what the file system
// itself would read as a separator, a step up or a control code is refused.
// Header only; any thread.
#pragma once

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace OS
{
    // C0 controls, DEL and, for wide text, the C1 controls.
    template <class Char>
    constexpr bool IsControlCharacter(Char aChar)
    {
        const auto code = static_cast<std::make_unsigned_t<Char>>(aChar);
        return code < 0x20 || code == 0x7F || (sizeof(Char) > 1 && code >= 0x80 && code <= 0x9F);
    }

    // Why aName cannot be one component of a path, or nullptr when it can:
    // it must not be empty or ".", hold "/" or "\", hold "..", or hold a
    // control character.
    template <class Char>
    const char* PathComponentProblem(std::basic_string_view<Char> aName)
    {
        if (aName.empty())
            return "is empty";
        if (std::any_of(aName.begin(), aName.end(), [](Char c) { return c == Char('/') || c == Char('\\'); }))
            return "contains a path separator";
        const Char dots[] = {Char('.'), Char('.')};
        if (aName.find(std::basic_string_view<Char>(dots, 2)) != aName.npos)
            return "contains \"..\"";
        if (aName.size() == 1 && aName[0] == Char('.'))
            return "is \".\"";
        if (std::any_of(aName.begin(), aName.end(), [](Char c) { return IsControlCharacter(c); }))
            return "contains a control character";
        return nullptr;
    }
}
