// Arbitrary payloads of the game server's messages, decoded by the server
// connection into its handler's calls, on a connection that is logged on and
// has the server's channel (no network thread: the harness plays it, and a
// hook keeps every datagram off the socket).
//
// First the whole input is the payload of each message the server sends:
// on the channel (all but loggedOff, which would end the session), then
// from the server's address outside the channel and from another address
// (all of them; none may be heard). Then the input is read again as a run
// of messages, each a selector byte (low five bits: the message id, 0 and
// 22-31 unknown ones; top bits 11: from the server's address outside the
// channel, 10: from another address; otherwise on the channel), a u16
// payload length and the payload; a length that says more than remains, or
// a selector without a length after it, makes the rest the payload. A
// log-off is followed by a fresh log-on, as a client that logs on again does.
//
// Each handler call is written back as the fields it was given, in the
// order and widths of the wire, followed by its data stream: that must be the
// payload exactly (flags as 0 or 1, a leave message up to its stamps). A
// payload shorter than its fields, or a stamp count past its limit or the
// payload, gives no call; nothing off the channel is heard.
//
// Last, the input goes through the channel's packet filter (the channel is
// sealed with a session key): once as a datagram from the server's address
// as it is, which nothing of may be heard and which may not end the session;
// then sealed as the server's encrypter would send it, followed at once by
// the same sealed bytes again (a replay) and by a sealed copy with a flipped
// tag, both of which must be dropped as corrupted. What the sealed input
// decodes to is dispatched; only a log-off in it may end the session.
//
// One connection serves every input, and its channel is rebuilt only after
// a log-off: building a channel costs far more than decoding. What carries
// over between inputs (the last tick, the update frequency, the server
// clock's high mark) is checked against its value before each message.
#include "platform/server/DebugFilter.h"
#include "platform/server/LoginHandler.h"
#include "platform/server/MemoryIStream.h"
#include "platform/server/MercuryDatagramHook.h"
#include "platform/server/MercuryWireFormat.h"
#include "platform/server/PacketEncrypter.h"
#include "platform/server/ServerConnection.h"
#include "platform/server/ServerProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
    [[noreturn]] void fault(const char* aWhat, int aId)
    {
        std::fprintf(stderr, "message %d: %s\n", aId, aWhat);
        std::abort();
    }

    // What one handler call was given, as wire bytes.
    class Recorder : public ServerMessageHandler
    {
    public:
        void onBasePlayerCreate(EntityID aId, EntityTypeID aType, BinaryIStream& aData) override
        {
            start(ClientInterface::createBasePlayerId).put(aId).put(aType).rest(aData);
        }
        void onCellPlayerCreate(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                float aYaw, float aPitch, float aRoll, BinaryIStream& aData) override
        {
            start(ClientInterface::createCellPlayerId).put(aId).put(aSpace).put(aVehicle).put(aPosition);
            put(aYaw).put(aPitch).put(aRoll).rest(aData);
        }
        void onEntityControl(EntityID aId, bool aControl) override
        {
            start(ClientInterface::controlEntityId).put(aId).put(flag(aControl));
        }
        void onEntityEnter(EntityID aId, SpaceID aSpace, EntityID aVehicle) override
        {
            start(ClientInterface::enterAoIId).put(aId).put(aSpace).put(aVehicle);
        }
        void onEntityLeave(EntityID aId, const CacheStamps& aStamps) override
        {
            start(ClientInterface::leaveAoIId).put(aId).put(static_cast<std::uint16_t>(aStamps.size()));
            for (std::uint32_t stamp : aStamps)
                put(stamp);
        }
        void onEntityInvisible(EntityID aId) override { start(ClientInterface::entityInvisibleId).put(aId); }
        void onEntityCreate(EntityID aId, EntityTypeID aType, SpaceID aSpace, EntityID aVehicle,
                            BinaryIStream& aData) override
        {
            start(ClientInterface::createEntityId).put(aId).put(aType).put(aSpace).put(aVehicle).rest(aData);
        }
        void onEntityProperties(EntityID aId, BinaryIStream& aData) override
        {
            start(ClientInterface::updateEntityId).put(aId).rest(aData);
        }
        void onEntityProperty(EntityID aId, std::int32_t aPropertyId, BinaryIStream& aData) override
        {
            start(ClientInterface::entityPropertyId).put(aId).put(byte(aPropertyId)).rest(aData);
        }
        void onEntityMethod(EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) override
        {
            start(ClientInterface::entityMethodId).put(aId).put(byte(aMessageId)).rest(aData);
        }
        void onEntityMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                          const Vector3& aVelocity, float aYaw, float aPitch, float aRoll, std::uint8_t aPhysics,
                          bool aIsVolatile) override
        {
            start(ClientInterface::entityMoveId).put(aId).put(aSpace).put(aVehicle).put(aPosition).put(aVelocity);
            put(aYaw).put(aPitch).put(aRoll).put(aPhysics).put(flag(aIsVolatile));
        }
        void onSpaceData(SpaceID aSpace, SpaceEntryID aEntryId, std::uint16_t aKey, const std::string& aData) override
        {
            start(ClientInterface::spaceDataId).put(aSpace).put(aEntryId).put(aKey);
            mWire += aData;
        }
        void onSpaceGone(SpaceID aSpace) override { start(ClientInterface::spaceGoneId).put(aSpace); }
        void onVoiceData(const Mercury::Address& aSource, BinaryIStream& aData) override
        {
            if (aSource != mServer)
                fault("voice data from another source than the server", ClientInterface::voiceDataId);
            start(ClientInterface::voiceDataId).rest(aData);
        }
        void onProxyData(std::uint16_t aProxyDataId, BinaryIStream& aData) override
        {
            start(ClientInterface::proxyDataId).put(aProxyDataId).rest(aData);
        }
        void onEntitiesReset(bool aKeepPlayerOnBase) override
        {
            start(ClientInterface::resetEntitiesId).put(flag(aKeepPlayerOnBase));
        }
        void onRestoreClient(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                             const Vector3& aDirection, BinaryIStream& aData) override
        {
            start(ClientInterface::restoreClientId).put(aId).put(aSpace).put(aVehicle);
            put(aPosition).put(aDirection).rest(aData);
        }
        void onEnableEntitiesRejected() override { start(ClientInterface::enableEntitiesRejectedId); }

        // Forgets the calls so far.
        void clear()
        {
            mCalls = 0;
            mId = 0;
            mWire.clear();
        }

        Mercury::Address mServer;
        int mCalls = 0;
        int mId = 0;
        std::string mWire;

    private:
        static std::uint8_t flag(bool aValue) { return aValue ? 1 : 0; }
        static std::uint8_t byte(std::int32_t aValue)
        {
            if (aValue < 0 || aValue > 0xFF)
                fault("an index that does not fit its byte", 0);
            return static_cast<std::uint8_t>(aValue);
        }

        Recorder& start(int aId)
        {
            ++mCalls;
            mId = aId;
            return *this;
        }
        template <class T>
        Recorder& put(const T& aValue)
        {
            char bytes[sizeof(T)];
            std::memcpy(bytes, &aValue, sizeof(T));
            mWire.append(bytes, sizeof(T));
            return *this;
        }
        Recorder& put(const Vector3& aValue) { return put(aValue.x).put(aValue.y).put(aValue.z); }
        void rest(BinaryIStream& aData)
        {
            const int length = aData.remainingLength();
            mWire.append(static_cast<const char*>(aData.retrieve(length)), static_cast<std::size_t>(length));
            if (aData.error())
                fault("the data stream fails on its own length", mId);
        }
    };

    // The fixed fields of each message the handler hears (ServerProtocol.h),
    // where its flag bytes sit, and whether data follows them.
    struct Shape
    {
        int fields = -1; // -1: no handler call
        bool data = false;
        int flagAt = -1;
    };

    Shape shapeOf(int aId)
    {
        using namespace ClientInterface;
        switch (aId)
        {
        case createBasePlayerId: return {6, true};
        case createCellPlayerId: return {36, true};
        case controlEntityId: return {5, false, 4};
        case enterAoIId: return {12, false};
        case leaveAoIId: return {6, false};
        case entityInvisibleId: return {4, false};
        case createEntityId: return {14, true};
        case updateEntityId: return {4, true};
        case entityPropertyId: return {5, true};
        case entityMethodId: return {5, true};
        case entityMoveId: return {ServerProtocol::ENTITY_MOVE_SIZE, false, ServerProtocol::ENTITY_MOVE_SIZE - 1};
        case spaceDataId: return {14, true};
        case spaceGoneId: return {4, false};
        case voiceDataId: return {0, true};
        case proxyDataId: return {2, true};
        case resetEntitiesId: return {1, false, 0};
        case restoreClientId: return {36, true};
        case enableEntitiesRejectedId: return {0, false};
        default: return {};
        }
    }

    // Keeps the platform's messages (a warning per malformed message) out
    // of the run's output.
    struct Quiet : DebugMessageCallback
    {
        bool handleMessage(int, int, const char*, va_list) override { return true; }
    };

    struct Silence : Mercury::DatagramHook
    {
        void send(const Mercury::Address&, const char*, int, Mercury::DatagramSink&) override {}
    };

    class Session
    {
    public:
        explicit Session(Mercury::NubOptions aOptions) : mConnection(nullptr, aOptions)
        {
            mConnection.setTimeSource(&mNow);
            mRecorder.mServer = SERVER;
            logOn();
        }
        ~Session()
        {
            mConnection.disconnect(true);
            mConnection.nub().processNetworkPass();
        }

        static inline const Mercury::Address SERVER = Mercury::Address::fromHost(0x7F000001, 9);
        static inline const Mercury::Address OTHER = Mercury::Address::fromHost(0x7F000001, 10);

        enum class Route
        {
            Channel,
            OffChannel,
            OtherAddress,
        };

        static inline const std::string SESSION_KEY = "fuzz-session-key-fuzz-session-ke";

        void logOn()
        {
            if (!mConnection.openChannel(SERVER, SESSION_KEY))
                fault("the channel does not open", 0);
            const LoginHandlerPtr login = LoginHandler::finished(mConnection, LogOnStatus::LOGGED_ON, "");
            if (mConnection.logOnComplete(login, &mRecorder) != LogOnStatus::LOGGED_ON)
                fault("the log-on does not complete", 0);
            mConnection.nub().processNetworkPass();
        }

        void deliver(int aId, std::string_view aPayload, Route aRoute)
        {
            if (!mConnection.online())
                logOn();
            mNow += 0.01;
            const std::uint32_t tick = mConnection.lastTick();
            const double frequency = mConnection.updateFrequency();
            const double before = mConnection.serverTime();

            Mercury::UnpackedMessageHeader header;
            header.identifier = static_cast<Mercury::MessageID>(aId);
            header.length = static_cast<int>(aPayload.size());
            header.pChannel = aRoute == Route::OffChannel ? nullptr : mConnection.nub().findChannel(SERVER);
            MemoryIStream data(aPayload.data(), static_cast<int>(aPayload.size()));
            mRecorder.clear();
            mConnection.handleMessage(aRoute == Route::OtherAddress ? OTHER : SERVER, header, data);

            const double after = mConnection.serverTime();
            if (!std::isfinite(after) || after < before)
                fault("the server clock runs backwards or is not finite", aId);
            const bool heard = aRoute == Route::Channel;
            checkCall(aId, aPayload, heard);
            checkState(aId, aPayload, heard, tick, frequency);
        }

    private:
        void checkCall(int aId, std::string_view aPayload, bool aHeard)
        {
            const Shape shape = shapeOf(aId);
            int fields = shape.fields;
            if (aId == ClientInterface::leaveAoIId && static_cast<int>(aPayload.size()) >= fields)
            {
                const int count = static_cast<unsigned char>(aPayload[4]) |
                                  static_cast<unsigned char>(aPayload[5]) << 8;
                fields = count > ServerProtocol::MAX_CACHE_STAMPS || 6 + 4 * count > static_cast<int>(aPayload.size())
                             ? -1
                             : 6 + 4 * count;
            }
            if (!aHeard || fields < 0 || static_cast<int>(aPayload.size()) < fields)
            {
                if (mRecorder.mCalls != 0)
                    fault("a handler call for a message that must be dropped", aId);
                return;
            }
            if (mRecorder.mCalls != 1 || mRecorder.mId != aId)
                fault("not exactly one handler call, of the message's own kind", aId);
            std::string expected(aPayload.substr(0, shape.data ? aPayload.size() : static_cast<std::size_t>(fields)));
            if (shape.flagAt >= 0)
            {
                char& flag = expected[static_cast<std::size_t>(shape.flagAt)];
                flag = flag != 0;
            }
            if (mRecorder.mWire != expected)
                fault("the handler was given other values than the payload holds", aId);
        }

        void checkState(int aId, std::string_view aPayload, bool aHeard, std::uint32_t aTick, double aFrequency)
        {
            const auto byteAt = [&](std::size_t aAt) { return static_cast<unsigned char>(aPayload[aAt]); };
            std::uint32_t tick = aTick;
            double frequency = aFrequency;
            bool online = true;
            if (aHeard && aId == ClientInterface::tickSyncId && aPayload.size() >= 4)
                tick = byteAt(0) | byteAt(1) << 8 | byteAt(2) << 16 | static_cast<std::uint32_t>(byteAt(3)) << 24;
            if (aHeard && aId == ClientInterface::updateFrequencyNotificationId && !aPayload.empty() && byteAt(0) != 0)
                frequency = byteAt(0);
            if (aHeard && aId == ClientInterface::loggedOffId && !aPayload.empty())
                online = false;
            if (mConnection.lastTick() != tick)
                fault("the tick is not the one the message holds", aId);
            if (mConnection.updateFrequency() != frequency)
                fault("the update frequency is not the one the message holds", aId);
            if (mConnection.online() != online)
                fault(online ? "the connection went offline" : "a log-off left the connection online", aId);
            if (!online && mConnection.lastDisconnectInformedServer())
                fault("the client answered the server's log-off", aId);
        }

    public:
        void datagrams(std::string_view aInput)
        {
            if (!mConnection.online())
                logOn();
            Mercury::Nub& nub = mConnection.nub();
            const int length = static_cast<int>(std::min<std::size_t>(aInput.size(), Mercury::MAX_DATAGRAM_SIZE));
            const int heard = mRecorder.mCalls;
            const Mercury::Reason plain = nub.receiveDatagram(SERVER, aInput.data(), length);
            if (plain != Mercury::REASON_SUCCESS && plain != Mercury::REASON_CORRUPTED_PACKET)
                fault("an unsealed datagram failed with an unexpected reason", plain);
            mConnection.processInput();
            if (mRecorder.mCalls != heard)
                fault("an unsealed datagram was heard", 0);
            if (!mConnection.online())
                fault("an unsealed datagram ended the session", 0);

            char sealed[Mercury::MAX_DATAGRAM_SIZE];
            const int inner = std::min(length, Mercury::MAX_DATAGRAM_SIZE - PacketEncrypter::OVERHEAD);
            const int size = mSealer.send(aInput.data(), inner, sealed, Mercury::MAX_DATAGRAM_SIZE);
            if (size != inner + PacketEncrypter::OVERHEAD)
                fault("the sealer refused a datagram that fits", inner);
            nub.receiveDatagram(SERVER, sealed, size);
            if (nub.receiveDatagram(SERVER, sealed, size) != Mercury::REASON_CORRUPTED_PACKET)
                fault("a replayed sealed datagram was taken", 0);
            const int again = mSealer.send(aInput.data(), inner, sealed, Mercury::MAX_DATAGRAM_SIZE);
            sealed[again - 1] = static_cast<char>(sealed[again - 1] ^ 0x40);
            if (nub.receiveDatagram(SERVER, sealed, again) != Mercury::REASON_CORRUPTED_PACKET)
                fault("a sealed datagram with a flipped tag was taken", 0);
            nub.processNetworkPass();
            mConnection.processInput();
            if (!mConnection.online() && mConnection.lastDisconnectReason().rfind("the server logged the client off", 0) != 0)
                fault("a sealed datagram ended the session without a log-off", 0);
        }

    private:
        ServerConnection mConnection;
        Recorder mRecorder;
        double mNow = 0.0;
        // The server's end of the channel's filter.
        PacketEncrypter mSealer{SESSION_KEY, PacketEncrypter::Role::SERVER};
    };
}

