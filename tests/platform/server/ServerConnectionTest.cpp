// The server connection against a scripted game server on 127.0.0.1: the
// log-on stage with key and ticket, the decoding of every server message,
// the outgoing entity messages, disconnection and the server clock.
#include "PlatformLogRecorder.h"
#include "TransportTestSupport.h"

#include "platform/server/LogOnStarter.h"
#include "platform/server/MemoryIStream.h"
#include "platform/server/DebugFilter.h"
#include "platform/server/MemoryOStream.h"
#include "platform/server/PacketEncrypter.h"
#include "platform/server/ServerConnection.h"
#include "platform/server/ServerProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using Lines = std::vector<std::string>;

    // Takes everything left in the stream, so the caller's payload is used up afterwards. The byte
    // 0xAB gives "[ab]", from its upper and then its lower four bits, and an empty payload gives
    // "[]".
    std::string hex(BinaryIStream& aData)
    {
        static const char digits[] = "0123456789abcdef";
        const int length = aData.remainingLength();
        const auto* bytes = static_cast<const unsigned char*>(aData.retrieve(length));
        std::string text;
        for (int i = 0; i < length; ++i)
            text += std::string(i != 0 ? " " : "") + digits[bytes[i] >> 4] + digits[bytes[i] & 15];
        return "[" + text + "]";
    }

    // The %g format drops trailing zeros, so 1.0 prints as "1" and 0.125 as "0.125". The expected
    // lines in the tests rely on this short form.
    std::string num(double aValue)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", aValue);
        return text;
    }

    std::string vec(const Vector3& aVector)
    {
        return num(aVector.x) + "," + num(aVector.y) + "," + num(aVector.z);
    }

    // Each handler call as one line.
    class RecordingHandler : public ServerMessageHandler
    {
    public:
        // The tests compare these lines literally, so a change to the wording, the order of fields
        // or the spacing here must be made in their expected lines too.
        void onBasePlayerCreate(EntityID aId, EntityTypeID aType, BinaryIStream& aData) override
        {
            add("basePlayer " + std::to_string(aId) + " " + std::to_string(aType) + " " + hex(aData));
        }
        void onCellPlayerCreate(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition, float aYaw,
                                float aPitch, float aRoll, BinaryIStream& aData) override
        {
            // The three angles are printed as one vector in the order yaw, pitch, roll.
            add("cellPlayer " + std::to_string(aId) + " " + std::to_string(aSpace) + " " + std::to_string(aVehicle) + " " +
                vec(aPosition) + " " + vec({aYaw, aPitch, aRoll}) + " " + hex(aData));
        }
        void onEntityControl(EntityID aId, bool aControl) override
        {
            add("control " + std::to_string(aId) + " " + std::to_string(aControl));
        }
        void onEntityEnter(EntityID aId, SpaceID aSpace, EntityID aVehicle) override
        {
            add("enter " + std::to_string(aId) + " " + std::to_string(aSpace) + " " + std::to_string(aVehicle));
        }
        void onEntityLeave(EntityID aId, const CacheStamps& aStamps) override
        {
            std::string line = "leave " + std::to_string(aId);
            // The number of stamps is not printed, so two stamps 11 and 12 for entity 6 read
            // "leave 6 11 12".
            for (std::uint32_t stamp : aStamps)
                line += " " + std::to_string(stamp);
            add(line);
        }
        void onEntityInvisible(EntityID aId) override { add("invisible " + std::to_string(aId)); }
        void onEntityCreate(EntityID aId, EntityTypeID aType, SpaceID aSpace, EntityID aVehicle,
                            BinaryIStream& aData) override
        {
            add("create " + std::to_string(aId) + " " + std::to_string(aType) + " " + std::to_string(aSpace) + " " +
                std::to_string(aVehicle) + " " + hex(aData));
        }
        void onEntityProperties(EntityID aId, BinaryIStream& aData) override
        {
            add("properties " + std::to_string(aId) + " " + hex(aData));
        }
        void onEntityProperty(EntityID aId, std::int32_t aPropertyId, BinaryIStream& aData) override
        {
            add("property " + std::to_string(aId) + " " + std::to_string(aPropertyId) + " " + hex(aData));
        }
        void onEntityMethod(EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) override
        {
            add("method " + std::to_string(aId) + " " + std::to_string(aMessageId) + " " + hex(aData));
        }
        void onEntityMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                          const Vector3& aVelocity, float aYaw, float aPitch, float aRoll, std::uint8_t aPhysics,
                          bool aIsVolatile) override
        {
            add("move " + std::to_string(aId) + " " + std::to_string(aSpace) + " " + std::to_string(aVehicle) + " " +
                vec(aPosition) + " " + vec(aVelocity) + " " + vec({aYaw, aPitch, aRoll}) + " " +
                std::to_string(aPhysics) + " " + std::to_string(aIsVolatile));
        }
        void onSpaceData(SpaceID aSpace, SpaceEntryID aEntryId, std::uint16_t aKey, const std::string& aData) override
        {
            // The data is text here and is added as it is, without hex or brackets.
            add("spaceData " + std::to_string(aSpace) + " " + std::to_string(aEntryId) + " " + std::to_string(aKey) + " " +
                aData);
        }
        void onSpaceGone(SpaceID aSpace) override { add("spaceGone " + std::to_string(aSpace)); }
        void onVoiceData(const Mercury::Address& aSource, BinaryIStream& aData) override
        {
            // The address is reduced to one word because the server's port can differ from run to
            // run.
            add("voice " + std::string(aSource.isNone() ? "none" : "server") + " " + hex(aData));
        }
        void onProxyData(std::uint16_t aProxyDataId, BinaryIStream& aData) override
        {
            add("proxy " + std::to_string(aProxyDataId) + " " + hex(aData));
        }
        void onEntitiesReset(bool aKeepPlayerOnBase) override { add("reset " + std::to_string(aKeepPlayerOnBase)); }
        void onRestoreClient(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                             const Vector3& aDirection, BinaryIStream& aData) override
        {
            add("restore " + std::to_string(aId) + " " + std::to_string(aSpace) + " " + std::to_string(aVehicle) + " " +
                vec(aPosition) + " " + vec(aDirection) + " " + hex(aData));
        }
        void onEnableEntitiesRejected() override { add("rejected"); }

        void add(std::string aLine) { mCalls.push_back(std::move(aLine)); }
        // Holds the calls in the order they came. deliver() compares its size with a total, so a
        // test that starts afresh on the same handler has to clear it first.
        Lines mCalls;
    };

    // The scripted server: accepts KEY/TICKET, records what the client sends.
    class ScriptedServer : public Mercury::InputMessageHandler
    {
    public:
        // Prints as 12648430 in the recorded login line.
        static constexpr std::uint32_t KEY = 0xC0FFEE;
        static constexpr const char* TICKET = "ticket-1";

        // The nub is handed the address of mWire here, which is why mWire is declared before it:
        // the hook must exist before the nub and outlive it. options() is static and needs nothing
        // from the unfinished object.
        explicit ScriptedServer(Mercury::ManualClock& aClock) : mNub(0, 0, nullptr, 1, options(aClock, mWire))
        {
#define SERVE_BASEAPP_ELEMENT(aName, aId, aStyle, aParam) mNub.serveInterfaceElement(BaseAppInterface::aName, this);
            // The list macro applies the helper macro to each message it names, so this one object
            // becomes the handler for the whole interface.
            ARV_BASEAPP_MESSAGES(SERVE_BASEAPP_ELEMENT)
#undef SERVE_BASEAPP_ELEMENT
        }
        // Releases the channel while the nub it was built on still exists.
        ~ScriptedServer() override { mChannel.reset(); }

        static Mercury::NubOptions options(Mercury::ManualClock& aClock, Mercury::DatagramHook& aHook)
        {
            Mercury::NubOptions result;
            result.pClock = &aClock;
            result.pDatagramHook = &aHook;
            // A log-on arrives before there is a channel, so the server has to hear unknown
            // addresses outside one.
            result.acceptOffChannelFromAnyone = true;
            return result;
        }

        // A log-on is answered here and may open the channel. Any other message is just recorded
        // by name with its payload in hex, and gets no reply.
        void handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                           BinaryIStream& aData) override
        {
            if (aHeader.identifier == BaseAppInterface::baseAppLoginId)
            {
                std::uint8_t version = 0;
                std::uint32_t key = 0;
                // The fields must be read in this order, because the proof has no length of its
                // own: it is whatever remains after version, key and ticket.
                aData >> version >> key;
                const std::string ticket = aData.readString();
                const int proofLength = aData.remainingLength();
                const std::string proof(static_cast<const char*>(aData.retrieve(proofLength)),
                                        static_cast<std::size_t>(proofLength));
                // Recorded before the silent check and before the decision, so refused and
                // unanswered log-ons show up in mCalls as well.
                mCalls.push_back("login " + std::to_string(version) + " " + std::to_string(key) + " " + ticket);
                if (mSilent)
                    return;
                // Without a session key the proof must be absent, not merely ignored. With one, it
                // is checked against the key and the ticket just read.
                const bool proven = mSessionKey.empty() ? proof.empty()
                                                        : PacketEncrypter::checkLogOnProof(mSessionKey, key, ticket, proof);
                const bool accept = key == KEY && ticket == TICKET && proven;
                auto reply = std::make_unique<Mercury::Bundle>();
                reply->startReply(aHeader.replyID);
                *reply << (accept ? LogOnStatus::LOGGED_ON : LogOnStatus::LOGIN_REJECTED_INVALID_PASSWORD);
                // Every refusal carries this same text, whether the key, the ticket or the proof
                // was wrong.
                reply->appendString(accept ? "" : "Unknown key.");
                if (accept)
                {
                    // The filter stays null without a session key, which leaves the channel plain.
                    Mercury::PacketFilterPtr filter;
                    if (!mSessionKey.empty())
                        filter = Mercury::PacketFilterPtr(new PacketEncrypter(mSessionKey, PacketEncrypter::Role::SERVER));
                    // The channel is made before the reply goes out, so it is there when the
                    // client's first channel message arrives. On a further log-on the new channel
                    // would be built before the old one is released, so tests that log on
                    // successfully twice reset mChannel in between.
                    mChannel = std::make_unique<Mercury::Channel>(mNub, aSource, 0, 1.0f, filter);
                }
                mNub.send(aSource, std::move(reply));
                return;
            }
            // The prefix makes a message that missed the channel differ from the expected line.
            mCalls.push_back(std::string(aHeader.pChannel != nullptr ? "" : "offchannel ") +
                             mNub.interfaceTable().find(aHeader.identifier).element->name() + " " + hex(aData));
        }

        // Starts a message to the client on the channel.
        Mercury::Bundle& start(const Mercury::InterfaceElement& aElement)
        {
            // The message stays open for the caller to stream its fields into. Several starts
            // before one send() share a bundle and arrive together.
            mChannel->bundle().startMessage(aElement);
            return mChannel->bundle();
        }
        void send() { mChannel->send(); }

        // Every datagram the server sends, and raw ones to send from its
        // address (on its network thread, after the pass's own).
        class Wire : public Mercury::DatagramHook
        {
        public:
            void send(const Mercury::Address& aTo, const char* aData, int aLength, Mercury::DatagramSink& aSink) override
            {
                {
                    // The lock covers the recording alone and is released before the datagram is
                    // passed on to the sink.
                    std::lock_guard lock(mMutex);
                    mSent.emplace_back(aTo, std::string(aData, static_cast<std::size_t>(aLength)));
                }
                aSink.sendDatagram(aTo, aData, aLength);
            }
            void endPass(Mercury::DatagramSink& aSink) override
            {
                std::lock_guard lock(mMutex);
                // Each injected datagram goes out once, since the list is emptied afterwards.
                // Nothing leaves at the moment of inject(), so a test has to wait for the effect
                // by pumping.
                for (const auto& [to, bytes] : mInjected)
                    aSink.sendDatagram(to, bytes.data(), static_cast<int>(bytes.size()));
                mInjected.clear();
            }
            void inject(const Mercury::Address& aTo, const std::string& aBytes)
            {
                std::lock_guard lock(mMutex);
                mInjected.emplace_back(aTo, aBytes);
            }
            // Returns a copy, so a test can walk through it without the lock while the network
            // thread adds more.
            std::vector<std::pair<Mercury::Address, std::string>> sent()
            {
                std::lock_guard lock(mMutex);
                return mSent;
            }

        private:
            // Guards both lists, which the test's thread and the network thread share.
            std::mutex mMutex;
            std::vector<std::pair<Mercury::Address, std::string>> mSent;
            std::vector<std::pair<Mercury::Address, std::string>> mInjected;
        };

        Wire mWire;
        Mercury::Nub mNub;
        // Null until a log-on is accepted. start() and send() use it unchecked, so they need a
        // completed log-on first.
        std::unique_ptr<Mercury::Channel> mChannel;
        Lines mCalls;
        // Set by a test to leave log-ons unanswered, so that the client's request times out.
        bool mSilent = false;
        // Not empty: log-ons must prove it, and the channel is sealed with it.
        std::string mSessionKey;
    };

    using PlatformServerTest::PlatformLog;

    // The first stage as a test plays it: straight to the scripted server.
    class DirectStarter : public LogOnStarter
    {
    public:
        // Skips any outside log-on service and goes directly to the game server with the values
        // set below. The request is kept so that a test can look at what the connection passed in.
        LoginHandlerPtr begin(ServerConnection& aConnection, const LogOnRequest& aRequest) override
        {
            mRequest = aRequest;
            LoginHandlerPtr login(new LoginHandler(aConnection));
            login->startBaseAppLogin(mAddress, mKey, mTicket, mSessionKey);
            return login;
        }

        // Filled in by the fixture once the server has its port. The defaults below are the ones
        // the server accepts, so a test changes a field only to make the log-on fail or to seal
        // it.
        Mercury::Address mAddress;
        std::uint32_t mKey = ScriptedServer::KEY;
        std::string mTicket = ScriptedServer::TICKET;
        std::string mSessionKey;
        LogOnRequest mRequest;
    };

    // Holds the client connection, the scripted server and the starter that joins them. The
    // connection is declared last and so destroyed first, while the handler, the server and the
    // clock it uses still exist.
    class ServerConnectionTest : public ::testing::Test
    {
    protected:
        ServerConnectionTest() : mServer(mClock), mConnection("0.0.0.0", clientOptions())
        {
            mStarter.mAddress = mServer.mNub.address();
            // The starter is installed for the whole class, not for one connection. The destructor
            // takes it out again because it points into this fixture.
            ServerConnection::setLogOnStarter(&mStarter);
            // The server clock reads mNow, while the network timers run on mClock. Pumping
            // advances mClock alone, so a test decides exactly at which time a tick is seen.
            mConnection.setTimeSource(&mNow);
        }
        ~ServerConnectionTest() override { ServerConnection::setLogOnStarter(nullptr); }

        Mercury::NubOptions clientOptions()
        {
            Mercury::NubOptions result;
            result.pClock = &mClock;
            return result;
        }

        // Drains both sides (the client through processInput) until aDone.
        bool pumpUntil(const std::function<bool()>& aDone, int aRounds = 500)
        {
            // The default of 500 rounds at 0.01 is five seconds of the manual clock. Tests that
            // wait for a longer time-out pass more rounds.
            for (int round = 0; round < aRounds; ++round)
            {
                mConnection.processInput();
                // The server's nub reports trouble by throwing, which cuts its processing short.
                // Trying again reads what is left after each exception, and the limit of 16 keeps
                // a steady stream of them from holding up the round.
                for (int attempt = 0; attempt < 16; ++attempt)
                {
                    try
                    {
                        mServer.mNub.processGameThreadMessages();
                        break;
                    }
                    catch (const Mercury::NubException&)
                    {
                    }
                }
                // Checked before the clock moves, so a condition that already holds costs no time
                // on it.
                if (aDone())
                    return true;
                mClock.advanceSeconds(0.01);
                // The network threads run in real time, so they need a moment to carry the
                // datagrams however far the manual clock has moved.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return aDone();
        }

        LogOnStatusValue logOn()
        {
            LoginHandlerPtr login = mConnection.logOnBegin("server", "account", "password", "");
            // An EXPECT and not an ASSERT, because ASSERT returns without a value and this method
            // must return the status.
            EXPECT_TRUE(pumpUntil([&] { return login->done(); }));
            return mConnection.logOnComplete(login, &mHandler);
        }

        // Leaves two entries in the server's calls on a fresh server: the login, then
        // enableEntities. Tests that index into mCalls count on this. A failed ASSERT leaves this
        // helper but does not stop the test that called it.
        void logOnAndEnable()
        {
            ASSERT_EQ(logOn(), LogOnStatus::LOGGED_ON);
            mConnection.enableEntities();
            ASSERT_TRUE(pumpUntil([&] { return !mServer.mCalls.empty() && mServer.mCalls.back() == "enableEntities []"; }));
        }

        // Sends what the server's bundle holds and waits for aCount handler calls.
        void deliver(std::size_t aCount)
        {
            mServer.send();
            ASSERT_TRUE(pumpUntil([&] { return mHandler.mCalls.size() >= aCount; })) << mHandler.mCalls.size();
        }

        Mercury::ManualClock mClock;
        double mNow = 0.0;
        ScriptedServer mServer;
        DirectStarter mStarter;
        RecordingHandler mHandler;
        ServerConnection mConnection;
    };
}

