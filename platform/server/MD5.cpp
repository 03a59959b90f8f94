/*
 * Keeps the running Crypto++ hash in a State behind a pointer, and copying an MD5 duplicates that
 * state instead of sharing it.
 */
#include "platform/server/MD5.h"

// Must precede the include, or Crypto++ does not declare the Weak namespace.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

struct MD5::State
{
    CryptoPP::Weak::MD5 hash;
};

MD5::MD5() : mState(std::make_unique<State>()) {}

MD5::MD5(const MD5& aOther) : mState(std::make_unique<State>(*aOther.mState)) {}

MD5& MD5::operator=(const MD5& aOther)
{
    if (this != &aOther)
        *mState = *aOther.mState;
    return *this;
}

// Defaulted here because unique_ptr needs the complete State to delete it.
MD5::~MD5() = default;

void MD5::append(const void* aBytes, std::size_t aLength)
{
    mState->hash.Update(static_cast<const CryptoPP::byte*>(aBytes), aLength);
}

MD5::Digest MD5::getDigest() const
{
    // Final restarts the hash it ends: a copy ends, the running one goes on.
    State copy = *mState;
    Digest digest;
    static_assert(std::tuple_size_v<Digest> == CryptoPP::Weak::MD5::DIGESTSIZE);
    copy.hash.Final(digest.data());
    return digest;
}