// The process-wide packet pool keeps free packets across inputs by design
// (see TransportFuzz.cpp), and so do the endpoint's two queues between its
// threads here, which outlive the input: the pages of these queues hang
// from memory TBB allocates itself, which the leak checker does not scan
// (named by the queue's page, whichever call pushed into it: an inlined or
// tail-called push leaves no frame of its own). Nothing else is excused.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:Mercury::PacketPool::give\nleak:Mercury::PacketPool::take\nleak:Mercury::Nub::pushOutgoing\n"
           "leak:Mercury::Nub::pushIncoming\nleak:micro_queue<SmartPointer<Mercury::ClientMessage>\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static Quiet quiet;
    DebugFilter::instance().addMessageCallback(&quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    // A message is at most a bundle; this keeps the stream's int length exact.
    if (aSize > (1u << 20))
        return 0;
    static Mercury::ManualClock clock;
    static Silence silence;
    static Session session([] {
        Mercury::NubOptions options;
        options.pClock = &clock;
        options.pDatagramHook = &silence;
        options.startNetworkThread = false;
        return options;
    }());

    const std::string_view input(reinterpret_cast<const char*>(aData), aSize);
    using Route = Session::Route;
    for (const Route route : {Route::Channel, Route::OffChannel, Route::OtherAddress})
    {
#define ARV_FUZZ_EVERY_MESSAGE(aName, aId, aStyle, aParam)                   \
        if (route != Route::Channel || aId != ClientInterface::loggedOffId) \
            session.deliver(aId, input, route);
        ARV_CLIENT_MESSAGES(ARV_FUZZ_EVERY_MESSAGE)
#undef ARV_FUZZ_EVERY_MESSAGE
    }

    std::string_view left = input;
    while (!left.empty())
    {
        const auto selector = static_cast<unsigned char>(left[0]);
        left.remove_prefix(1);
        std::size_t length = left.size();
        if (left.size() >= 2)
        {
            const std::size_t said = static_cast<unsigned char>(left[0]) | static_cast<unsigned char>(left[1]) << 8;
            left.remove_prefix(2);
            length = std::min(said, left.size());
        }
        const Route route = (selector & 0xC0) == 0xC0   ? Route::OffChannel
                            : (selector & 0xC0) == 0x80 ? Route::OtherAddress
                                                        : Route::Channel;
        session.deliver(selector & 0x1F, left.substr(0, length), route);
        left.remove_prefix(length);
    }

    session.datagrams(input);
    return 0;
}