TEST_F(ServerConnectionTest, LogOnWithKeyAndTicketOpensTheChannel)
{
    // The other 14 of the 16 bytes stay zero, which gives 01AB and then 28 zeros in the request's
    // text.
    mConnection.digest(MD5::Digest{0x01, 0xAB});
    EXPECT_EQ(logOn(), LogOnStatus::LOGGED_ON);
    EXPECT_TRUE(mConnection.online());
    EXPECT_EQ(mConnection.serverAddress(), mServer.mNub.address());
    EXPECT_EQ(mConnection.ticket(), ScriptedServer::TICKET);
    EXPECT_EQ(mConnection.accountName(), "account");
    EXPECT_EQ(mConnection.handler(), &mHandler);
    EXPECT_EQ(mStarter.mRequest.digestText, "01AB0000000000000000000000000000");
    EXPECT_EQ(mServer.mCalls, (Lines{"login 1 12648430 ticket-1"}));
    EXPECT_EQ(mConnection.nub().onceOffMaxResends(), 50);
    EXPECT_EQ(mConnection.nub().onceOffResendPeriod(), 1000000);
    EXPECT_FALSE(mConnection.encrypted()) << "no session key, no seal";

    // Online, a second log-on is refused at once and sends nothing.
    LoginHandlerPtr again = mConnection.logOnBegin("server", "account", "password", "");
    EXPECT_TRUE(again->done());
    // The refused attempt has no outcome of its own, and the running session keeps its state. The
    // check below shows that the server heard just the first login.
    EXPECT_EQ(again->status(), LogOnStatus::NOT_SET);
    EXPECT_EQ(mServer.mCalls.size(), 1u);
}

