#include "platform/server/ServerConnection.h"

#include "platform/engine/UnLog.h"
#include "platform/server/BaseAppLoginHandler.h"
#include "platform/server/DebugFilter.h"
#include "platform/server/PacketEncrypter.h"
#include "platform/server/ServerProtocol.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
    LogOnStarter* gLogOnStarter = nullptr;

    // The reason a client that leaves gives the server.
    constexpr std::uint8_t DISCONNECT_REASON_LEFT = 0;

    // The once-off resends of the log-on request: every second, at most 50
    // times (the request's own time-out ends it long before).
    constexpr int ONCE_OFF_MAX_RESENDS = 50;
    constexpr int ONCE_OFF_RESEND_PERIOD_MICROS = 1000000;

    // Drains in one processInput at most: each failure ends a drain, and a
    // burst of bad datagrams must not hold the good ones back for a tick each.
    constexpr int MAX_DRAINS_PER_INPUT = 16;
}

ServerConnection::ServerConnection(const char* aListeningInterface, Mercury::NubOptions aOptions)
    : mNub(std::make_unique<Mercury::Nub>(0, 0, aListeningInterface, 10, aOptions))
{
#define ARV_SERVE_CLIENT_ELEMENT(aName, aId, aStyle, aParam) mNub->serveInterfaceElement(ClientInterface::aName, this);
    ARV_CLIENT_MESSAGES(ARV_SERVE_CLIENT_ELEMENT)
#undef ARV_SERVE_CLIENT_ELEMENT
    mNub->setOnceOffResendParams(ONCE_OFF_MAX_RESENDS, ONCE_OFF_RESEND_PERIOD_MICROS);
}

ServerConnection::~ServerConnection()
{
    disconnect(true);
    mBaseAppLogins.clear();
}

double ServerConnection::clientTime() const
{
    if (mpTime != nullptr)
        return *mpTime;
    const Mercury::Clock& clock = mNub->clock();
    return clock.secondsFromStamps(clock.timestamp());
}

