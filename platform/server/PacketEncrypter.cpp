#include "platform/server/PacketEncrypter.h"

#include "platform/server/MercuryWireFormat.h"

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/hkdf.h>
#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/sha.h>

#include <array>
#include <cstring>
#include <string_view>

namespace
{
    constexpr int KEY_SIZE = 32;
    constexpr int NONCE_SIZE = 12;

    // HKDF labels: one key per direction, so the two ends never seal under
    // one key with the same counter.
    constexpr std::string_view CLIENT_TO_SERVER = "ARV channel client to server";
    constexpr std::string_view SERVER_TO_CLIENT = "ARV channel server to client";
    constexpr std::string_view LOG_ON_PROOF = "ARV log-on proof";

    using Key = std::array<CryptoPP::byte, KEY_SIZE>;

    const CryptoPP::byte* bytes(const char* aData)
    {
        return reinterpret_cast<const CryptoPP::byte*>(aData);
    }

    Key deriveKey(const std::string& aSessionKey, std::string_view aLabel)
    {
        Key key{};
        CryptoPP::HKDF<CryptoPP::SHA256> hkdf;
        hkdf.DeriveKey(key.data(), key.size(), bytes(aSessionKey.data()), aSessionKey.size(), nullptr, 0,
                       bytes(aLabel.data()), aLabel.size());
        return key;
    }

    // The nonce: four zero bytes, then the counter (little-endian).
    std::array<CryptoPP::byte, NONCE_SIZE> nonceOf(std::uint64_t aCounter)
    {
        std::array<CryptoPP::byte, NONCE_SIZE> nonce{};
        for (int i = 0; i < PacketEncrypter::COUNTER_SIZE; ++i)
            nonce[static_cast<std::size_t>(4 + i)] = static_cast<CryptoPP::byte>((aCounter >> (8 * i)) & 0xFF);
        return nonce;
    }
}

struct PacketEncrypter::Ciphers
{
    CryptoPP::GCM<CryptoPP::AES>::Encryption seal;
    CryptoPP::GCM<CryptoPP::AES>::Decryption open;
};

PacketEncrypter::PacketEncrypter(const std::string& aSessionKey, Role aRole) : mCiphers(std::make_unique<Ciphers>())
{
    const Key sendKey = deriveKey(aSessionKey, aRole == Role::CLIENT ? CLIENT_TO_SERVER : SERVER_TO_CLIENT);
    const Key recvKey = deriveKey(aSessionKey, aRole == Role::CLIENT ? SERVER_TO_CLIENT : CLIENT_TO_SERVER);
    const auto nonce = nonceOf(0);
    mCiphers->seal.SetKeyWithIV(sendKey.data(), sendKey.size(), nonce.data(), nonce.size());
    mCiphers->open.SetKeyWithIV(recvKey.data(), recvKey.size(), nonce.data(), nonce.size());
}

PacketEncrypter::~PacketEncrypter() = default;

int PacketEncrypter::send(const char* aIn, int aLength, char* aOut, int aCapacity)
{
    if (aLength < 0 || aLength > aCapacity - OVERHEAD)
        return -1;
    const std::uint64_t counter = mNextSendCounter++;
    const auto nonce = nonceOf(counter);
    auto* out = reinterpret_cast<CryptoPP::byte*>(aOut);
    out[0] = Mercury::FILTERED_DATAGRAM_MARKER;
    std::memcpy(out + MARKER_SIZE, nonce.data() + 4, COUNTER_SIZE);
    const auto length = static_cast<std::size_t>(aLength);
    mCiphers->seal.EncryptAndAuthenticate(out + HEADER_SIZE, out + HEADER_SIZE + length, TAG_SIZE, nonce.data(),
                                          NONCE_SIZE, out, HEADER_SIZE, bytes(aIn), length);
    return aLength + OVERHEAD;
}

int PacketEncrypter::recv(const char* aIn, int aLength, char* aOut, int aCapacity)
{
    if (aLength < OVERHEAD || aLength - OVERHEAD > aCapacity ||
        static_cast<std::uint8_t>(aIn[0]) != Mercury::FILTERED_DATAGRAM_MARKER)
        return -1;
    std::uint64_t counter = 0;
    for (int i = 0; i < COUNTER_SIZE; ++i)
        counter |= static_cast<std::uint64_t>(static_cast<unsigned char>(aIn[MARKER_SIZE + i])) << (8 * i);
    // Replays and datagrams older than the window are refused before the
    // tag is even checked.
    if (mReceivedAny && counter <= mNewestReceived)
    {
        const std::uint64_t behind = mNewestReceived - counter;
        if (behind >= static_cast<std::uint64_t>(REPLAY_WINDOW) || mSeen.test(static_cast<std::size_t>(behind)))
            return -1;
    }
    const auto nonce = nonceOf(counter);
    const auto length = static_cast<std::size_t>(aLength - OVERHEAD);
    const bool authentic = mCiphers->open.DecryptAndVerify(
        reinterpret_cast<CryptoPP::byte*>(aOut), bytes(aIn) + HEADER_SIZE + length, TAG_SIZE, nonce.data(), NONCE_SIZE,
        bytes(aIn), HEADER_SIZE, bytes(aIn) + HEADER_SIZE, length);
    if (!authentic)
        return -1;
    // Only an authentic datagram moves the window.
    if (!mReceivedAny || counter > mNewestReceived)
    {
        const std::uint64_t ahead = mReceivedAny ? counter - mNewestReceived : static_cast<std::uint64_t>(REPLAY_WINDOW);
        if (ahead >= static_cast<std::uint64_t>(REPLAY_WINDOW))
            mSeen.reset();
        else
            mSeen <<= static_cast<std::size_t>(ahead);
        mNewestReceived = counter;
        mReceivedAny = true;
        mSeen.set(0);
    }
    else
    {
        mSeen.set(static_cast<std::size_t>(mNewestReceived - counter));
    }
    return static_cast<int>(length);
}

std::string PacketEncrypter::logOnProof(const std::string& aSessionKey, std::uint32_t aLoginKey,
                                        const std::string& aTicket)
{
    CryptoPP::HMAC<CryptoPP::SHA256> mac(bytes(aSessionKey.data()), aSessionKey.size());
    mac.Update(bytes(LOG_ON_PROOF.data()), LOG_ON_PROOF.size());
    CryptoPP::byte key[4];
    for (int i = 0; i < 4; ++i)
        key[i] = static_cast<CryptoPP::byte>((aLoginKey >> (8 * i)) & 0xFF);
    mac.Update(key, sizeof key);
    mac.Update(bytes(aTicket.data()), aTicket.size());
    std::array<CryptoPP::byte, CryptoPP::HMAC<CryptoPP::SHA256>::DIGESTSIZE> digest{};
    mac.Final(digest.data());
    return std::string(reinterpret_cast<const char*>(digest.data()), PROOF_SIZE);
}

bool PacketEncrypter::checkLogOnProof(const std::string& aSessionKey, std::uint32_t aLoginKey,
                                      const std::string& aTicket, const std::string& aProof)
{
    if (aProof.size() != static_cast<std::size_t>(PROOF_SIZE))
        return false;
    const std::string expected = logOnProof(aSessionKey, aLoginKey, aTicket);
    return CryptoPP::VerifyBufsEqual(bytes(expected.data()), bytes(aProof.data()), expected.size());
}