// The cases run one after another on the same connection, so each also shows that the failure
// before it left the connection able to try again.
TEST_F(ServerConnectionTest, FailedLogOnsGiveTheirStatusAndStayOffline)
{
    struct Case
    {
        const char* name;
        std::uint32_t key;
        bool silent;
        bool starter;
        LogOnStatusValue status;
        const char* message;
    };
    const Case cases[] = {
        {"refused key", 7, false, true, LogOnStatus::LOGIN_REJECTED_INVALID_PASSWORD, "Unknown key."},
        {"no answer", ScriptedServer::KEY, true, true, LogOnStatus::CONNECTION_FAILED,
         "Unable to connect to BaseApp: The client timed out waiting for a response to its connection attempt."},
        {"no starter", ScriptedServer::KEY, false, false, LogOnStatus::LOG_ON_FAILED, "No log-on service is installed."},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // All three settings are written on every pass, so none carries over from the case before.
        mStarter.mKey = test.key;
        mServer.mSilent = test.silent;
        ServerConnection::setLogOnStarter(test.starter ? &mStarter : nullptr);
        LoginHandlerPtr login = mConnection.logOnBegin("server", "account", "password", "");
        // The time-out is the request's: five seconds of the manual clock.
        ASSERT_TRUE(pumpUntil([&] { return login->done(); }, 1000));
        // The handler is passed in here, yet a failed log-on must not keep it, as the last check
        // of the loop confirms.
        EXPECT_EQ(mConnection.logOnComplete(login, &mHandler), test.status);
        EXPECT_EQ(mConnection.errorMsg(), test.message);
        EXPECT_FALSE(mConnection.online());
        EXPECT_EQ(mConnection.handler(), nullptr);
    }
}