std::string ServerConnection::digestText() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(mDigest.size() * 2);
    for (std::uint8_t byte : mDigest)
    {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

void ServerConnection::setLogOnStarter(LogOnStarter* aStarter)
{
    gLogOnStarter = aStarter;
}

LoginHandlerPtr ServerConnection::logOnBegin(const std::string& aServer, const std::string& aAccountName,
                                             const std::string& aPassword, const std::string& aCaCertPath)
{
    if (online())
        return LoginHandler::finished(*this, LogOnStatus::NOT_SET, "Already online.");
    TRACE_MSG("ServerConnection::logOnBegin: server:%s username:%s protocol_digest: %s\n", aServer.c_str(),
              aAccountName.c_str(), digestText().c_str());
    mAccountName = aAccountName;
    mErrorMsg.clear();
    if (gLogOnStarter == nullptr)
    {
        ERROR_MSG("ServerConnection::logOnBegin: no log-on service is installed\n");
        return LoginHandler::finished(*this, LogOnStatus::LOG_ON_FAILED, "No log-on service is installed.");
    }
    const LogOnRequest request{aServer, aAccountName, aPassword, aCaCertPath, digestText()};
    LoginHandlerPtr login = gLogOnStarter->begin(*this, request);
    if (!login)
        return LoginHandler::finished(*this, LogOnStatus::LOG_ON_FAILED, "The log-on service did not start.");
    return login;
}

void ServerConnection::sendBaseAppLogin(const LoginHandlerPtr& aLogin, const Mercury::Address& aAddress,
                                        std::uint32_t aLoginKey, const std::string& aTicket)
{
    pruneBaseAppLogins();
    // An older request still waiting reports to nobody from now on.
    for (const std::unique_ptr<BaseAppLoginHandler>& older : mBaseAppLogins)
        older->abandon();
    mBaseAppLogins.push_back(std::make_unique<BaseAppLoginHandler>(*this, aLogin));
    auto request = std::make_unique<Mercury::Bundle>();
    request->startRequest(BaseAppInterface::baseAppLogin, mBaseAppLogins.back().get(), nullptr,
                          ServerProtocol::LOG_ON_TIMEOUT_MICROS);
    *request << ServerProtocol::SERVER_PROTOCOL_VERSION << aLoginKey;
    request->appendString(aTicket);
    if (aLogin && !aLogin->sessionKey().empty())
    {
        const std::string proof = PacketEncrypter::logOnProof(aLogin->sessionKey(), aLoginKey, aTicket);
        request->addBlob(proof.data(), static_cast<int>(proof.size()));
    }
    // The server opens its channel to the address the request comes from,
    // and the interrupt must reach the endpoint at the address it is seen at.
    mNub->advertiseTowards(aAddress);
    mNub->send(aAddress, std::move(request));
}

bool ServerConnection::openChannel(const Mercury::Address& aAddress, const std::string& aSessionKey)
{
    if (online())
        return false;
    Mercury::PacketFilterPtr filter;
    if (!aSessionKey.empty())
        filter = Mercury::PacketFilterPtr(new PacketEncrypter(aSessionKey, PacketEncrypter::Role::CLIENT));
    mChannel = std::make_unique<Mercury::Channel>(*mNub, aAddress, 0, 1.0f, filter);
    mMessageStart.reset();
    mSessionEntities.clear();
    mUnknownEntityMessages = 0;
    mUnknownTypeCreations = 0;
    if (mInactivityTimeout > 0.0f)
        mChannel->enableInactivityDetection(mInactivityTimeout);
    mEntitiesEnabled = false;
    mLastTick = 0;
    mPreviousTickTime = mLastTickTime = 0.0;
    mLastHeardTime = clientTime();
    mUpdateFrequency = DEFAULT_UPDATE_FREQUENCY;
    return true;
}

LogOnStatusValue ServerConnection::logOnComplete(const LoginHandlerPtr& aLogin, ServerMessageHandler* aHandler)
{
    if (!aLogin || !aLogin->done())
        return LogOnStatus::NOT_SET;
    pruneBaseAppLogins();
    const LogOnStatusValue status = aLogin->status();
    if (status != LogOnStatus::LOGGED_ON)
    {
        mErrorMsg = aLogin->errorMessage();
        return status;
    }
    mTicket = aLogin->ticket();
    mSessionKey = aLogin->sessionKey();
    if (online() && serverAddress() != aLogin->baseAppAddress())
        WARNING_MSG("ServerConnection::logOnComplete: the log-on went to %s but %s answered\n",
                    aLogin->baseAppAddress().toString().c_str(), serverAddress().toString().c_str());
    mHandler = aHandler;
    return status;
}

void ServerConnection::pruneBaseAppLogins()
{
    std::erase_if(mBaseAppLogins, [](const std::unique_ptr<BaseAppLoginHandler>& aLogin) { return aLogin->finished(); });
}

void ServerConnection::enableEntities()
{
    if (!online())
        return;
    startMessage(BaseAppInterface::enableEntities, {"enableEntities"});
    mEntitiesEnabled = true;
    send();
}

void ServerConnection::processInput()
{
    for (int drain = 0; drain < MAX_DRAINS_PER_INPUT; ++drain)
    {
        try
        {
            mNub->processGameThreadMessages();
            break;
        }
        catch (const Mercury::NubException& e)
        {
            if (!onNubException(e))
                break;
        }
    }
    pruneBaseAppLogins();
}

bool ServerConnection::onNubException(const Mercury::NubException& aException)
{
    const Mercury::Address& where = aException.address();
    const char* reason = Mercury::reasonToString(aException.reason());
    switch (aException.reason())
    {
    case Mercury::REASON_CORRUPTED_PACKET:
        if (appLogRepeat(++mDroppedDatagrams, DROPPED_WARNINGS))
            WARNING_MSG("ServerConnection::processInput: Dropped corrupted incoming packet (%llu dropped so far)\n",
                        static_cast<unsigned long long>(mDroppedDatagrams));
        return true;
    case Mercury::REASON_INACTIVITY:
        // Raised by the endpoint itself, never read off the wire.
        if (online() && (where.isNone() || where == serverAddress()))
        {
            ERROR_MSG("ServerConnection::processInput: Disconnecting due to nub exception (%s)\n", reason);
            char why[80];
            std::snprintf(why, sizeof why, "nothing was heard from the server for %g seconds", mInactivityTimeout);
            disconnect(true, why);
            return false;
        }
        [[fallthrough]];
    default:
        if (appLogRepeat(++mDroppedDatagrams, DROPPED_WARNINGS))
            WARNING_MSG("ServerConnection::processInput: Got a nub exception (%s; %llu datagrams dropped so far)\n",
                        reason, static_cast<unsigned long long>(mDroppedDatagrams));
        return true;
    }
}

void ServerConnection::dropRefusedMessage()
{
    if (!online() || !bundle().error())
        return;
    ++mRefusedMessages;
    if (mMessageWhat.messageId < 0)
        ERROR_MSG("ServerConnection: the outgoing message %s was refused (too large for the bundle); it is dropped\n",
                  mMessageWhat.kind);
    else
        ERROR_MSG("ServerConnection: the outgoing message %s %d of entity %d was refused (too large for the bundle); it "
                  "is dropped\n",
                  mMessageWhat.kind, mMessageWhat.messageId, mMessageWhat.entityId);
    if (mMessageStart)
        bundle().rollback(*mMessageStart);
    else
        mChannel->clearBundle();
    mMessageStart.reset();
}

Mercury::Bundle& ServerConnection::startMessage(const Mercury::InterfaceElement& aElement, const MessageWhat& aWhat,
                                                bool aReliable)
{
    Mercury::Bundle& out = bundle();
    out.finalise();
    dropRefusedMessage();
    mMessageStart = out.mark();
    mMessageWhat = aWhat;
    out.startMessage(aElement, aReliable);
    return out;
}

void ServerConnection::send()
{
    if (!online())
        return;
    bundle().finalise();
    dropRefusedMessage();
    mChannel->send();
    mMessageStart.reset();
}

void ServerConnection::disconnect(bool aInformServer, const std::string& aReason)
{
    if (!online())
        return;
    INFO_MSG("ServerConnection: the session with %s ends: %s\n", serverAddress().toString().c_str(), aReason.c_str());
    if (aInformServer)
    {
        startMessage(BaseAppInterface::disconnectClient, {"disconnectClient"});
        bundle() << DISCONNECT_REASON_LEFT;
        mChannel->send();
    }
    mInformedServer = aInformServer;
    mDisconnectReason = aReason;
    mEntitiesEnabled = false;
    mMessageStart.reset();
    // The channel goes now: what it still had to resend is given up.
    mChannel.reset();
}

void ServerConnection::setInactivityTimeout(float aSeconds)
{
    mInactivityTimeout = aSeconds;
    if (online() && aSeconds > 0.0f)
        mChannel->enableInactivityDetection(aSeconds);
}

BinaryOStream& ServerConnection::startProxyMessage(std::int32_t aMessageId)
{
    if (!online() || aMessageId < 0 || aMessageId > 0xFF)
    {
        mScratch.reset();
        return mScratch;
    }
    Mercury::Bundle& out = startMessage(BaseAppInterface::baseEntityMethod, {"base method", aMessageId, NULL_ENTITY_ID});
    out << static_cast<std::uint8_t>(aMessageId);
    return out;
}

BinaryOStream& ServerConnection::startEntityMessage(std::int32_t aMessageId, EntityID aEntityId)
{
    if (!online() || aMessageId < 0 || aMessageId > 0xFF)
    {
        mScratch.reset();
        return mScratch;
    }
    Mercury::Bundle& out = startMessage(BaseAppInterface::cellEntityMethod, {"cell method", aMessageId, aEntityId});
    out << aEntityId << static_cast<std::uint8_t>(aMessageId);
    return out;
}

void ServerConnection::addMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                               const Vector3& aVelocity, float aYaw, float aPitch, float aRoll,
                               std::uint8_t aPhysics, const Position3D& aGlobalPosition, bool aFlag)
{
    if (!online())
        return;
    Mercury::Bundle& out = startMessage(BaseAppInterface::avatarUpdate, {"avatarUpdate"}, false);
    out << aId << aSpace << aVehicle << aPosition.x << aPosition.y << aPosition.z << aVelocity.x << aVelocity.y
        << aVelocity.z << aYaw << aPitch << aRoll << aPhysics << aGlobalPosition.x << aGlobalPosition.y
        << aGlobalPosition.z << static_cast<std::uint8_t>(aFlag ? 1 : 0);
}

