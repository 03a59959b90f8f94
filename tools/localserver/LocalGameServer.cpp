#include "tools/localserver/LocalGameServer.h"

#include "common/DRXLog.h"
#include "platform/server/LogOnStatus.h"
#include "platform/server/ServerProtocol.h"

#include <algorithm>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr server = log4cxx::Logger::getLogger("drx.localserver");
        return server;
    }

    Mercury::NubOptions serving(Mercury::NubOptions aOptions)
    {
        aOptions.acceptOffChannelFromAnyone = true;
        return aOptions;
    }

    void writeVector(Mercury::Bundle& aBundle, const DRX::Vector3& aVector)
    {
        aBundle << aVector.x << aVector.y << aVector.z;
    }
}

LocalGameServer::LocalGameServer(const LocalWorld& aWorld, std::uint16_t aPort, Mercury::NubOptions aOptions)
    : mWorld(aWorld), mNub(aPort, aPort, "127.0.0.1", 5, serving(aOptions))
{
#define ARV_SERVE_BASEAPP_ELEMENT(aName, aId, aStyle, aParam) mNub.serveInterfaceElement(BaseAppInterface::aName, this);
    ARV_BASEAPP_MESSAGES(ARV_SERVE_BASEAPP_ELEMENT)
#undef ARV_SERVE_BASEAPP_ELEMENT
}

LocalGameServer::~LocalGameServer()
{
    // The channels go before the endpoint they are registered with.
    mSessions.clear();
}

double LocalGameServer::now() const
{
    return mNub.clock().secondsFromStamps(mNub.clock().timestamp());
}

void LocalGameServer::allow(std::uint32_t aKey, const std::string& aTicket, bool aReusable)
{
    std::lock_guard lock(mAllowedMutex);
    if (mAllowed.size() >= MaxAllowed)
        mAllowed.erase(mAllowed.begin());
    mAllowed.push_back({aKey, aTicket, aReusable});
}

bool LocalGameServer::takeCredentials(std::uint32_t aKey, const std::string& aTicket)
{
    std::lock_guard lock(mAllowedMutex);
    const auto found = std::find_if(mAllowed.begin(), mAllowed.end(), [&](const Credentials& aEach) {
        return aEach.key == aKey && aEach.ticket == aTicket;
    });
    if (found == mAllowed.end())
        return false;
    if (!found->reusable)
        mAllowed.erase(found);
    return true;
}

void LocalGameServer::tick()
{
    // A failure names the peer it concerns: that session goes. The drain
    // throws at most once per failure, so the loop is bounded by the batch.
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        try
        {
            mNub.processGameThreadMessages();
            break;
        }
        catch (const Mercury::NubException& e)
        {
            const auto found = mSessions.find(e.address());
            DRX_LOG_INFO(logger(), "client " << e.address().toString() << ": " << Mercury::reasonToString(e.reason())
                                             << (found != mSessions.end() ? "; session dropped" : ""));
            if (found != mSessions.end())
                mSessions.erase(found);
        }
    }
    const double time = now();
    std::erase_if(mSessions, [time](const auto& aEntry) { return aEntry.second.endsAt > 0.0 && time >= aEntry.second.endsAt; });
    if (time < mNextTick)
        return;
    mNextTick = time + 1.0 / mWorld.updateFrequency();
    ++mTick;
    for (auto& [address, session] : mSessions)
    {
        if (!session.enabled || session.endsAt > 0.0)
            continue;
        session.channel->bundle().startMessage(ClientInterface::tickSync);
        session.channel->bundle() << mTick;
        session.channel->send();
    }
}