TEST_F(ServerConnectionTest, EveryServerMessageBecomesItsHandlerCall)
{
    logOnAndEnable();
    // The explicit types matter: each value goes out with the width of its type, so a plain int in
    // place of the uint16 would shift every field behind it.
    mServer.start(ClientInterface::createBasePlayer) << std::int32_t{5} << std::uint16_t{2} << std::uint8_t{0xAB};
    mServer.start(ClientInterface::createCellPlayer) << std::int32_t{5} << std::int32_t{9} << std::int32_t{0} << 1.5f
                                                     << 2.0f << 3.0f << 0.25f << 0.5f << 0.75f << std::uint8_t{1};
    mServer.start(ClientInterface::controlEntity) << std::int32_t{5} << std::uint8_t{1};
    mServer.start(ClientInterface::enterAoI) << std::int32_t{6} << std::int32_t{9} << std::int32_t{3};
    // The stamps follow a 16-bit count, here 2.
    mServer.start(ClientInterface::leaveAoI) << std::int32_t{6} << std::uint16_t{2} << std::uint32_t{11}
                                             << std::uint32_t{12};
    mServer.start(ClientInterface::entityInvisible) << std::int32_t{7};
    mServer.start(ClientInterface::createEntity) << std::int32_t{8} << std::uint16_t{4} << std::int32_t{9}
                                                 << std::int32_t{0} << std::uint8_t{3};
    mServer.start(ClientInterface::updateEntity) << std::int32_t{8} << std::uint8_t{4};
    mServer.start(ClientInterface::entityProperty) << std::int32_t{8} << std::uint8_t{1} << std::uint8_t{5};
    mServer.start(ClientInterface::entityMethod) << std::int32_t{8} << std::uint8_t{12} << std::uint8_t{6}
                                                 << std::uint8_t{7};
    mServer.start(ClientInterface::entityMove) << std::int32_t{8} << std::int32_t{9} << std::int32_t{0} << 1.0f << 2.0f
                                               << 3.0f << 4.0f << 5.0f << 6.0f << 0.5f << 0.25f << 0.125f
                                               << std::uint8_t{1} << std::uint8_t{1};
    // The entry id is 2 to the power of 32, which prints as 4294967296 and would come out as 0 if
    // it were cut to 32 bits. The text has no length in front: it is the rest of the message.
    mServer.start(ClientInterface::spaceData) << std::int32_t{9} << std::uint64_t{0x100000000ULL} << std::uint16_t{7}
                                              << 'm' << 'a' << 'p';
    mServer.start(ClientInterface::spaceGone) << std::int32_t{9};
    mServer.start(ClientInterface::voiceData) << std::uint8_t{8};
    mServer.start(ClientInterface::proxyData) << std::uint16_t{300} << std::uint8_t{9};
    mServer.start(ClientInterface::resetEntities) << std::uint8_t{1};
    mServer.start(ClientInterface::restoreClient) << std::int32_t{5} << std::int32_t{9} << std::int32_t{0} << 1.0f
                                                  << 1.0f << 1.0f << 0.0f << 0.0f << 1.0f;
    mServer.start(ClientInterface::enableEntitiesRejected);
    // All 18 messages share one bundle, so the comparison below also checks that they are handed
    // on in the order they were written.
    deliver(18);
    const Lines expected = {
        "basePlayer 5 2 [ab]",
        "cellPlayer 5 9 0 1.5,2,3 0.25,0.5,0.75 [01]",
        "control 5 1",
        "enter 6 9 3",
        "leave 6 11 12",
        "invisible 7",
        "create 8 4 9 0 [03]",
        "properties 8 [04]",
        "property 8 1 [05]",
        "method 8 12 [06 07]",
        "move 8 9 0 1,2,3 4,5,6 0.5,0.25,0.125 1 1",
        "spaceData 9 4294967296 7 map",
        "spaceGone 9",
        "voice server [08]",
        "proxy 300 [09]",
        "reset 1",
        "restore 5 9 0 1,1,1 0,0,1 []",
        "rejected",
    };
    EXPECT_EQ(mHandler.mCalls, expected);
}

