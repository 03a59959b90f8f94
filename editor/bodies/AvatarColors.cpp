/*
 * Converts avatar colours between 8-bit channels, a packed word and linear floats, and parses
 * preset text into optional colours. Both linear conversions share one power curve, and truncation
 * on the way back is what makes a round trip lossy. Each preset entry is split, trimmed and read
 * on its own, so a bad one costs only its own place.
 */
#include "editor/bodies/AvatarColors.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace
{
    constexpr float Gamma = 2.2f;

    std::uint8_t ChannelFromLinear(float aValue)
    {
        // Negative input is raised to 0 first, since a fractional power of it would be NaN. 0.5
        // gives about 186.1 and becomes 186; 2.0 gives about 349 and is clamped to 255.
        const float scaled = std::pow(std::max(aValue, 0.0f), 1.0f / Gamma) * 255.0f;
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(scaled), 0, 255));
    }

    // A decimal number of digits only (an optional sign), its low 8 bits;
    // empty for anything else. Long digit runs are read modulo 256 so no
    // value overflows.
    std::optional<std::uint8_t> ReadChannel(const FString& aPart)
    {
        std::size_t start = 0;
        bool negative = false;
        if (!aPart.empty() && (aPart[0] == L'-' || aPart[0] == L'+'))
        {
            negative = aPart[0] == L'-';
            start = 1;
        }
        if (start >= aPart.size())
            return std::nullopt;
        unsigned value = 0;
        for (std::size_t index = start; index < aPart.size(); ++index)
        {
            if (aPart[index] < L'0' || aPart[index] > L'9')
                return std::nullopt;
            // Masking at each digit leaves the final remainder unchanged: "300" runs 3, 30, 44.
            value = (value * 10 + static_cast<unsigned>(aPart[index] - L'0')) & 0xFFu;
        }
        // Negation wraps the same way: "-1" becomes 255 and "-0" stays 0.
        return static_cast<std::uint8_t>(negative ? (256u - value) & 0xFFu : value);
    }

    FString Trimmed(const FString& aText)
    {
        // Text of white space alone comes out empty, which ReadChannel then refuses.
        std::size_t first = 0;
        std::size_t last = aText.size();
        while (first < last && std::iswspace(static_cast<wint_t>(aText[first])))
            ++first;
        while (last > first && std::iswspace(static_cast<wint_t>(aText[last - 1])))
            --last;
        return aText.substr(first, last - first);
    }
}

std::uint32_t PackAvatarColor(const FColor& aColor)
{
    // Red 255, green 128, blue 0 packs to 0xFF800000; alpha is dropped.
    return (std::uint32_t{aColor.R} << 24) | (std::uint32_t{aColor.G} << 16) | (std::uint32_t{aColor.B} << 8);
}

FColor UnpackAvatarColor(std::uint32_t aPacked)
{
    // The casts keep the low byte of each shift. The word carries no alpha, so the colour comes
    // back opaque.
    return FColor{static_cast<std::uint8_t>(aPacked >> 24), static_cast<std::uint8_t>(aPacked >> 16),
                  static_cast<std::uint8_t>(aPacked >> 8), 255};
}

FLinearColor AvatarColorToLinear(const FColor& aColor)
{
    const auto channel = [](std::uint8_t aValue) { return std::pow(static_cast<float>(aValue) / 255.0f, Gamma); };
    return FLinearColor{channel(aColor.R), channel(aColor.G), channel(aColor.B), 1.0f};
}

FColor AvatarColorFromLinear(const FLinearColor& aColor)
{
    return FColor{ChannelFromLinear(aColor.R), ChannelFromLinear(aColor.G), ChannelFromLinear(aColor.B), 255};
}

FColor AvatarColorStored(const FColor& aColor)
{
    return AvatarColorFromLinear(AvatarColorToLinear(aColor));
}

FAvatarCustomColors ReadAvatarColorPresets(const std::vector<FString>& aEntries)
{
    FAvatarCustomColors colors;
    for (std::size_t index = 0; index < aEntries.size() && index < colors.size(); ++index)
    {
        std::vector<FString> parts;
        std::size_t start = 0;
        const FString& entry = aEntries[index];
        while (true)
        {
            const std::size_t comma = entry.find(L',', start);
            // "10, 20,30" gives three parts. "10,20," gives an empty third one, because substr at
            // the very end of the entry is valid, and ReadChannel refuses it.
            parts.push_back(Trimmed(entry.substr(start, comma == FString::npos ? FString::npos : comma - start)));
            if (comma == FString::npos)
                break;
            start = comma + 1;
        }
        if (parts.size() != 3)
            continue;
        const auto red = ReadChannel(parts[0]);
        const auto green = ReadChannel(parts[1]);
        const auto blue = ReadChannel(parts[2]);
        if (red && green && blue)
            colors[index] = FColor{*red, *green, *blue, 255};
    }
    return colors;
}
