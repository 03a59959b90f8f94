// ServerConnection: the client's connection to its game server, as the net
// driver and the entity manager use it.
//
// It owns the transport endpoint (Mercury::Nub, with its network thread) and,
// while online, the channel to the server. The log-on runs in stages
// (LoginHandler.h): logOnBegin starts the installed first stage, whose
// handler then sends the key and ticket (sendBaseAppLogin); the server's
// acceptance opens the channel, and logOnComplete turns the finished
// handler into a status and installs the message handler. From then on
// processInput drains the endpoint and decodes each server message into one
// ServerMessageHandler call (ServerProtocol.h has the messages), and the
// outgoing bundle collects entity messages until send().
//
// A log-on whose first stage handed out a session key proves the key to the
// game server and gets a channel sealed with it (PacketEncrypter.h).
//
// The connection goes offline through disconnect(): asked for by its owner
// (telling the server), when the server is silent for the inactivity
// time-out (telling it, as far as it still can), or when the server logs the
// client off (telling it nothing). Nothing that arrives from the network
// unauthenticated ends the session: datagrams that fail a check are dropped
// and logged, whatever address they claim. It records whether the last
// disconnection told the server, and why it happened (each one is logged).
//
// Outgoing messages: a message that the bundle refuses (a value too large
// for it, or one that would push the bundle past its limit) is rolled back
// when the next message starts or the bundle is sent; it is logged and
// dropped, and the messages around it go out as usual.
//
// The server clock: each tick message carries the server's tick number;
// serverTime interpolates between the client times at which the last two
// arrived, in seconds of server time, and never runs backwards.
//
// Game thread only (the endpoint's network thread is internal to it).
#pragma once

#include "platform/server/LogOnStarter.h"
#include "platform/server/LoginHandler.h"
#include "platform/server/MD5.h"
#include "platform/server/MemoryOStream.h"
#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryMessageHandler.h"
#include "platform/server/MercuryNub.h"
#include "platform/server/ServerMessageHandler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class BaseAppLoginHandler;
class EntityTypeIndex;

class ServerConnection : public Mercury::InputMessageHandler
{
public:
    // Ticks per second until the server says otherwise.
    static constexpr double DEFAULT_UPDATE_FREQUENCY = 10.0;
    // Seconds without a datagram from the server before the connection is
    // lost, until setInactivityTimeout says otherwise.
    static constexpr float DEFAULT_INACTIVITY_TIMEOUT = 30.0f;

    // The endpoint binds on aListeningInterface ("a.b.c.d"; null: 127.0.0.1,
    // "0.0.0.0": every interface) to a free port.
    explicit ServerConnection(const char* aListeningInterface = "0.0.0.0", Mercury::NubOptions aOptions = {});
    // Disconnects (telling the server) when online.
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    Mercury::Nub& nub() { return *mNub; }

    // The client time, seconds: *aTime when set (the engine's current time;
    // not owned, outlives the connection), else the endpoint's clock.
    void setTimeSource(const double* aTime) { mpTime = aTime; }
    double clientTime() const;

    // The 16-byte digest of the entity definitions the client logs on with.
    void digest(const MD5::Digest& aDigest) { mDigest = aDigest; }
    const MD5::Digest& digest() const { return mDigest; }
    // 32 upper-case hexadecimal digits, byte by byte, high nibble first.
    std::string digestText() const;

    // The entity definitions every connection checks the server's entity
    // types against; not owned, they stay loaded until process exit. None
    // (null): every type is taken. Installed at start-up.
    static void setEntityDescriptions(const EntityTypeIndex* aDescriptions);

