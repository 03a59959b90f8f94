// MD5: the digest object into which the entity definitions add their
// signatures; its 16 bytes are the protocol digest the client logs on with.
//
// MD5 (RFC 1321) by Crypto++, the platform's own cryptography. Names things
// by content only; not for security. One owner at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class MD5
{
public:
    using Digest = std::array<std::uint8_t, 16>;

    MD5();
    MD5(const MD5& aOther);
    MD5& operator=(const MD5& aOther);
    ~MD5();

    void append(const void* aBytes, std::size_t aLength);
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
    Digest getDigest() const;

private:
    struct State;
    std::unique_ptr<State> mState;
};