TEST_F(ServerConnectionTest, MalformedMessagesAreDroppedWholeAndTheRestOfTheBundleIsRead)
{
    logOnAndEnable();
    // Fields cut short, a count past the payload, a count past its limit.
    mServer.start(ClientInterface::createBasePlayer) << std::uint16_t{5};
    // Announces three stamps but carries one.
    mServer.start(ClientInterface::leaveAoI) << std::int32_t{6} << std::uint16_t{3} << std::uint32_t{11};
    // One stamp more than the limit, and the loop below really supplies them all. The payload is
    // therefore long enough, and the limit alone can refuse it.
    mServer.start(ClientInterface::leaveAoI) << std::int32_t{6} << std::uint16_t{ServerProtocol::MAX_CACHE_STAMPS + 1};
    for (int i = 0; i <= ServerProtocol::MAX_CACHE_STAMPS; ++i)
        mServer.mChannel->bundle() << std::uint32_t{1};
    // Ends before the method's id.
    mServer.start(ClientInterface::entityMethod) << std::int32_t{8};
    // Gives four bytes of an entry id that takes eight, and no key.
    mServer.start(ClientInterface::spaceData) << std::int32_t{9} << std::uint32_t{1};
    // The one valid message stands last. Its arrival shows that each bad one before it was skipped
    // by exactly its own length.
    mServer.start(ClientInterface::entityInvisible) << std::int32_t{7};
    deliver(1);
    EXPECT_EQ(mHandler.mCalls, (Lines{"invisible 7"}));
    EXPECT_TRUE(mConnection.online());
}

