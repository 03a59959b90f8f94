// The reading side of the transport's binary streams: message payloads,
// entity method arguments and property data are read through it.
//
// Numbers are little-endian. A read never goes past the end: when fewer
// bytes remain than a read asks for, the stream is marked failed, what was
// left is consumed, and the read yields zeros. Nothing is thrown; a caller
// checks error() once after a run of reads.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class BinaryIStream
{
public:
    virtual ~BinaryIStream() = default;

    // aBytes contiguous bytes, valid until the next read. On a short or
    // negative request: failed, the rest consumed, and aBytes zero bytes.
    const void* retrieve(int aBytes);
    virtual int remainingLength() const = 0;
    // Skips everything that remains.
    void finish() { retrieve(remainingLength()); }

    bool error() const { return mError; }
    void setError() { mError = true; }

    template <class T>
        requires std::is_arithmetic_v<T>
    BinaryIStream& operator>>(T& aValue)
    {
        std::memcpy(&aValue, retrieve(sizeof(T)), sizeof(T));
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
            aValue = swapBytes(aValue);
        return *this;
    }

    // The packed length of the wire format: one byte, or 0xFF and three more
    // bytes, least significant first (at most 0xFFFFFF).
    std::uint32_t readPackedInt();
    // A packed length, then that many bytes. A length beyond what remains
    // fails the stream and gives the empty string.
    std::string readString();
    BinaryIStream& operator>>(std::string& aValue)
    {
        aValue = readString();
        return *this;
    }

protected:
    // Called only with 0 <= aBytes <= remainingLength().
    virtual const void* doRetrieve(int aBytes) = 0;

private:
    template <class T>
    static T swapBytes(T aValue)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &aValue, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        std::memcpy(&aValue, bytes, sizeof(T));
        return aValue;
    }

    bool mError = false;
    std::vector<char> mZeros;
};