void ServerConnection::requestEntityUpdate(EntityID aId, const CacheStamps& aStamps)
{
    if (!online())
        return;
    const std::size_t count = std::min(aStamps.size(), static_cast<std::size_t>(ServerProtocol::MAX_CACHE_STAMPS));
    Mercury::Bundle& out = startMessage(BaseAppInterface::requestEntityUpdate, {"requestEntityUpdate"});
    out << aId << static_cast<std::uint16_t>(count);
    for (std::size_t i = 0; i < count; ++i)
        out << aStamps[i];
}

double ServerConnection::serverTime() const
{
    const double interval = mLastTickTime - mPreviousTickTime;
    const double fraction = interval > 0.0 ? (clientTime() - mPreviousTickTime) / interval : 1.0;
    const double time = (static_cast<double>(mLastTick) + fraction) / mUpdateFrequency;
    mLastServerTime = std::max(mLastServerTime, time);
    return mLastServerTime;
}

void ServerConnection::onTickSync(std::uint32_t aTick)
{
    mLastTick = aTick;
    mPreviousTickTime = mLastTickTime;
    mLastTickTime = clientTime();
}

void ServerConnection::onUpdateFrequency(std::uint8_t aHertz)
{
    // A frequency of 0 would make every server time infinite.
    if (aHertz == 0)
    {
        WARNING_MSG("ServerConnection: the server sent an update frequency of 0; %g is kept\n", mUpdateFrequency);
        return;
    }
    mUpdateFrequency = aHertz;
}

void ServerConnection::onLoggedOff(std::uint8_t aReason)
{
    disconnect(false, "the server logged the client off (reason " + std::to_string(aReason) + ")");
}

double ServerConnection::latency() const
{
    return online() ? mChannel->roundTripTime() : 0.0;
}

std::uint64_t ServerConnection::bytesSent() const
{
    return Mercury::NubStats::get(mNub->stats().bytesSent);
}

std::uint64_t ServerConnection::bytesReceived() const
{
    return Mercury::NubStats::get(mNub->stats().bytesReceived);
}

std::uint64_t ServerConnection::packetsSent() const
{
    return Mercury::NubStats::get(mNub->stats().datagramsSent);
}

std::uint64_t ServerConnection::packetsReceived() const
{
    return Mercury::NubStats::get(mNub->stats().datagramsReceived);
}