// Calls the connection's message handler directly with a made-up header, so source and channel can
// be combined in ways the network would not easily produce.
TEST_F(ServerConnectionTest, OnlyTheServersChannelIsHeard)
{
    logOnAndEnable();
    const std::int32_t id = 1;
    struct Case
    {
        const char* name;
        Mercury::Address source;
        bool onChannel;
    };
    const Case cases[] = {
        {"the server's address outside the channel", mConnection.serverAddress(), false},
        {"another address", Mercury::Address::fromHost(0x7F000001, 9), true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Mercury::UnpackedMessageHeader header;
        header.identifier = ClientInterface::entityInvisibleId;
        // Each case breaks one condition. The first has the right address but no channel, the
        // second has a channel but comes from port 9 of 127.0.0.1.
        header.pChannel = test.onChannel ? &*mServer.mChannel : nullptr;
        MemoryIStream data(&id, sizeof id);
        mConnection.handleMessage(test.source, header, data);
        // A message that is turned away must still have its payload read to the end.
        EXPECT_EQ(data.remainingLength(), 0);
    }
    EXPECT_TRUE(mHandler.mCalls.empty());
}

TEST_F(ServerConnectionTest, OutgoingEntityMessagesCarryTheDocumentedFields)
{
    logOnAndEnable();
    mConnection.startProxyMessage(3) << std::int32_t{42};
    mConnection.startEntityMessage(4, 77) << std::uint8_t{1};
    mConnection.addMove(5, 9, 0, {1, 2, 3}, {0, 0, 0}, 0.5f, 0, 0, 1, {1, 2, 3}, true);
    mConnection.requestEntityUpdate(6, {10, 20});
    mConnection.send();
    // Six calls: the login and enableEntities from the log-on, then the four messages sent here.
    ASSERT_TRUE(pumpUntil([&] { return mServer.mCalls.size() >= 6; }));
    // One byte for the method, then 42 as four bytes with the lowest first, 2a 00 00 00.
    EXPECT_EQ(mServer.mCalls[2], "baseEntityMethod [03 2a 00 00 00]");
    // Here the entity comes first, 77 being 4d, and the method's byte follows it.
    EXPECT_EQ(mServer.mCalls[3], "cellEntityMethod [4d 00 00 00 04 01]");
    // The first 37 characters are the name and bracket, 14, and eight bytes in hex, 23. They cover
    // the entity 5 and the space 9, and the rest of the move is not compared.
    EXPECT_EQ(mServer.mCalls[4].substr(0, 37), "avatarUpdate [05 00 00 00 09 00 00 00");
    // The number of stamps takes two bytes, and 10 and 20 follow as 0a and 14.
    EXPECT_EQ(mServer.mCalls[5], "requestEntityUpdate [06 00 00 00 02 00 0a 00 00 00 14 00 00 00]");

    // Offline, the streams take the bytes and nothing is sent.
    mConnection.disconnect(true);
    mConnection.startProxyMessage(3) << std::int32_t{1};
    mConnection.send();
}

TEST_F(ServerConnectionTest, DisconnectionsRecordWhetherTheServerWasTold)
{
    EXPECT_FALSE(mConnection.lastDisconnectInformedServer());

    logOnAndEnable();
    mConnection.disconnect(true);
    EXPECT_FALSE(mConnection.online());
    EXPECT_TRUE(mConnection.lastDisconnectInformedServer());
    ASSERT_TRUE(pumpUntil([&] { return mServer.mCalls.back() == "disconnectClient [00]"; }));

    // The server logs the client off: the client answers nothing.
    mServer.mChannel.reset();
    // The second session starts with the record of the first still at "told", so the check below
    // also shows that the record is set anew.
    logOnAndEnable();
    const std::size_t heard = mServer.mCalls.size();
    // The log-off and the message after it travel in one bundle, so the client meets the second
    // one after its session has ended.
    mServer.start(ClientInterface::loggedOff) << std::uint8_t{1};
    mServer.start(ClientInterface::entityInvisible) << std::int32_t{1};
    mServer.send();
    ASSERT_TRUE(pumpUntil([&] { return !mConnection.online(); }));
    EXPECT_FALSE(mConnection.lastDisconnectInformedServer());
    // Runs 20 full rounds, 0.2 seconds of the clock, to give an unwanted answer time to reach the
    // server before the calls are counted.
    pumpUntil([] { return false; }, 20);
    EXPECT_EQ(mServer.mCalls.size(), heard);
    EXPECT_TRUE(mHandler.mCalls.empty()) << "nothing after the log-off is heard";
}

// A message the bundle refused ended the session and lost the rest of its bundle.
TEST_F(ServerConnectionTest, ARefusedMessageIsRolledBackAndTheRestOfTheBundleGoesOut)
{
    logOnAndEnable();
    PlatformLog log;
    struct Case
    {
        const char* name;
        std::function<void(BinaryOStream&)> write;
    };
    // The first case marks the stream as failed without writing much. The second writes 40 blocks
    // of 64 KiB, 2621440 bytes, into one message.
    const Case cases[] = {
        {"a value the codec refuses", [](BinaryOStream& aOut) { aOut.setError(); }},
        {"a message past the bundle's limit",
         [](BinaryOStream& aOut) {
             const std::string block(64 * 1024, 'x');
             for (int i = 0; i < 40; ++i)
                 aOut.addBlob(block.data(), static_cast<int>(block.size()));
         }},
    };
    int refused = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::size_t heard = mServer.mCalls.size();
        // A good message on either side of the refused one shows that the rollback removes neither
        // what came before nor what comes after.
        mConnection.startProxyMessage(3) << std::int32_t{1};
        // Some bytes are already in the bundle when the message fails, so there is a partial
        // message to take back.
        test.write(mConnection.startEntityMessage(9, 77) << std::int32_t{5});
        mConnection.startProxyMessage(4) << std::int32_t{2};
        mConnection.send();
        EXPECT_TRUE(mConnection.online());
        // The count runs on over the cases, so it is 1 after the first and 2 after the second.
        EXPECT_EQ(mConnection.numRefusedMessages(), ++refused);
        ASSERT_TRUE(pumpUntil([&] { return mServer.mCalls.size() >= heard + 2; }));
        // Ten more rounds let a surplus message arrive, which the exact comparison below would
        // then show.
        pumpUntil([] { return false; }, 10);
        EXPECT_EQ(Lines(mServer.mCalls.begin() + static_cast<std::ptrdiff_t>(heard), mServer.mCalls.end()),
                  (Lines{"baseEntityMethod [03 01 00 00 00]", "baseEntityMethod [04 02 00 00 00]"}));
    }
    // Both causes are logged in the same words, so the two cases together give two equal lines.
    EXPECT_EQ(log.count("ServerConnection: the outgoing message cell method 9 of entity 77 was refused (too large for the "
                        "bundle); it is dropped\n"),
              2);

    // The refused message last in the bundle: the send rolls it back.
    const std::size_t heard = mServer.mCalls.size();
    mConnection.startProxyMessage(5) << std::int32_t{3};
    mConnection.startProxyMessage(6).setError();
    mConnection.send();
    ASSERT_TRUE(pumpUntil([&] { return mServer.mCalls.size() > heard; }));
    EXPECT_EQ(mServer.mCalls.back(), "baseEntityMethod [05 03 00 00 00]");
    EXPECT_TRUE(mConnection.online());
}

TEST_F(ServerConnectionTest, ASilentServerDisconnectsTellingTheServer)
{
    PlatformLog log;
    // Set before the log-on, so the session starts with this limit.
    mConnection.setInactivityTimeout(2.0f);
    logOnAndEnable();
    // Without its channel the server has nothing left to send on, so the client hears silence
    // while its own clock runs on.
    mServer.mChannel.reset();
    // 2000 rounds are 20 seconds of the clock, ample for the two-second limit.
    ASSERT_TRUE(pumpUntil([&] { return !mConnection.online(); }, 2000));
    EXPECT_TRUE(mConnection.lastDisconnectInformedServer());
    EXPECT_EQ(log.count("ServerConnection::processInput: Disconnecting due to nub exception (REASON_INACTIVITY)\n"), 1);
    EXPECT_EQ(mConnection.lastDisconnectReason(), "nothing was heard from the server for 2 seconds");
    EXPECT_TRUE(log.has("the session with " + mServer.mNub.address().toString() + " ends: nothing was heard"));
}

