// Walks the messages of a received bundle on the game thread, framing each
// by the receiver's interface table. A message may run on from one packet
// into the next; its payload is then gathered into one buffer.
//
// Every length is checked against what remains of the bundle. A walk stops
// at the first message it cannot frame (an id nobody serves, unknown flag
// bits, a length past the end) and reports why; the endpoint walks a bundle
// once without dispatching to check it, so a bad bundle is dropped whole.
#pragma once

#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryInterfaceTable.h"
#include "platform/server/MercuryMessageHandler.h"
#include "platform/server/MercuryNubException.h"

#include <vector>

namespace Mercury
{
    class BundleReader
    {
    public:
        BundleReader(const Bundle& aBundle, const InterfaceTable& aTable);

        // The next message's header and payload (valid until the next call).
        // False at the end of the bundle, or on a framing failure: then
        // failure() gives the reason.
        bool next(UnpackedMessageHeader& aHeader, const char*& aPayload);
        Reason failure() const { return mFailure; }
        bool atEnd() const { return mRemaining == 0; }

        // Walks the whole bundle: REASON_SUCCESS when every message frames.
        static Reason check(const Bundle& aBundle, const InterfaceTable& aTable);

    private:
        // Copies aBytes from the cursor into aOut, across packets.
        void read(char* aOut, int aBytes);
        // aBytes from the cursor, contiguous: in place or gathered.
        const char* view(int aBytes);
        // Ends the walk with aReason; false, for next() to return.
        bool fail(Reason aReason);

        const std::vector<PacketPtr>& mPackets;
        const InterfaceTable& mTable;
        std::size_t mPacket = 0;
        int mOffset = PACKET_HEADER_SIZE;
        std::int64_t mRemaining;
        Reason mFailure = REASON_SUCCESS;
        std::vector<char> mGathered;
    };
}