    // --- Log-on ---------------------------------------------------------------
    // Who runs the first stage of every connection's log-on; not owned. None
    // (null): logOnBegin fails at once.
    static void setLogOnStarter(LogOnStarter* aStarter);
    // Starts a log-on. Online already: a handler done with NOT_SET, nothing
    // sent. No starter installed: a handler done with LOG_ON_FAILED.
    LoginHandlerPtr logOnBegin(const std::string& aServer, const std::string& aAccountName,
                               const std::string& aPassword, const std::string& aCaCertPath);
    // Ends the log-on of a done handler: LOGGED_ON takes its ticket and
    // session key and makes aHandler (not owned; null: none) the receiver of
    // server messages; any other status keeps its error message. A handler
    // that is not done gives NOT_SET and changes nothing.
    LogOnStatusValue logOnComplete(const LoginHandlerPtr& aLogin, ServerMessageHandler* aHandler);
    // The second stage's request (LoginHandler::startBaseAppLogin).
    void sendBaseAppLogin(const LoginHandlerPtr& aLogin, const Mercury::Address& aAddress, std::uint32_t aLoginKey,
                          const std::string& aTicket);
    // The game server accepted: the channel to aAddress, sealed with
    // aSessionKey unless it is empty. False when online already.
    bool openChannel(const Mercury::Address& aAddress, const std::string& aSessionKey = std::string());
    // Whether the channel is sealed with a session key.
    bool encrypted() const { return mChannel != nullptr && mChannel->filter(); }

    const std::string& accountName() const { return mAccountName; }
    const std::string& ticket() const { return mTicket; }
    const std::string& sessionKey() const { return mSessionKey; }
    const std::string& errorMsg() const { return mErrorMsg; }

    // --- Online ---------------------------------------------------------------
    bool online() const { return mChannel != nullptr; }
    bool isOnline() const { return online(); }
    Mercury::Address serverAddress() const { return mChannel ? mChannel->addr() : Mercury::Address::NONE; }
    ServerMessageHandler* handler() const { return mHandler; }

    // Asks the server to start sending entities, and sends at once.
    void enableEntities();
    bool entitiesEnabled() const { return mEntitiesEnabled; }
    // Runs the endpoint's game-thread work: timers, then every received
    // message, decoded into handler calls. Of the transport failures only the
    // server's inactivity disconnects (telling the server); a corrupted
    // datagram is dropped and every other failure logged.
    void processInput();
    // Sends the outgoing bundle, less a refused last message.
    void send();
    // Goes offline; aInformServer: sends the server a disconnect message
    // first. aReason says why, for the log and lastDisconnectReason. Nothing
    // when offline.
    void disconnect(bool aInformServer = true, const std::string& aReason = "the client closed the connection");
    // Whether the last disconnection told the server; false before any.
    bool lastDisconnectInformedServer() const { return mInformedServer; }
    // Why the last disconnection happened; empty before any.
    const std::string& lastDisconnectReason() const { return mDisconnectReason; }
    // Outgoing messages refused and dropped so far.
    int numRefusedMessages() const { return mRefusedMessages; }
    // Messages of this session about entities it never created nor saw
    // enter (each still goes to the handler, which may hold it), and
    // creations refused for a type the definitions do not have.
    int numUnknownEntityMessages() const { return mUnknownEntityMessages; }
    int numUnknownTypeCreations() const { return mUnknownTypeCreations; }

    // Seconds; applies to the channel now and to later ones. 0 or less: none.
    void setInactivityTimeout(float aSeconds);
    float inactivityTimeout() const { return mInactivityTimeout; }

    // --- Outgoing entity messages (into the bundle; sent by send()) ------------
    // Offline, each returns a scratch stream whose bytes go nowhere.
    BinaryOStream& startProxyMessage(std::int32_t aMessageId);
    // aEntityId 0: the player's own entity.
    BinaryOStream& startEntityMessage(std::int32_t aMessageId, EntityID aEntityId);
    void addMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                 const Vector3& aVelocity, float aYaw, float aPitch, float aRoll, std::uint8_t aPhysics,
                 const Position3D& aGlobalPosition, bool aFlag);
    // Asks for the entity's state; at most ServerProtocol::MAX_CACHE_STAMPS
    // stamps are sent (the first ones).
    void requestEntityUpdate(EntityID aId, const CacheStamps& aStamps);

    // --- Server clock -----------------------------------------------------------
    // Seconds of server time: (last tick + fraction) / update frequency, the
    // fraction being how far the client time has moved past the previous
    // tick's arrival, in units of the last tick interval (1 when that interval
    // is not positive). Never less than an earlier answer.
    double serverTime() const;
    std::uint32_t lastTick() const { return mLastTick; }
    double updateFrequency() const { return mUpdateFrequency; }
    // Client seconds between the arrivals of the last two ticks (0 before two).
    double lastTickInterval() const { return mLastTickTime - mPreviousTickTime; }
    // Client seconds since a message of the server's channel last came (since
    // the channel opened before the first); 0 offline.
    double secondsSinceHeard() const { return online() ? clientTime() - mLastHeardTime : 0.0; }

    // --- Lag and traffic ----------------------------------------------------------
    // Round-trip time of the channel, seconds; 0 offline.
    double latency() const;
    std::uint64_t bytesSent() const;
    std::uint64_t bytesReceived() const;
    std::uint64_t packetsSent() const;
    std::uint64_t packetsReceived() const;

    // Mercury::InputMessageHandler: the messages of ClientInterface.
    void handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                       BinaryIStream& aData) override;

