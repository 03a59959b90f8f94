// The writing side of the transport's binary streams: bundles, memory
// streams, and what entity data types write method arguments into.
//
// Numbers are written little-endian. A stream that cannot take what is
// written (a bundle past its largest size, a string longer than a packed
// length can say) is marked failed; its owner refuses to use it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

class BinaryOStream
{
public:
    virtual ~BinaryOStream() = default;

    // aBytes contiguous bytes to write into, valid until the next write.
    virtual void* reserve(int aBytes) = 0;
    virtual void addBlob(const void* aData, int aBytes);

    bool error() const { return mError; }
    void setError() { mError = true; }

    template <class T>
        requires std::is_arithmetic_v<T>
    BinaryOStream& operator<<(T aValue)
    {
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
        {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &aValue, sizeof(T));
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
            std::memcpy(reserve(sizeof(T)), bytes, sizeof(T));
        }
        else
        {
            std::memcpy(reserve(sizeof(T)), &aValue, sizeof(T));
        }
        return *this;
    }

    // Largest value a packed length can hold (three bytes).
    static constexpr std::uint32_t MAX_PACKED_INT = 0xFFFFFF;
    // One byte below 0xFF, else 0xFF and three bytes, least significant first.
    // A value above MAX_PACKED_INT fails the stream and writes 0.
    void writePackedInt(std::uint32_t aValue);
    // A packed length, then the bytes; a longer text fails the stream and
    // writes the empty string.
    void appendString(std::string_view aText);
    BinaryOStream& operator<<(std::string_view aText)
    {
        appendString(aText);
        return *this;
    }

protected:
    void clearError() { mError = false; }

private:
    bool mError = false;
};
