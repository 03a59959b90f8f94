// A transport failure: a reason and the address it concerns. Raised on the
// network thread, carried to the game thread in a client message and thrown
// there by the drain; the drain's callers decide what a reason means.
#pragma once

#include "platform/server/MercuryAddress.h"

#include <exception>

namespace Mercury
{
    // X(name, value, meaning): the transport's failure reasons, listed once.
#define MERCURY_REASONS(X)                                                      \
    X(REASON_SUCCESS, 0, "no failure")                                          \
    X(REASON_TIMER_EXPIRED, -1, "a request got no reply in time")               \
    X(REASON_NO_SUCH_PORT, -2, "the destination refused the datagram")          \
    X(REASON_GENERAL_NETWORK, -3, "the socket failed")                          \
    X(REASON_CORRUPTED_PACKET, -4, "a datagram or bundle failed a check")       \
    X(REASON_NONEXISTENT_ENTRY, -5, "a message for an element nobody serves")   \
    X(REASON_WINDOW_OVERFLOW, -6, "a channel's send queue is full")             \
    X(REASON_INACTIVITY, -7, "nothing heard from a channel's peer")             \
    X(REASON_RESOURCE_UNAVAILABLE, -8, "out of a resource")                     \
    X(REASON_CLIENT_DISCONNECTED, -9, "the peer disconnected")                  \
    X(REASON_TRANSMIT_QUEUE_FULL, -10, "too many once-off packets outstanding") \
    X(REASON_CHANNEL_LOST, -11, "once-off resends gave up")

    enum Reason : int
    {
#define MERCURY_REASON_ENUM(aName, aValue, aMeaning) aName = aValue,
        MERCURY_REASONS(MERCURY_REASON_ENUM)
#undef MERCURY_REASON_ENUM
    };

    // The reason's name ("REASON_INACTIVITY"); "REASON_UNKNOWN" for others.
    const char* reasonToString(Reason aReason);

    class NubException : public std::exception
    {
    public:
        explicit NubException(Reason aReason, const Address& aAddress = Address::NONE) : mReason(aReason), mAddress(aAddress) {}

        Reason reason() const { return mReason; }
        const Address& address() const { return mAddress; }
        const char* what() const noexcept override { return reasonToString(mReason); }

    private:
        Reason mReason;
        Address mAddress;
    };
}
