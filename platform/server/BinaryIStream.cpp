#include "platform/server/BinaryIStream.h"

#include <algorithm>

const void* BinaryIStream::retrieve(int aBytes)
{
    const int remaining = remainingLength();
    if (aBytes >= 0 && aBytes <= remaining)
        return doRetrieve(aBytes);

    mError = true;
    doRetrieve(remaining);
    const std::size_t wanted = static_cast<std::size_t>(std::max(aBytes, 0));
    // Reads of fixed-size values ask for a few bytes; lengths read from the
    // wire are checked against remainingLength() before they get here.
    // Never empty, so that the pointer is always a readable byte.
    const std::size_t size = std::max<std::size_t>(wanted, 1);
    if (mZeros.size() < size)
        mZeros.assign(size, 0);
    return mZeros.data();
}

std::uint32_t BinaryIStream::readPackedInt()
{
    std::uint8_t first = 0;
    *this >> first;
    if (first != 0xFF)
        return first;
    const auto* bytes = static_cast<const std::uint8_t*>(retrieve(3));
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16);
}

std::string BinaryIStream::readString()
{
    const std::uint32_t length = readPackedInt();
    if (error() || length > static_cast<std::uint32_t>(remainingLength()))
    {
        setError();
        finish();
        return {};
    }
    const auto* bytes = static_cast<const char*>(retrieve(static_cast<int>(length)));
    return std::string(bytes, length);
}
