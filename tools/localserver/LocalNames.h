// LocalNames: the bound of every name the local server keeps (characters,
// mail recipients, chat channels): as many characters as the client lets a
// player type for a character's name, UTF-8 counted by characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace LocalNames
{
    inline constexpr std::size_t MaxCharacters = 16;

    // Whether aName is at most aMost characters long.
    inline bool Fits(std::string_view aName, std::size_t aMost = MaxCharacters)
    {
        // Four bytes at most make one character: a longer text is refused unread.
        if (aName.size() > aMost * 4)
            return false;
        std::size_t characters = 0;
        for (const char byte : aName)
            characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
        return characters <= aMost;
    }
}