private:
    // One decoder per ClientInterface message (ServerConnectionMessages.cpp);
    // false when the payload is malformed.
    bool dispatch(Mercury::MessageID aId, BinaryIStream& aData);
    void onTickSync(std::uint32_t aTick);
    void onUpdateFrequency(std::uint8_t aHertz);
    void onLoggedOff(std::uint8_t aReason);
    void pruneBaseAppLogins();
    // False, with a warning, when the definitions do not have aType.
    bool knownType(EntityTypeID aType, const char* aMessage, EntityID aId);
    void noteEntity(EntityID aId);
    // Warns (the first few times, then at every power of two) when aId is
    // none of the session's entities.
    void checkEntity(EntityID aId, const char* aMessage);
    // One transport failure from the drain; false when it ended the session.
    bool onNubException(const Mercury::NubException& aException);
    Mercury::Bundle& bundle() { return mChannel->bundle(); }
    // Names an outgoing message for the log of its refusal.
    struct MessageWhat
    {
        const char* kind = "";
        std::int32_t messageId = -1;
        EntityID entityId = 0;
    };
    // Starts a message in the bundle, first rolling back a refused one.
    Mercury::Bundle& startMessage(const Mercury::InterfaceElement& aElement, const MessageWhat& aWhat,
                                  bool aReliable = true);
    // Rolls the bundle back to the start of the last message when the bundle
    // refused it.
    void dropRefusedMessage();

    // Destroyed in reverse: the log-on handlers and the channel before the
    // endpoint they are registered with.
    std::unique_ptr<Mercury::Nub> mNub;
    std::vector<std::unique_ptr<BaseAppLoginHandler>> mBaseAppLogins;
    std::unique_ptr<Mercury::Channel> mChannel;
    MemoryOStream mScratch;

    ServerMessageHandler* mHandler = nullptr;
    const double* mpTime = nullptr;
    MD5::Digest mDigest{};
    std::string mAccountName;
    std::string mTicket;
    std::string mSessionKey;
    std::string mErrorMsg;
    bool mEntitiesEnabled = false;
    bool mInformedServer = false;
    std::string mDisconnectReason;
    // The bundle as it was before its last message, while that bundle is
    // the channel's current one.
    std::optional<Mercury::Bundle::Mark> mMessageStart;
    MessageWhat mMessageWhat;
    int mRefusedMessages = 0;
    // The entities the server created or entered in this session.
    std::unordered_set<EntityID> mSessionEntities;
    int mUnknownEntityMessages = 0;
    // Datagrams and messages dropped as not the server's, for the log's
    // count: a flood of them is logged the first DROPPED_WARNINGS times,
    // then at powers of two.
    static constexpr std::uint64_t DROPPED_WARNINGS = 8;
    std::uint64_t mDroppedDatagrams = 0;
    int mUnknownTypeCreations = 0;
    float mInactivityTimeout = DEFAULT_INACTIVITY_TIMEOUT;

    std::uint32_t mLastTick = 0;
    double mPreviousTickTime = 0.0;
    double mLastTickTime = 0.0;
    double mLastHeardTime = 0.0;
    double mUpdateFrequency = DEFAULT_UPDATE_FREQUENCY;
    mutable double mLastServerTime = 0.0;
};