void LocalGameServer::handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                                    BinaryIStream& aData)
{
    if (aHeader.identifier == BaseAppInterface::baseAppLoginId)
    {
        onLogOn(aSource, aHeader.replyID, aData);
        return;
    }
    const auto found = mSessions.find(aSource);
    if (found == mSessions.end() || aHeader.pChannel != found->second.channel.get() || found->second.endsAt > 0.0)
    {
        DRX_LOG_WARN(logger(), "message " << static_cast<int>(aHeader.identifier) << " from " << aSource.toString()
                                          << " outside a session; dropped");
        aData.finish();
        return;
    }
    Session& session = found->second;
    switch (aHeader.identifier)
    {
    case BaseAppInterface::enableEntitiesId:
        onEnableEntities(session);
        break;
    case BaseAppInterface::baseEntityMethodId:
        onBaseMethod(session, aData);
        break;
    case BaseAppInterface::disconnectClientId:
        DRX_LOG_INFO(logger(), "client " << aSource.toString() << " disconnected");
        mSessions.erase(found);
        break;
    default:
        // Movement, cell calls and update requests change nothing in this world.
        DRX_LOG_DEBUG(logger(), "message " << static_cast<int>(aHeader.identifier) << " from " << aSource.toString());
        aData.finish();
        break;
    }
}

void LocalGameServer::onLogOn(const Mercury::Address& aSource, Mercury::ReplyID aReplyId, BinaryIStream& aData)
{
    std::uint8_t version = 0;
    std::uint32_t key = 0;
    aData >> version >> key;
    const std::uint32_t ticketLength = aData.error() ? 0 : aData.readPackedInt();
    if (aData.error() || ticketLength > static_cast<std::uint32_t>(ServerProtocol::MAX_TICKET_LENGTH) ||
        static_cast<int>(ticketLength) > aData.remainingLength())
    {
        ++mRefused;
        aData.finish();
        reply(aSource, aReplyId, LogOnStatus::LOGIN_MALFORMED_REQUEST, "Malformed log-on request.");
        return;
    }
    const std::string ticket(static_cast<const char*>(aData.retrieve(static_cast<int>(ticketLength))), ticketLength);
    if (version != ServerProtocol::SERVER_PROTOCOL_VERSION)
    {
        ++mRefused;
        reply(aSource, aReplyId, LogOnStatus::LOGIN_BAD_PROTOCOL_VERSION, "Unsupported protocol version.");
        return;
    }
    if (!takeCredentials(key, ticket))
    {
        ++mRefused;
        DRX_LOG_INFO(logger(), "log-on from " << aSource.toString() << " refused");
        reply(aSource, aReplyId, LogOnStatus::LOGIN_REJECTED_INVALID_PASSWORD, "Unknown login key or ticket.");
        return;
    }
    // A client that logs on again replaces its old session.
    mSessions.erase(aSource);
    if (mSessions.size() >= MaxSessions)
    {
        ++mRefused;
        reply(aSource, aReplyId, LogOnStatus::LOGIN_REJECTED_BASEAPP_OVERLOAD, "Too many clients.");
        return;
    }
    ++mAccepted;
    Session& session = mSessions[aSource];
    session.channel = std::make_unique<Mercury::Channel>(mNub, aSource, 0);
    session.channel->enableInactivityDetection(ClientInactivitySeconds);
    DRX_LOG_INFO(logger(), "log-on from " << aSource.toString() << " accepted");
    reply(aSource, aReplyId, LogOnStatus::LOGGED_ON, "");
}

void LocalGameServer::reply(const Mercury::Address& aTo, Mercury::ReplyID aReplyId, LogOnStatusValue aStatus,
                            const std::string& aReason)
{
    auto bundle = std::make_unique<Mercury::Bundle>();
    bundle->startReply(aReplyId);
    *bundle << aStatus;
    bundle->appendString(aReason);
    mNub.send(aTo, std::move(bundle));
}

void LocalGameServer::onEnableEntities(Session& aSession)
{
    if (aSession.enabled)
        return;
    aSession.enabled = true;
    Mercury::Bundle& bundle = aSession.channel->bundle();
    bundle.startMessage(ClientInterface::updateFrequencyNotification);
    bundle << mWorld.updateFrequency();
    bundle.startMessage(ClientInterface::tickSync);
    bundle << mTick;
    sendEntity(bundle, mWorld.account(), true);
    // Entries are numbered by their place in the world file.
    SpaceEntryID entryId = 0;
    for (const LocalSpaceData& entry : mWorld.spaceData())
    {
        bundle.startMessage(ClientInterface::spaceData);
        bundle << entry.space << ++entryId << entry.key;
        bundle.addBlob(entry.data.data(), static_cast<int>(entry.data.size()));
    }
    for (const LocalEntity& entity : mWorld.entities())
        sendEntity(bundle, entity, false);
    aSession.channel->send();
}

