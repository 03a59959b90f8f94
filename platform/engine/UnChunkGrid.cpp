#include "platform/engine/UnChunkGrid.h"

#include <cmath>
#include <cwchar>
#include <limits>

namespace
{
    constexpr float InverseChunkSize = 0.0001f;

    // Truncates toward zero; values out of the 32-bit range (and NaN) are
    // held at its ends, as a float-to-int cast there is undefined.
    std::int32_t Truncate(float aValue)
    {
        if (!(aValue > static_cast<float>(std::numeric_limits<std::int32_t>::min())))
            return std::numeric_limits<std::int32_t>::min();
        if (aValue >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
            return std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(aValue);
    }

    int HexDigit(wchar_t aChar)
    {
        if (aChar >= L'0' && aChar <= L'9')
            return aChar - L'0';
        if (aChar >= L'a' && aChar <= L'f')
            return aChar - L'a' + 10;
        if (aChar >= L'A' && aChar <= L'F')
            return aChar - L'A' + 10;
        return -1;
    }

    bool ParseHex16(const wchar_t* aDigits, std::int16_t& aOut)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int digit = HexDigit(aDigits[i]);
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        aOut = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
        return true;
    }
}

std::int16_t FChunkGrid::IndexOf(float aCoordinate)
{
    const std::int32_t index = aCoordinate >= 0.0f ? Truncate(aCoordinate * InverseChunkSize)
                                                   : Truncate((aCoordinate + 1.0f) * InverseChunkSize) - 1;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(index)));
}

FString FChunkGrid::MapName(const FString& aPrefix, std::int16_t aX, std::int16_t aY)
{
    wchar_t digits[IndexDigits + 1];
    std::swprintf(digits, IndexDigits + 1, L"%04hx%04hx", static_cast<unsigned short>(aX),
                  static_cast<unsigned short>(aY));
    return aPrefix + L"-" + digits;
}

bool FChunkGrid::ParseIndices(const FString& aName, std::int16_t& aX, std::int16_t& aY)
{
    if (aName.size() < IndexDigits)
        return false;
    const wchar_t* digits = aName.c_str() + aName.size() - IndexDigits;
    std::int16_t x = 0;
    std::int16_t y = 0;
    if (!ParseHex16(digits, x) || !ParseHex16(digits + 4, y))
        return false;
    aX = x;
    aY = y;
    return true;
}
