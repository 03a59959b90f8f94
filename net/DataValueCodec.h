// The byte forms and text forms of the values that the simple data types
// carry, one overload per property value type.
//
// Byte forms (little-endian, no padding, no tag): integers and floats their
// size; vectors their float components in order; narrow strings a packed
// length (one byte below 0xFF, else 0xFF and three bytes, least significant
// first) and the bytes; wide strings the same over their UTF-8 form. A
// packed length holds at most 0xFFFFFF, so a string of 16 MiB or more is
// refused on writing: the stream is marked failed (its owner drops the
// message) and the empty string is written in its place. On reading, a length
// beyond what the stream holds fails the stream and gives the empty string.
//
// Text forms: decimal integers (8-bit ones as numbers, never characters),
// the stream's float formatting, vectors as "(x, y, z)", strings between
// double quotes, unescaped, with UTF-8 widened to wide text.
#pragma once

#include "common/DRXPropertyTreeTypes.h"
#include "platform/server/BinaryIStream.h"
#include "platform/server/BinaryOStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ostream>
#include <type_traits>

namespace DataValueCodec
{
    template <class T>
        requires std::is_arithmetic_v<T>
    void read(BinaryIStream& aStream, T& aValue)
    {
        aStream >> aValue;
    }
    // The value whose wire bytes (sizeof(T) of them) aBytes holds, as read
    // gives it from a stream.
    template <class T>
        requires std::is_arithmetic_v<T>
    T fromBytes(const unsigned char* aBytes)
    {
        unsigned char bytes[sizeof(T)];
        if constexpr (std::endian::native == std::endian::big)
            std::reverse_copy(aBytes, aBytes + sizeof(T), bytes);
        else
            std::memcpy(bytes, aBytes, sizeof(T));
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    void write(BinaryOStream& aStream, T aValue)
    {
        aStream << aValue;
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    void writeText(std::wostream& aText, T aValue)
    {
        if constexpr (std::is_same_v<T, char>)
            aText << static_cast<int>(static_cast<signed char>(aValue));
        else if constexpr (sizeof(T) == 1)
            aText << static_cast<int>(aValue);
        else
            aText << aValue;
    }

    void read(BinaryIStream& aStream, DRX::Vector2& aValue);
    void read(BinaryIStream& aStream, DRX::Vector3& aValue);
    void read(BinaryIStream& aStream, DRX::Vector4& aValue);
    void write(BinaryOStream& aStream, const DRX::Vector2& aValue);
    void write(BinaryOStream& aStream, const DRX::Vector3& aValue);
    void write(BinaryOStream& aStream, const DRX::Vector4& aValue);
    void writeText(std::wostream& aText, const DRX::Vector2& aValue);
    void writeText(std::wostream& aText, const DRX::Vector3& aValue);
    void writeText(std::wostream& aText, const DRX::Vector4& aValue);

    void read(BinaryIStream& aStream, DRX::String& aValue);
    void read(BinaryIStream& aStream, DRX::WString& aValue);
    void write(BinaryOStream& aStream, const DRX::String& aValue);
    void write(BinaryOStream& aStream, const DRX::WString& aValue);
    void writeText(std::wostream& aText, const DRX::String& aValue);
    void writeText(std::wostream& aText, const DRX::WString& aValue);
}
