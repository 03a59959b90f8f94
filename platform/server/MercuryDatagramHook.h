// A hook between an endpoint and its socket for tests and benchmarks: every
// datagram the endpoint sends passes through it instead of going straight to
// the socket, so a hook can drop, hold back, reorder or duplicate traffic.
// Installed at construction (NubOptions), called under the endpoint's
// network lock only: on its network thread, or on a thread sending directly.
#pragma once

#include "platform/server/MercuryAddress.h"

namespace Mercury
{
    // Where a hook puts what it lets through: the endpoint's socket.
    class DatagramSink
    {
    public:
        virtual ~DatagramSink() = default;
        virtual void sendDatagram(const Address& aTo, const char* aData, int aLength) = 0;
    };

    class DatagramHook
    {
    public:
        virtual ~DatagramHook() = default;
        // One datagram the endpoint sends; the hook calls aSink zero or more
        // times, now or from a later call (the bytes are valid only now).
        virtual void send(const Address& aTo, const char* aData, int aLength, DatagramSink& aSink) = 0;
        // Once per network pass (and per direct send), after its sends: held
        // datagrams may go now.
        virtual void endPass(DatagramSink& aSink) { (void)aSink; }
    };
}
