// A transformation of a channel's datagrams on their way to and from the
// socket (the server connection's packet encrypter is one). Shared between a
// channel's two halves, so its count is atomic; send and recv run only under
// the endpoint's network lock and need no lock of their own.
#pragma once

#include "platform/server/ReferenceCount.h"

namespace Mercury
{
    class PacketFilter : public SafeReferenceCount
    {
    public:
        // Encodes aLength bytes of aIn into aOut (aCapacity bytes); returns the
        // encoded length, or -1 to drop the datagram. What it writes begins
        // with FILTERED_DATAGRAM_MARKER (MercuryWireFormat.h).
        virtual int send(const char* aIn, int aLength, char* aOut, int aCapacity) = 0;
        // Decodes a received datagram that begins with the marker; -1 when it
        // does not decode (it is then dropped as corrupted).
        virtual int recv(const char* aIn, int aLength, char* aOut, int aCapacity) = 0;
        // How many bytes send() may add: kept free in every packet.
        virtual int maxSpareSize() const { return 0; }
    };

    using PacketFilterPtr = SmartPointer<PacketFilter>;
}