// Stray or corrupted datagrams from the server's address ended a logged-on session.
TEST_F(ServerConnectionTest, BadDatagramsFromTheServersAddressAreDroppedAndTheSessionStays)
{
    // Both texts stop where a varying part begins, so they can be searched for whatever count or
    // detail follows.
    const std::string corrupted = "ServerConnection::processInput: Dropped corrupted incoming packet (";
    const std::string general = "ServerConnection::processInput: Got a nub exception (REASON_GENERAL_NETWORK; ";
    // The same connection plays both passes. The old session is ended on both sides and the
    // handler's calls are cleared before the key changes, since deliver() below counts from an
    // empty list.
    for (const bool sealed : {false, true})
    {
        SCOPED_TRACE(sealed ? "sealed channel" : "plain channel");
        mServer.mChannel.reset();
        mConnection.disconnect(true);
        mHandler.mCalls.clear();
        // Both sides must get the same value, or the log-on would be refused.
        mServer.mSessionKey = mStarter.mSessionKey = sealed ? std::string(32, '\x5A') : std::string();
        logOnAndEnable();
        ASSERT_EQ(mConnection.encrypted(), sealed);
        PlatformLog log;

        // The last datagram the server sent on the channel, once the client has it.
        mServer.start(ClientInterface::entityInvisible) << std::int32_t{7};
        deliver(1);
        const Mercury::Address client = mServer.mChannel->addr();
        std::string last;
        // Goes through all that the server has sent to the client and keeps the newest. Waiting
        // until the client has received as many packets makes sure that the newest has been taken
        // in, so sending it again is a true replay.
        ASSERT_TRUE(pumpUntil([&] {
            std::uint64_t toClient = 0;
            for (const auto& [to, bytes] : mServer.mWire.sent())
            {
                if (to == client)
                {
                    ++toClient;
                    last = bytes;
                }
            }
            return mConnection.packetsReceived() >= toClient;
        }));
        std::string badTag = last;
        // Changes a single bit of the last byte and keeps the length, so the seal has to notice
        // it.
        badTag.back() = static_cast<char>(badTag.back() ^ 0x01);

        struct Case
        {
            const char* name;
            std::string bytes;
            const std::string& line;
            bool sealedOnly;
        };
        // The garbage is given with its length of 10. The three cases built from the last datagram
        // run on the sealed channel alone, because there the seal is what tells them from a proper
        // packet.
        const Case cases[] = {
            {"garbage bytes", std::string("\x01\xFF garbage", 10), corrupted, false},
            {"a zero-length datagram", std::string(), general, false},
            {"a truncated packet", last.substr(0, last.size() - 3), corrupted, true},
            {"a replayed packet", last, corrupted, true},
            {"a packet with a bad tag", badTag, corrupted, true},
        };
        for (const Case& test : cases)
        {
            if (test.sealedOnly && !sealed)
                continue;
            SCOPED_TRACE(test.name);
            // Both counts are taken before the injection, because the counter and the log run on
            // from case to case.
            const std::uint64_t dropped = Mercury::NubStats::get(mConnection.nub().stats().corruptedDatagrams);
            const std::size_t lines = log.containing(test.line).size();
            mServer.mWire.inject(client, test.bytes);
            // Waiting for a new line each time works because the first eight drops are logged one
            // by one. The two passes inject no more than seven bad datagrams, two plain and five
            // sealed.
            ASSERT_TRUE(pumpUntil([&] { return log.containing(test.line).size() > lines; }));
            EXPECT_EQ(Mercury::NubStats::get(mConnection.nub().stats().corruptedDatagrams), dropped + 1);
            EXPECT_TRUE(mConnection.online());
        }

        if (sealed)
        {
            // A plain message outside the sealed channel, as anyone could send
            // it from the server's address: not the server's word.
            const std::string plain("\x01\x00\x08\x00\x09\x00\x00\x00", 8);
            mServer.mWire.inject(client, plain);
            ASSERT_TRUE(pumpUntil([&] { return log.has("message 8 from " + mServer.mNub.address().toString() +
                                                       " is not on the server's channel"); }));
        }

        // The session goes on: the next message arrives.
        mServer.start(ClientInterface::entityInvisible) << std::int32_t{8};
        // The total is 2, since the first message of this pass is still in the list.
        deliver(2);
        EXPECT_EQ(mHandler.mCalls, (Lines{"invisible 7", "invisible 8"}));
        EXPECT_TRUE(mConnection.online());
    }
}

// Fault pinned down: a flood of bad datagrams wrote one warning line each.
TEST_F(ServerConnectionTest, AFloodOfBadDatagramsIsLoggedAtPowersOfTwo)
{
    // The warnings carry the running total, and after the first eight one is written each time the
    // total reaches a further power of two. 300 datagrams therefore give far fewer lines.
    logOnAndEnable();
    PlatformLog log;
    const Mercury::Address client = mServer.mChannel->addr();
    const std::uint64_t dropped = Mercury::NubStats::get(mConnection.nub().stats().corruptedDatagrams);
    for (int datagram = 0; datagram < 300; ++datagram)
        mServer.mWire.inject(client, std::string("\x01\xFF garbage", 10));
    // Waits on the counter and not on the log, because the number of lines is not known
    // beforehand.
    ASSERT_TRUE(pumpUntil(
        [&] { return Mercury::NubStats::get(mConnection.nub().stats().corruptedDatagrams) >= dropped + 300; }, 2000));
    pumpUntil([] { return false; }, 10);
    const std::vector<std::string> lines = log.containing("Dropped corrupted incoming packet");
    // The first eight, then at most 16, 32, 64, 128 and 256 (the endpoint
    // may fold a burst into fewer exceptions).
    ASSERT_GE(lines.size(), 9u);
    // Eight single lines and the five powers 16, 32, 64, 128 and 256 make 13. The next power, 512,
    // is beyond the 300 sent.
    EXPECT_LE(lines.size(), 13u);
    for (std::size_t line = 0; line < lines.size(); ++line)
    {
        const std::size_t count = line < 8 ? line + 1 : std::size_t{16} << (line - 8);
        EXPECT_EQ(lines[line], "ServerConnection::processInput: Dropped corrupted incoming packet (" +
                                   std::to_string(count) + " dropped so far)\n");
    }
    EXPECT_TRUE(mConnection.online());
}

