/*
 * Hashes a password with SHA-1 through a Crypto++ filter chain into hexadecimal text.
 */
#include "net/login/LoginDigests.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

std::string LoginPasswordDigest(std::string_view aPassword)
{
    CryptoPP::SHA1 hash;
    std::string digest;
    // The first true pumps all input during construction, so digest is complete before the return.
    CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(aPassword.data()), aPassword.size(), true,
                                  new CryptoPP::HashFilter(hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest), true)));
    return digest;
}
