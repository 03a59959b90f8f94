#include "platform/server/BinaryOStream.h"

void BinaryOStream::addBlob(const void* aData, int aBytes)
{
    if (aBytes > 0)
        std::memcpy(reserve(aBytes), aData, static_cast<std::size_t>(aBytes));
}

void BinaryOStream::writePackedInt(std::uint32_t aValue)
{
    if (aValue > MAX_PACKED_INT)
    {
        setError();
        aValue = 0;
    }
    if (aValue < 0xFF)
    {
        *this << static_cast<std::uint8_t>(aValue);
        return;
    }
    auto* bytes = static_cast<std::uint8_t*>(reserve(4));
    bytes[0] = 0xFF;
    bytes[1] = static_cast<std::uint8_t>(aValue);
    bytes[2] = static_cast<std::uint8_t>(aValue >> 8);
    bytes[3] = static_cast<std::uint8_t>(aValue >> 16);
}

void BinaryOStream::appendString(std::string_view aText)
{
    if (aText.size() > MAX_PACKED_INT)
    {
        setError();
        aText = {};
    }
    writePackedInt(static_cast<std::uint32_t>(aText.size()));
    addBlob(aText.data(), static_cast<int>(aText.size()));
}
