// The packet encrypter: what one end seals the other opens, once, within
// its window; anything altered, replayed, too old, or sealed under another
// key or for the other direction does not open; and the log-on proof.
#include "platform/server/MercuryWireFormat.h"
#include "platform/server/PacketEncrypter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // As long as the other key used below, so that the two differ in value and not in size.
    const std::string KEY = "a session key of thirty-two byte";

    // The result is OVERHEAD bytes longer than aPlain, which has to leave that much room in the
    // buffer. Each call moves the sender's counter on, so sealing the same text twice gives
    // different bytes.
    std::string seal(PacketEncrypter& aFrom, const std::string& aPlain)
    {
        char out[Mercury::MAX_DATAGRAM_SIZE];
        const int length = aFrom.send(aPlain.data(), static_cast<int>(aPlain.size()), out, sizeof out);
        EXPECT_EQ(length, static_cast<int>(aPlain.size()) + PacketEncrypter::OVERHEAD);
        // A failed send gives an empty string; cast directly, a negative length would turn into a
        // huge size.
        return std::string(out, static_cast<std::size_t>(length < 0 ? 0 : length));
    }

    // The opened bytes, or "<refused>".
    std::string open(PacketEncrypter& aTo, const std::string& aSealed)
    {
        char out[Mercury::MAX_DATAGRAM_SIZE];
        const int length = aTo.recv(aSealed.data(), static_cast<int>(aSealed.size()), out, sizeof out);
        // Only a negative length is a refusal. Zero is an empty datagram that opened, and comes
        // back as "".
        return length < 0 ? "<refused>" : std::string(out, static_cast<std::size_t>(length));
    }
}

TEST(PacketEncrypter, EachDirectionOpensWhatTheOtherEndSealedOnce)
{
    PacketEncrypter client(KEY, PacketEncrypter::Role::CLIENT);
    PacketEncrypter server(KEY, PacketEncrypter::Role::SERVER);
    const std::string up = seal(client, "\x01\x03 from the client");
    const std::string down = seal(server, "\x01\x03 from the server");
    EXPECT_EQ(static_cast<std::uint8_t>(up[0]), Mercury::FILTERED_DATAGRAM_MARKER);
    // The marker in front is readable, the text behind it is not.
    EXPECT_EQ(up.find("from the client"), std::string::npos);
    EXPECT_EQ(open(server, up), "\x01\x03 from the client");
    EXPECT_EQ(open(client, down), "\x01\x03 from the server");
    EXPECT_EQ(open(server, up), "<refused>") << "a replay";
    // Bytes 1 to 8 follow the marker. Neither of these two datagrams is opened, so the empty one
    // sealed next also shows that a gap in the counter does no harm.
    EXPECT_NE(seal(client, "same").substr(1, 8), seal(client, "same").substr(1, 8)) << "a counter per datagram";

    // An empty datagram seals and opens too.
    EXPECT_EQ(open(server, seal(client, "")), "");
}

TEST(PacketEncrypter, AlteredForeignAndReflectedDatagramsDoNotOpen)
{
    PacketEncrypter client(KEY, PacketEncrypter::Role::CLIENT);
    PacketEncrypter server(KEY, PacketEncrypter::Role::SERVER);
    PacketEncrypter otherKey("another session key, thirty-two!", PacketEncrypter::Role::CLIENT);
    // Kept unopened until the end of the test; opened earlier, it would be refused as a replay and
    // the last check would prove nothing.
    const std::string good = seal(client, "\x01\x03 payload");

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The server's own datagram is sealed under the very key the server opens with, so its refusal
    // shows that the direction counts as well as the key.
    std::vector<Case> cases = {
        {"shorter than the overhead", good.substr(0, PacketEncrypter::OVERHEAD - 1)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"another key", seal(otherKey, "\x01\x03 payload")},
        {"the server's own direction", seal(server, "\x01\x03 payload")},
    };
    // One position each in the marker, in the bytes that change per datagram, further in, and at
    // the very end. The XOR inverts a single bit, so the copy is sure to differ from the good one.
    for (std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{12}, good.size() - 1})
    {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x20);
        cases.push_back({"a flipped byte", flipped});
    }
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(open(server, test.bytes), "<refused>");
    }
    EXPECT_EQ(open(server, good), "\x01\x03 payload") << "refusals leave the window as it was";
}

TEST(PacketEncrypter, TheWindowTakesReorderedDatagramsAndRefusesOldOnes)
{
    PacketEncrypter client(KEY, PacketEncrypter::Role::CLIENT);
    PacketEncrypter server(KEY, PacketEncrypter::Role::SERVER);
    std::vector<std::string> sealed;
    // The text of each datagram is its index, so distances between indexes are distances in
    // sending order. The last index is REPLAY_WINDOW + 9.
    for (int i = 0; i < PacketEncrypter::REPLAY_WINDOW + 10; ++i)
        sealed.push_back(seal(client, std::to_string(i)));

    EXPECT_EQ(open(server, sealed[5]), "5");
    EXPECT_EQ(open(server, sealed[2]), "2") << "late, within the window";
    EXPECT_EQ(open(server, sealed[2]), "<refused>");
    // With the newest at REPLAY_WINDOW + 4, datagram 4 is exactly REPLAY_WINDOW behind and refused
    // although it was never opened, while 6 is REPLAY_WINDOW - 2 behind and still opens.
    const std::size_t newest = static_cast<std::size_t>(PacketEncrypter::REPLAY_WINDOW) + 4;
    EXPECT_EQ(open(server, sealed[newest]), std::to_string(newest));
    EXPECT_EQ(open(server, sealed[4]), "<refused>") << "REPLAY_WINDOW behind the newest";
    EXPECT_EQ(open(server, sealed[6]), "6") << "the last one inside the window";
    // Already opened at the start, so sliding the window forward must not make it acceptable
    // again.
    EXPECT_EQ(open(server, sealed[5]), "<refused>");
    EXPECT_EQ(open(server, sealed[newest + 5]), std::to_string(newest + 5));
}

TEST(PacketEncrypter, TheLogOnProofBindsKeyLoginKeyAndTicket)
{
    // The checks below change one input at a time against this proof, so each refusal can be put
    // down to that input.
    const std::string proof = PacketEncrypter::logOnProof(KEY, 42, "ticket");
    EXPECT_EQ(proof.size(), static_cast<std::size_t>(PacketEncrypter::PROOF_SIZE));
    EXPECT_TRUE(PacketEncrypter::checkLogOnProof(KEY, 42, "ticket", proof));
    EXPECT_FALSE(PacketEncrypter::checkLogOnProof("another key", 42, "ticket", proof));
    EXPECT_FALSE(PacketEncrypter::checkLogOnProof(KEY, 43, "ticket", proof));
    EXPECT_FALSE(PacketEncrypter::checkLogOnProof(KEY, 42, "ticket2", proof));
    // One byte short of PROOF_SIZE; a proof of the wrong length is refused, and so is an empty
    // one.
    EXPECT_FALSE(PacketEncrypter::checkLogOnProof(KEY, 42, "ticket", proof.substr(1)));
    EXPECT_FALSE(PacketEncrypter::checkLogOnProof(KEY, 42, "ticket", ""));
}
