// Arbitrary datagrams into an endpoint's receive path, and what survives into
// the game thread's dispatch. The input is a run of datagrams, each a u16
// header (low 15 bits: length; top bit: from the channel's peer rather than
// from an address without a channel) and its bytes; a header that says more
// than remains makes the rest one datagram.
//
// Each input gets a fresh endpoint with no network thread (the harness plays
// that thread) and a hook that keeps every reply off the socket.
#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryClock.h"
#include "platform/server/MercuryDatagramHook.h"
#include "platform/server/MercuryInterfaceElement.h"
#include "platform/server/MercuryMessageHandler.h"
#include "platform/server/MercuryNub.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
    constexpr Mercury::InterfaceElement ELEMENTS[] = {
        {"Data", 1, Mercury::VARIABLE_LENGTH_MESSAGE, 4},
        {"Fixed", 2, Mercury::FIXED_LENGTH_MESSAGE, 4},
        {"Small", 3, Mercury::VARIABLE_LENGTH_MESSAGE, 1},
        {"Medium", 4, Mercury::VARIABLE_LENGTH_MESSAGE, 2},
    };

    // Reads payloads the way message handlers do, strings included.
    struct Reader : Mercury::InputMessageHandler
    {
        void handleMessage(const Mercury::Address&, Mercury::UnpackedMessageHeader&, BinaryIStream& aData) override
        {
            std::uint32_t number = 0;
            aData >> number;
            const std::string text = aData.readString();
            sink += number + text.size();
            aData.finish();
        }
        std::size_t sink = 0;
    };

    struct Silence : Mercury::DatagramHook
    {
        void send(const Mercury::Address&, const char*, int, Mercury::DatagramSink&) override {}
    };

    void drain(Mercury::Nub& aNub)
    {
        for (int attempt = 0; attempt < 64; ++attempt)
        {
            try
            {
                aNub.processGameThreadMessages();
                return;
            }
            catch (const Mercury::NubException&)
            {
            }
        }
    }
}

// The process-wide packet pool keeps free packets across inputs by design.
// Its queue's bookkeeping lives in memory TBB allocates itself, which the
// leak checker does not scan, so the pool's pages and packets look
// unreferenced to it; nothing else is excused.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:Mercury::PacketPool::give\nleak:Mercury::PacketPool::take\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    static Mercury::ManualClock clock;
    static Silence silence;
    Reader reader;
    const Mercury::Address peer = Mercury::Address::fromHost(0x7F000001, 9);
    const Mercury::Address other = Mercury::Address::fromHost(0x7F000001, 10);

    Mercury::NubOptions options;
    options.pClock = &clock;
    options.pDatagramHook = &silence;
    options.acceptOffChannelFromAnyone = true;
    options.startNetworkThread = false;
    Mercury::Nub nub(0, 0, nullptr, 10, options);
    for (const Mercury::InterfaceElement& element : ELEMENTS)
        nub.serveInterfaceElement(element, &reader);
    {
        Mercury::Channel channel(nub, peer, 0);
        nub.processNetworkPass();

        const auto* cursor = reinterpret_cast<const char*>(aData);
        std::size_t left = aSize;
        while (left > 0)
        {
            std::size_t length = left;
            bool fromPeer = true;
            if (left >= 2)
            {
                const unsigned header = static_cast<unsigned char>(cursor[0]) | (static_cast<unsigned char>(cursor[1]) << 8);
                if ((header & 0x7FFF) <= left - 2)
                {
                    length = header & 0x7FFF;
                    fromPeer = (header & 0x8000) != 0;
                    cursor += 2;
                    left -= 2;
                }
            }
            nub.receiveDatagram(fromPeer ? peer : other, cursor, static_cast<int>(length));
            cursor += length;
            left -= length;
            drain(nub);
            clock.advanceMicroseconds(50000);
            nub.processNetworkPass();
        }
        drain(nub);
    }
    nub.processNetworkPass();
    return 0;
}