// The log-on of a sealed channel proves the session key; a wrong key is refused.
TEST_F(ServerConnectionTest, ASessionKeySealsTheChannelAndAWrongOneIsRefused)
{
    mServer.mSessionKey = std::string(32, '\x11');
    // Differs from the server's key, so the proof fails although key number and ticket are right.
    mStarter.mSessionKey = std::string(32, '\x12');
    EXPECT_EQ(logOn(), LogOnStatus::LOGIN_REJECTED_INVALID_PASSWORD);
    EXPECT_FALSE(mConnection.online());

    // An empty key makes the client log on without a proof, which a server that has a session key
    // must refuse as well.
    mStarter.mSessionKey.clear();
    EXPECT_EQ(logOn(), LogOnStatus::LOGIN_REJECTED_INVALID_PASSWORD) << "no proof at all";

    mStarter.mSessionKey = mServer.mSessionKey;
    logOnAndEnable();
    EXPECT_TRUE(mConnection.encrypted());
    // A known value travels both ways, never in the clear.
    const std::string secret = "plain-text-marker";
    // The marker is added as raw bytes behind the id, so it would stand unbroken in the datagram
    // if the channel did not seal it.
    mServer.start(ClientInterface::proxyData) << std::uint16_t{1};
    mServer.mChannel->bundle().addBlob(secret.data(), static_cast<int>(secret.size()));
    deliver(1);
    mConnection.startProxyMessage(3).addBlob(secret.data(), static_cast<int>(secret.size()));
    mConnection.send();
    // 70 is the letter p, the first of the marker. Finding the text at position 0 means that the
    // recorded call starts with it.
    ASSERT_TRUE(pumpUntil([&] { return mServer.mCalls.back().rfind("baseEntityMethod [03 70", 0) == 0; }));
    // Looks through everything the server has sent since it was made, the log-on replies included.
    for (const auto& [to, bytes] : mServer.mWire.sent())
        EXPECT_EQ(bytes.find(secret), std::string::npos);
    EXPECT_EQ(mHandler.mCalls.back().substr(0, 12), "proxy 1 [70 ");
}

TEST_F(ServerConnectionTest, ServerClockInterpolatesBetweenTicksAndNeverRunsBackwards)
{
    logOnAndEnable();
    // Ten ticks a second until the server says otherwise, so one tick is 0.1 seconds in the sums
    // below.
    EXPECT_DOUBLE_EQ(mConnection.updateFrequency(), 10.0);
    // mNow stays put while the message travels, so the client sees the tick at exactly aTime
    // however many rounds that takes.
    auto tickAt = [&](std::uint32_t aTick, double aTime) {
        mNow = aTime;
        mServer.start(ClientInterface::tickSync) << aTick;
        mServer.send();
        ASSERT_TRUE(pumpUntil([&] { return mConnection.lastTick() == aTick; }));
    };
    tickAt(24, 100.0);
    tickAt(25, 100.1);
    // The time since the tick before last is 0.15, or 1.5 intervals of 0.1. Added to tick 25 that
    // makes 26.5 ticks, which at ten a second is 2.65.
    mNow = 100.15;
    EXPECT_NEAR(mConnection.serverTime(), 2.65, 1e-9);
    EXPECT_NEAR(mConnection.lastTickInterval(), 0.1, 1e-9);

    // Extrapolated well past the next tick, then the next tick arrives late:
    // the clock holds instead of jumping back.
    mNow = 100.35;
    // By the same sum 0.35 is 3.5 intervals, so 28.5 ticks or 2.85 seconds.
    const double ahead = mConnection.serverTime();
    EXPECT_NEAR(ahead, 2.85, 1e-9);
    tickAt(26, 100.36);
    // The late tick stretches the interval to 0.26, and the sum gives one whole interval past tick
    // 26: 27 ticks or 2.7 seconds. That is less than the 2.85 already handed out, so the clock
    // must not follow it.
    EXPECT_GE(mConnection.serverTime(), ahead);

    // A frequency of 0 is ignored; 20 takes effect.
    mServer.start(ClientInterface::updateFrequencyNotification) << std::uint8_t{0};
    mServer.start(ClientInterface::updateFrequencyNotification) << std::uint8_t{20};
    // A change of frequency makes no handler call, so this message is sent behind the two as a
    // sign that both have been read.
    mServer.start(ClientInterface::entityInvisible) << std::int32_t{1};
    deliver(1);
    EXPECT_DOUBLE_EQ(mConnection.updateFrequency(), 20.0);
    // A frequency of 0 taken over by mistake would end in a division by zero, which this check
    // would show.
    EXPECT_TRUE(std::isfinite(mConnection.serverTime()));
}

TEST_F(ServerConnectionTest, EqualTickTimesCountAsAWholeTick)
{
    logOnAndEnable();
    // The time is not moved again in this test, so both ticks are seen at the same moment and the
    // interval between them is zero.
    mNow = 50.0;
    mServer.start(ClientInterface::tickSync) << std::uint32_t{25};
    mServer.send();
    ASSERT_TRUE(pumpUntil([&] { return mConnection.lastTick() == 25; }));
    mServer.start(ClientInterface::tickSync) << std::uint32_t{25};
    mServer.send();
    // lastTick() is 25 already, so it cannot show that the second tick has arrived. This message
    // behind it does.
    mServer.start(ClientInterface::entityInvisible) << std::int32_t{1};
    deliver(1);
    // With no interval to divide by, the fraction counts as one whole tick: 25 + 1 ticks at ten a
    // second are 2.6 seconds.
    EXPECT_NEAR(mConnection.serverTime(), 2.6, 1e-9);
}
