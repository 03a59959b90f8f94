// The transport's datagram format, version 1: the one place that says what
// goes on the wire. Every multi-byte number is little-endian.
//
// Datagram (at most MAX_DATAGRAM_SIZE bytes):
//
//   u8  version   PROTOCOL_VERSION; a datagram of another version is dropped
//   u8  flags     PacketFlags; an unknown bit, or a combination the rules
//                 below forbid, drops the datagram
//   ... body      messages (below); empty for acknowledgements and keep-alives
//   ... footers   appended after the body and read from the end backwards,
//                 so the last one written is the first one read:
//        [piggyback bytes, u16 length] x n, u8 n        FLAG_HAS_PIGGYBACKS
//        u32 ack x n, u16 n                             FLAG_HAS_ACKS
//        u32 first sequence, u32 last sequence          FLAG_IS_FRAGMENT
//        u32 sequence                                   FLAG_IS_RELIABLE
//
// Rules: a fragment is reliable; piggybacks ride only on channel packets and
// are themselves whole reliable channel datagrams (version, flags, body,
// fragment and sequence footers) without acks or piggybacks; an ack count is
// at least 1, a piggyback count from 1 to MAX_PIGGYBACKS_PER_PACKET; every
// sequence number is below 2^28; a fragmented bundle spans 2 to
// MAX_FRAGMENTS_PER_BUNDLE packets and each fragment's sequence number lies
// in its [first, last].
//
// Piggybacks carry two things: resends of packets the peer has not
// acknowledged, and new packets sent together. A run of small reliable
// bundles queued one after another for a channel leaves as few datagrams:
// each bundle is one packet with its own sequence number (and its own entry
// in the send window, acknowledgement and resend), the older ones riding
// oldest first on the newest that fits as carrier. The receiver feeds each
// piggyback through its receive window before the carrier, so such a run
// arrives in sequence order. Counting datagrams therefore says nothing about
// how many bundles were sent; counting sequence numbers does.
//
// Body: the bundle's messages one after another; a bundle of several packets
// (fragments) is the concatenation of their bodies, and a message may run on
// from one packet into the next. One message is:
//
//   u8  message id       index in the receiver's table of interface elements
//   u8  message flags    MESSAGE_IS_REQUEST; other bits must be 0
//   ... length           variable-length elements only: 1, 2 or 4 bytes, the
//                        payload's byte count (the reply message: 4 bytes)
//   u32 reply id         requests only: the id the reply must carry
//   ... payload          the element's fixed length, or the length above
//
// The reply message (REPLY_MESSAGE_ID) carries the request's reply id as the
// first 4 bytes of its payload, then the reply's data.
//
// Every count, length and sequence number read from a datagram is checked
// against the bytes that remain; a datagram that fails a check is dropped
// whole and counted, never partly used.
//
// Filtered channels: a channel with a packet filter puts every channel
// datagram through it on the way out and back. What a filter sends begins
// with FILTERED_DATAGRAM_MARKER, which no plain datagram begins with. From the
// address of a filtered channel a receiver passes datagrams with the marker
// to the filter and takes plain ones only when they are off-channel (log-on
// replies and once-off acknowledgements, which are never filtered); a plain
// channel datagram from there is dropped as corrupted. The packet encrypter
// (PacketEncrypter.h), the filter of a channel whose log-on carried a session
// key, sends
//
//   u8  marker       FILTERED_DATAGRAM_MARKER
//   u64 counter      the sender's datagram count on this channel, from 0
//   ... ciphertext   the datagram above, AES-256-GCM, as long as the datagram
//   u8  tag x 16     the GCM tag over the marker and counter (associated
//                    data) and the ciphertext
//
// under a key of its direction: HKDF-SHA-256 of the session key, no salt, the
// info "ARV channel client to server" or "ARV channel server to client"; the
// 12-byte nonce is four zero bytes and the counter (little-endian). A sealed
// datagram is PacketEncrypter::OVERHEAD (25) bytes longer, which every
// packet of such a channel keeps free. The receiver drops, as corrupted, a
// datagram shorter than the overhead, one whose tag does not verify, and one
// whose counter it accepted before or that lies REPLAY_WINDOW or more behind
// the newest counter it accepted.
#pragma once

#include <cstdint>

namespace Mercury
{
    using MessageID = std::uint8_t;
    using ReplyID = std::int32_t;
    using SeqNum = std::uint32_t;

    inline constexpr std::uint8_t PROTOCOL_VERSION = 1;
    // The first byte of a filtered datagram.
    inline constexpr std::uint8_t FILTERED_DATAGRAM_MARKER = 0x80 | PROTOCOL_VERSION;

    // The largest UDP payload that fits one Ethernet frame (1500 bytes less
    // the IPv4 and UDP headers), so no datagram is ever IP-fragmented.
    inline constexpr int MAX_DATAGRAM_SIZE = 1472;
    inline constexpr int PACKET_HEADER_SIZE = 2;

    enum PacketFlags : std::uint8_t
    {
        FLAG_ON_CHANNEL = 0x01,
        FLAG_IS_RELIABLE = 0x02,
        FLAG_IS_FRAGMENT = 0x04,
        FLAG_HAS_ACKS = 0x08,
        FLAG_HAS_PIGGYBACKS = 0x10,
        KNOWN_PACKET_FLAGS = 0x1F,
    };

    inline constexpr int SEQUENCE_FOOTER_SIZE = 4;
    inline constexpr int FRAGMENT_FOOTER_SIZE = 8;
    inline constexpr int ACK_SIZE = 4;
    inline constexpr int ACK_COUNT_SIZE = 2;
    inline constexpr int PIGGYBACK_LENGTH_SIZE = 2;
    inline constexpr int PIGGYBACK_COUNT_SIZE = 1;
    // Room every outgoing packet keeps free for the footers that numbering
    // adds on the network thread (sequence and fragment range).
    inline constexpr int RESERVED_FOOTER_SIZE = SEQUENCE_FOOTER_SIZE + FRAGMENT_FOOTER_SIZE;

    // A bundle spans at most this many packets (about 1.4 MB of messages):
    // half the channel window, so a whole bundle always fits an empty window.
    inline constexpr int MAX_FRAGMENTS_PER_BUNDLE = 1024;

    // Piggybacks a receiver accepts on one datagram: bounds its work per
    // datagram; a sender never puts more on one.
    inline constexpr int MAX_PIGGYBACKS_PER_PACKET = 16;

    inline constexpr std::uint8_t MESSAGE_IS_REQUEST = 0x01;
    inline constexpr int MESSAGE_HEADER_SIZE = 2;
    inline constexpr int REPLY_ID_SIZE = 4;
    inline constexpr MessageID REPLY_MESSAGE_ID = 0xFF;
}
