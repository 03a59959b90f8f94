// PacketEncrypter: the packet filter of a channel that has a session key.
// Every datagram of the channel is sealed with AES-256-GCM under a key of its
// direction, with a per-datagram counter as the nonce; a datagram whose tag
// does not verify, or whose counter was seen already (a replay) or lies too
// far behind the newest one, does not decode and is dropped as corrupted.
// MercuryWireFormat.h gives the sealed form.
//
// The two ends hold the same session key (the web login hands it to both)
// and take opposite roles, so each direction has its own key and a counter
// value is never used twice under one key.
//
// Shared by a channel's two halves (counted atomically); send and recv run
// under the endpoint's network lock only, maxSpareSize on any thread.
#pragma once

#include "platform/server/MercuryPacketFilter.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

class PacketEncrypter : public Mercury::PacketFilter
{
public:
    enum class Role
    {
        CLIENT,
        SERVER
    };

    // Bytes a sealed datagram adds: the marker and the counter in front, the
    // tag behind.
    static constexpr int MARKER_SIZE = 1;
    static constexpr int COUNTER_SIZE = 8;
    static constexpr int TAG_SIZE = 16;
    static constexpr int HEADER_SIZE = MARKER_SIZE + COUNTER_SIZE;
    static constexpr int OVERHEAD = HEADER_SIZE + TAG_SIZE;
    // Counters behind the newest one that are still accepted (once each):
    // room for the reordering of a burst; older datagrams are resent anyway.
    static constexpr int REPLAY_WINDOW = 1024;
    // Bytes of the log-on proof (ServerProtocol.h).
    static constexpr int PROOF_SIZE = 16;

    // aSessionKey: the key bytes, not empty.
    PacketEncrypter(const std::string& aSessionKey, Role aRole);
    ~PacketEncrypter() override;
    PacketEncrypter(const PacketEncrypter&) = delete;
    PacketEncrypter& operator=(const PacketEncrypter&) = delete;

    int send(const char* aIn, int aLength, char* aOut, int aCapacity) override;
    int recv(const char* aIn, int aLength, char* aOut, int aCapacity) override;
    int maxSpareSize() const override { return OVERHEAD; }

    // The proof of the session key that a log-on request carries: the first
    // PROOF_SIZE bytes of HMAC-SHA-256 over the login key and the ticket.
    static std::string logOnProof(const std::string& aSessionKey, std::uint32_t aLoginKey, const std::string& aTicket);
    // Compares in constant time.
    static bool checkLogOnProof(const std::string& aSessionKey, std::uint32_t aLoginKey, const std::string& aTicket,
                                const std::string& aProof);

private:
    struct Ciphers;
    std::unique_ptr<Ciphers> mCiphers;
    std::uint64_t mNextSendCounter = 0;
    // The newest counter received, and which of the REPLAY_WINDOW counters at
    // and behind it were (bit i: newest - i).
    bool mReceivedAny = false;
    std::uint64_t mNewestReceived = 0;
    std::bitset<REPLAY_WINDOW> mSeen;
};