void LocalGameServer::sendEntity(Mercury::Bundle& aBundle, const LocalEntity& aEntity, bool aIsAccount)
{
    if (aIsAccount)
    {
        aBundle.startMessage(ClientInterface::createBasePlayer);
        aBundle << aEntity.id << aEntity.type;
    }
    else
    {
        aBundle.startMessage(ClientInterface::enterAoI);
        aBundle << aEntity.id << aEntity.space << EntityID{0};
        aBundle.startMessage(ClientInterface::createEntity);
        aBundle << aEntity.id << aEntity.type << aEntity.space << EntityID{0};
    }
    for (const LocalProperty& property : aEntity.properties)
    {
        aBundle.startMessage(ClientInterface::entityProperty);
        aBundle << aEntity.id << static_cast<std::uint8_t>(property.index);
        property.description->dataType()->writeProperty(aBundle, property.value, property.description->name());
    }
    for (const LocalMove& move : aEntity.moves)
    {
        aBundle.startMessage(ClientInterface::entityMove);
        aBundle << aEntity.id << aEntity.space << EntityID{0};
        writeVector(aBundle, move.position);
        writeVector(aBundle, move.velocity);
        aBundle << move.yaw << 0.0f << 0.0f << std::uint8_t{1} << std::uint8_t{0};
    }
    for (const LocalCall& call : aEntity.calls)
        sendCall(aBundle, aEntity.id, call, nullptr);
}

void LocalGameServer::sendCall(Mercury::Bundle& aBundle, EntityID aId, const LocalCall& aCall,
                               const DataType::PropertyTree* aRequest)
{
    const MethodDescription& method = *aCall.method;
    aBundle.startMessage(ClientInterface::entityMethod);
    aBundle << aId << static_cast<std::uint8_t>(method.messageId());
    if (method.subIndex() >= 0)
        aBundle << static_cast<std::uint8_t>(method.subIndex());
    const auto& names = method.argumentNames();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const bool given = std::find(aCall.given.begin(), aCall.given.end(), names[i]) != aCall.given.end();
        const DataType::PropertyTree& from = given || aRequest == nullptr ? aCall.arguments : *aRequest;
        method.argumentTypes()[i]->writeProperty(aBundle, from, names[i]);
    }
}

void LocalGameServer::onBaseMethod(Session& aSession, BinaryIStream& aData)
{
    std::uint8_t messageId = 0;
    aData >> messageId;
    const EntityMethods& methods = mWorld.account().description->baseMethods();
    const std::int32_t index = DecodeExposedMethodIndex(messageId, methods.exposedCount(), aData);
    const MethodDescription* method = aData.error() ? nullptr : methods.exposedMethod(index);
    if (method == nullptr)
    {
        DRX_LOG_WARN(logger(), "base method id " << static_cast<int>(messageId) << " is no exposed method; dropped");
        aData.finish();
        return;
    }
    DataType::PropertyTree request;
    for (std::size_t i = 0; i < method->argumentNames().size(); ++i)
        method->argumentTypes()[i]->readProperty(request, method->argumentNames()[i], aData);
    if (aData.error())
    {
        DRX_LOG_WARN(logger(), "the arguments of " << method->name() << " are malformed; dropped");
        return;
    }
    DRX_LOG_INFO(logger(), "the client called " << mWorld.account().description->name() << "." << method->name());
    if (method->name() == mWorld.logOffMethod())
    {
        endSession(aSession, 0);
        return;
    }
    if (const LocalAnswer* answer = mWorld.answerTo(method->name()))
    {
        sendCall(aSession.channel->bundle(), mWorld.account().id, answer->call, &request);
        aSession.channel->send();
    }
}

void LocalGameServer::endSession(Session& aSession, std::uint8_t aReason)
{
    aSession.channel->bundle().startMessage(ClientInterface::loggedOff);
    aSession.channel->bundle() << aReason;
    aSession.channel->send();
    aSession.endsAt = now() + LingerSeconds;
}
