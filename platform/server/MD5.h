// MD5: the digest object into which the entity definitions add their
// signatures; its 16 bytes are the protocol digest the client logs on with.
//
// A wrapper over the common library's MD5 (RFC 1321). One owner at a time.
#pragma once

#include "common/DRXMD5.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class MD5
{
public:
    MD5() { DRX::MD5Init(mContext); }

    void append(const void* aBytes, std::size_t aLength) { DRX::MD5Update(mContext, aBytes, aLength); }
    void append(std::string_view aBytes) { append(aBytes.data(), aBytes.size()); }
    // aText's bytes and one zero byte.
    void appendTerminated(std::string_view aText)
    {
        append(aText);
        const char terminator = 0;
        append(&terminator, 1);
    }
    // Four bytes, least significant first.
    void appendUint32(std::uint32_t aValue)
    {
        const unsigned char bytes[4] = {static_cast<unsigned char>(aValue), static_cast<unsigned char>(aValue >> 8),
                                        static_cast<unsigned char>(aValue >> 16),
                                        static_cast<unsigned char>(aValue >> 24)};
        append(bytes, sizeof bytes);
    }

    // The digest of everything appended so far; appending may go on.
    DRX::MD5Digest getDigest() const
    {
        DRX::MD5Context copy = mContext;
        DRX::MD5Digest digest;
        DRX::MD5Final(copy, digest);
        return digest;
    }

private:
    DRX::MD5Context mContext;
};
