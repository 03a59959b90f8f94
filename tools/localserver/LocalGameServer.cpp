#include "tools/localserver/LocalGameServer.h"

#include "tools/localserver/LocalAccess.h"
#include "common/DRXLog.h"
#include "platform/engine/UnLog.h"
#include "platform/server/LogOnStatus.h"
#include "platform/server/MemoryOStream.h"
#include "platform/server/PacketEncrypter.h"
#include "platform/server/ServerProtocol.h"
#include "tools/localserver/LocalCookedData.h"
#include "tools/localserver/LocalNames.h"
#include "tools/localserver/LocalSequences.h"
#include "tools/localserver/LocalRegions.h"

#include <algorithm>
#include <cmath>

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

    // An entityMove of aId: on the ground (physics 1), no pitch or roll.
    void writeMove(Mercury::Bundle& aBundle, EntityID aId, SpaceID aSpace, const LocalMove& aMove)
    {
        aBundle.startMessage(ClientInterface::entityMove);
        aBundle << aId << aSpace << EntityID{0};
        writeVector(aBundle, aMove.position);
        writeVector(aBundle, aMove.velocity);
        aBundle << aMove.yaw << 0.0f << 0.0f << std::uint8_t{1} << std::uint8_t{0};
    }
}

LocalGameServer::LocalGameServer(const LocalWorld& aWorld, std::uint16_t aPort, Mercury::NubOptions aOptions)
    : mWorld(aWorld), mNub(aPort, aPort, "127.0.0.1", 5, serving(aOptions))
{
#define ARV_SERVE_BASEAPP_ELEMENT(aName, aId, aStyle, aParam) mNub.serveInterfaceElement(BaseAppInterface::aName, this);
    ARV_BASEAPP_MESSAGES(ARV_SERVE_BASEAPP_ELEMENT)
#undef ARV_SERVE_BASEAPP_ELEMENT
    if (const LocalSession* session = mWorld.session())
        for (const LocalCall& call : session->player.calls)
        {
            if (call.method != nullptr && call.method->name() == "onClientMapLoad")
            {
                call.arguments.getProperty("mapPath", mStartMap);
                mStartMapOrder = call.arguments;
            }
            // The gaits' speeds the client is given are the ones it may move at.
            if (call.method != nullptr && call.method->name() == "setupWorldParameters")
                for (const char* gait : {"runSpeed", "sidewaysRunSpeed", "backwardRunSpeed", "walkSpeed", "crouchRunSpeed",
                                         "crouchWalkSpeed", "swimSpeed", "sidewaysSwimSpeed"})
                {
                    float speed = 0.0f;
                    if (call.arguments.getProperty(gait, speed) && std::isfinite(speed))
                        mTopSpeed = std::max(mTopSpeed, speed);
                }
        }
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

void LocalGameServer::allow(std::uint32_t aKey, const std::string& aTicket, bool aReusable, const std::string& aSessionKey,
                            bool aGameMaster)
{
    std::lock_guard lock(mAllowedMutex);
    if (mAllowed.size() >= MaxAllowed)
        mAllowed.erase(mAllowed.begin());
    mAllowed.push_back({aKey, aTicket, aReusable, aSessionKey, aGameMaster});
}

bool LocalGameServer::takeCredentials(std::uint32_t aKey, const std::string& aTicket, const std::string& aProof,
                                      std::string& aSessionKey, bool& aGameMaster)
{
    std::lock_guard lock(mAllowedMutex);
    const auto found = std::find_if(mAllowed.begin(), mAllowed.end(), [&](const Credentials& aEach) {
        return aEach.key == aKey && aEach.ticket == aTicket;
    });
    if (found == mAllowed.end())
        return false;
    // A wrong proof uses nothing up: whoever saw the key and ticket on the
    // wire cannot spend them without the session key.
    const bool proven = found->sessionKey.empty()
                            ? aProof.empty()
                            : PacketEncrypter::checkLogOnProof(found->sessionKey, aKey, aTicket, aProof);
    if (!proven)
        return false;
    aSessionKey = found->sessionKey;
    aGameMaster = found->gameMaster;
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
            onNubException(e);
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
        if (session.beingsEntered)
            sendPathMoves(session, time);
        if (session.beingsEntered && session.played >= 0)
            tickCombat(session);
        checkReach(session);
        if (session.beingsEntered && session.played >= 0)
            LocalMap::tick(session.map, static_cast<std::int32_t>(session.playerId), LocalMap::worldIdOf(mWorld.session()->player),
                           mWorld.session()->beings, time - session.beingsEnteredAt, combatSend(session),
                           [&](const LocalEntity& aBeing) { return onCharactersMap(session, aBeing); });
        if (session.beingsEntered && session.played >= 0)
            LocalMap::tickPlaces(session.map, static_cast<std::int32_t>(session.playerId), LocalMap::worldIdOf(mWorld.session()->player),
                                 mWorld.missions().places(session.missions), mWorld.session()->beings,
                                 time - session.beingsEnteredAt, combatSend(session),
                                 [&](const LocalEntity& aBeing) { return onCharactersMap(session, aBeing); });
        if (session.beingsEntered && session.played >= 0 && !session.rings.started)
            mWorld.rings().start(session.rings, session.playerId, combatSend(session));
        session.channel->send();
    }
}

void LocalGameServer::onNubException(const Mercury::NubException& aException)
{
    // The client's rules: only the endpoint's own finding that a session's
    // peer went silent ends the session. Anything read off the wire (a
    // corrupted, forged or replayed datagram, which anyone can send from the
    // client's address) is dropped, and the session stays.
    const auto found = mSessions.find(aException.address());
    if (aException.reason() == Mercury::REASON_INACTIVITY && found != mSessions.end())
    {
        DRX_LOG_WARN(logger(), "client " << aException.address().toString() << " went silent; session dropped");
        leaveOthers(found->second);
        mSessions.erase(found);
        return;
    }
    if (appLogRepeat(++mDroppedDatagrams, DroppedWarnings))
        DRX_LOG_WARN(logger(), "datagram from " << aException.address().toString() << " dropped ("
                                                << Mercury::reasonToString(aException.reason()) << "; "
                                                << mDroppedDatagrams << " dropped so far)");
}

void LocalGameServer::sendPathMoves(Session& aSession, double aTime)
{
    for (const LocalEntity& being : mWorld.session()->beings)
    {
        if (being.path.size() < 2 || !shown(aSession, being))
            continue;
        writeMove(aSession.channel->bundle(), being.id, being.space, PathMove(being, aTime - aSession.beingsEnteredAt));
    }
}

EntityID LocalGameServer::idOf(const Session& aSession, const LocalEntity& aEntity) const
{
    return &aEntity == &mWorld.session()->player && aSession.playerId != 0 ? aSession.playerId : aEntity.id;
}

EntityID LocalGameServer::freePlayerId(const Session& aSession) const
{
    const LocalSession& world = *mWorld.session();
    const auto taken = [&](EntityID aId) {
        if (aId == mWorld.account().id)
            return true;
        for (const LocalEntity& being : world.beings)
            if (being.id == aId)
                return true;
        for (const LocalEntity& entity : mWorld.entities())
            if (entity.id == aId)
                return true;
        for (const auto& [address, other] : mSessions)
            if (&other != &aSession && other.played >= 0 && other.playerId == aId)
                return true;
        return false;
    };
    // Bounded: at most MaxSessions ids are taken by other sessions.
    EntityID id = world.player.id;
    while (taken(id))
        ++id;
    return id;
}

void LocalGameServer::onAvatarUpdate(Session& aSession, BinaryIStream& aData)
{
    EntityID id = 0;
    SpaceID space = 0;
    EntityID vehicle = 0;
    LocalMove move;
    float pitch = 0.0f;
    float roll = 0.0f;
    std::uint8_t physics = 0;
    Position3D global;
    std::uint8_t flag = 0;
    aData >> id >> space >> vehicle >> move.position.x >> move.position.y >> move.position.z >> move.velocity.x >>
        move.velocity.y >> move.velocity.z >> move.yaw >> pitch >> roll >> physics >> global.x >> global.y >> global.z >>
        flag;
    if (aData.error())
    {
        DRX_LOG_WARN(logger(), "a move that is cut short; dropped");
        return;
    }
    if (aSession.played < 0 || (id != aSession.playerId && id != NULL_ENTITY_ID))
    {
        DRX_LOG_WARN(logger(), "a move of entity " << id << ", which the client does not steer; dropped");
        return;
    }
    if (!std::isfinite(move.position.x) || !std::isfinite(move.position.y) || !std::isfinite(move.position.z) ||
        !std::isfinite(move.yaw))
    {
        DRX_LOG_WARN(logger(), "a move to no finite place; dropped");
        return;
    }
    if (!acceptMove(aSession, move))
        return;
    aSession.lastMove = move;
    if (!inWorld(aSession))
        return;
    for (auto& [address, viewer] : mSessions)
        if (&viewer != &aSession && inWorld(viewer))
            sendCharacterMove(viewer, aSession);
}

void LocalGameServer::sendCharacterMove(Session& aViewer, const Session& aPlayer)
{
    const LocalEntity& player = mWorld.session()->player;
    writeMove(aViewer.channel->bundle(), aPlayer.playerId, player.space, aPlayer.lastMove);
}

void LocalGameServer::enterCharacter(Session& aViewer, const Session& aPlayer)
{
    const LocalEntity& player = mWorld.session()->player;
    Mercury::Bundle& bundle = aViewer.channel->bundle();
    bundle.startMessage(ClientInterface::enterAoI);
    bundle << aPlayer.playerId << player.space << EntityID{0};
    bundle.startMessage(ClientInterface::createEntity);
    bundle << aPlayer.playerId << player.type << player.space << EntityID{0};
    sendProperties(bundle, player);
    if (const MethodDescription* visible = player.description->clientMethods().find("onVisible"))
        startMethod(bundle, aPlayer.playerId, *visible);
    sendCharacterMove(aViewer, aPlayer);
}

void LocalGameServer::leaveOthers(Session& aSession)
{
    if (!inWorld(aSession))
        return;
    for (auto& [address, viewer] : mSessions)
    {
        if (&viewer == &aSession || !inWorld(viewer))
            continue;
        viewer.channel->bundle().startMessage(ClientInterface::leaveAoI);
        viewer.channel->bundle() << aSession.playerId << std::uint16_t{0};
        viewer.channel->send();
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
    case BaseAppInterface::cellEntityMethodId:
        onCellMethod(session, aData);
        break;
    case BaseAppInterface::avatarUpdateId:
        onAvatarUpdate(session, aData);
        break;
    case BaseAppInterface::disconnectClientId:
        DRX_LOG_INFO(logger(), "client " << aSource.toString() << " disconnected");
        leaveOthers(session);
        mSessions.erase(found);
        break;
    default:
        // Update requests change nothing in this world.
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
    // The proof of the session key, when there is one, is the rest.
    const int proofLength = aData.remainingLength();
    if (proofLength != 0 && proofLength != PacketEncrypter::PROOF_SIZE)
    {
        ++mRefused;
        aData.finish();
        reply(aSource, aReplyId, LogOnStatus::LOGIN_MALFORMED_REQUEST, "Malformed log-on request.");
        return;
    }
    const std::string proof(static_cast<const char*>(aData.retrieve(proofLength)), static_cast<std::size_t>(proofLength));
    if (version != ServerProtocol::SERVER_PROTOCOL_VERSION)
    {
        ++mRefused;
        reply(aSource, aReplyId, LogOnStatus::LOGIN_BAD_PROTOCOL_VERSION, "Unsupported protocol version.");
        return;
    }
    std::string sessionKey;
    bool gameMaster = false;
    if (!takeCredentials(key, ticket, proof, sessionKey, gameMaster))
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
    session.gameMaster = gameMaster;
    Mercury::PacketFilterPtr filter;
    if (!sessionKey.empty())
        filter = Mercury::PacketFilterPtr(new PacketEncrypter(sessionKey, PacketEncrypter::Role::SERVER));
    session.channel = std::make_unique<Mercury::Channel>(mNub, aSource, 0, 1.0f, filter);
    session.channel->enableInactivityDetection(ClientInactivitySeconds);
    DRX_LOG_INFO(logger(), "log-on from " << aSource.toString() << " accepted" << (filter ? ", channel sealed" : ""));
    reply(aSource, aReplyId, LogOnStatus::LOGGED_ON, "");
}

void LocalGameServer::reply(const Mercury::Address& aTo, Mercury::ReplyID aReplyId, LogOnStatusValue aStatus,
                            const std::string& aReason)
{
    // A refusal goes to an address that proved nothing (its source may be
    // forged): it is sent once, never resent, so the server cannot be made
    // to reflect traffic at someone else. The client asks again when it
    // hears nothing.
    auto bundle = std::make_unique<Mercury::Bundle>();
    bundle->startReply(aReplyId, aStatus == LogOnStatus::LOGGED_ON);
    *bundle << aStatus;
    bundle->appendString(aReason);
    mNub.send(aTo, std::move(bundle));
}

void LocalGameServer::onEnableEntities(Session& aSession)
{
    if (aSession.enabled)
        return;
    aSession.enabled = true;
    // The world's trees are shared, not copied: a session only appends.
    if (const LocalSession* session = mWorld.session())
        aSession.characters = session->characters;
    Mercury::Bundle& bundle = aSession.channel->bundle();
    bundle.startMessage(ClientInterface::updateFrequencyNotification);
    bundle << mWorld.updateFrequency();
    bundle.startMessage(ClientInterface::tickSync);
    bundle << mTick;
    sendAccount(aSession);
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

void LocalGameServer::sendAccount(Session& aSession)
{
    sendEntity(aSession.channel->bundle(), mWorld.account(), true);
    if (mWorld.session() != nullptr)
        sendCharacterList(aSession);
}

void LocalGameServer::sendCharacterList(Session& aSession)
{
    const LocalSession& session = *mWorld.session();
    const MethodDescription& method = *session.listCall;
    DataType::PropertyList list;
    for (const DataType::PropertyTree& character : aSession.characters)
        list.addProperty(character);
    DataType::PropertyTree arguments;
    arguments.setProperty(method.argumentNames()[0], list);
    Mercury::Bundle& bundle = aSession.channel->bundle();
    startMethod(bundle, mWorld.account().id, method);
    method.argumentTypes()[0]->writeProperty(bundle, arguments, method.argumentNames()[0]);
}

const LocalEntity& LocalGameServer::ownEntity(const Session& aSession) const
{
    return aSession.played >= 0 ? mWorld.session()->player : mWorld.account();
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
    sendProperties(aBundle, aEntity);
    for (const LocalMove& move : aEntity.moves)
        writeMove(aBundle, aEntity.id, aEntity.space, move);
    for (const LocalCall& call : aEntity.calls)
        sendCall(aBundle, aEntity.id, call, nullptr, false);
}

void LocalGameServer::sendProperties(Mercury::Bundle& aBundle, const LocalEntity& aEntity)
{
    for (const LocalProperty& property : aEntity.properties)
    {
        aBundle.startMessage(ClientInterface::entityProperty);
        aBundle << aEntity.id << static_cast<std::uint8_t>(property.index);
        property.description->dataType()->writeProperty(aBundle, property.value, property.description->name());
    }
}

void LocalGameServer::startMethod(Mercury::Bundle& aBundle, EntityID aId, const MethodDescription& aMethod)
{
    aBundle.startMessage(ClientInterface::entityMethod);
    aBundle << aId << static_cast<std::uint8_t>(aMethod.messageId());
    if (aMethod.subIndex() >= 0)
        aBundle << static_cast<std::uint8_t>(aMethod.subIndex());
}

void LocalGameServer::sendCall(Mercury::Bundle& aBundle, EntityID aId, const LocalCall& aCall,
                               const DataType::PropertyTree* aSource, bool aRepeat,
                               const DataType::PropertyTree* aPlayed)
{
    const MethodDescription& method = *aCall.method;
    startMethod(aBundle, aId, method);
    const auto& names = method.argumentNames();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const DataType::PropertyTree* tree = &aCall.arguments;
        std::string_view name = names[i];
        const auto played = std::find_if(aCall.played.begin(), aCall.played.end(),
                                         [&](const auto& aEach) { return aEach.first == names[i]; });
        if (played != aCall.played.end() && aPlayed != nullptr)
        {
            std::string text;
            std::string field;
            aCall.arguments.getProperty(names[i], text);
            aPlayed->getProperty(played->second, field);
            DataType::PropertyTree joined;
            joined.setProperty(names[i], text.empty() ? field : text + " " + field);
            method.argumentTypes()[i]->writeProperty(aBundle, joined, name);
            continue;
        }
        const auto from = std::find_if(aCall.from.begin(), aCall.from.end(),
                                       [&](const auto& aEach) { return aEach.argument == names[i]; });
        if (from != aCall.from.end() && aSource != nullptr && from->sourceType != method.argumentTypes()[i].get())
        {
            DataType::PropertyTree widened;
            LocalWidenInteger(*aSource, from->source, *from->sourceType, widened, names[i], *method.argumentTypes()[i]);
            method.argumentTypes()[i]->writeProperty(aBundle, widened, name);
            continue;
        }
        if (from != aCall.from.end() && aSource != nullptr)
        {
            tree = aSource;
            name = from->source;
        }
        else if (aRepeat && aSource != nullptr &&
                 std::find(aCall.given.begin(), aCall.given.end(), names[i]) == aCall.given.end())
        {
            tree = aSource;
        }
        method.argumentTypes()[i]->writeProperty(aBundle, *tree, name);
    }
}

void LocalGameServer::onBaseMethod(Session& aSession, BinaryIStream& aData)
{
    std::uint8_t messageId = 0;
    aData >> messageId;
    const LocalEntity& own = ownEntity(aSession);
    onCall(aSession, own, own.description->baseMethods(), messageId, aData);
}

void LocalGameServer::onCellMethod(Session& aSession, BinaryIStream& aData)
{
    EntityID id = 0;
    std::uint8_t messageId = 0;
    aData >> id >> messageId;
    if (aData.error())
    {
        DRX_LOG_WARN(logger(), "a cell call without its entity and method; dropped");
        return;
    }
    // Entity 0 is the client's own; otherwise a being it can see.
    const LocalEntity& own = ownEntity(aSession);
    const LocalEntity* target = id == NULL_ENTITY_ID || id == idOf(aSession, own) ? &own : nullptr;
    if (target == nullptr && aSession.beingsEntered)
    {
        const auto& beings = mWorld.session()->beings;
        const auto found = std::find_if(beings.begin(), beings.end(), [id](const LocalEntity& aEach) { return aEach.id == id; });
        target = found != beings.end() ? &*found : nullptr;
    }
    if (target == nullptr)
    {
        DRX_LOG_WARN(logger(), "cell call to entity " << id << ", which the client does not see; dropped");
        aData.finish();
        return;
    }
    onCall(aSession, *target, target->description->cellMethods(), messageId, aData);
}

void LocalGameServer::onCall(Session& aSession, const LocalEntity& aTarget, const EntityMethods& aMethods,
                             std::uint8_t aMessageId, BinaryIStream& aData)
{
    const std::int32_t index = DecodeExposedMethodIndex(aMessageId, aMethods.exposedCount(), aData);
    const MethodDescription* method = aData.error() ? nullptr : aMethods.exposedMethod(index);
    if (method == nullptr)
    {
        DRX_LOG_WARN(logger(), "method id " << static_cast<int>(aMessageId) << " is no exposed method of "
                                            << aTarget.description->name() << "; dropped");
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
    const bool base = method->component() == MethodDescription::BASE;
    if (!aSession.gameMaster && LocalAccess::IsGameMasterMethod(mWorld.definitions(), *aTarget.description, *method))
    {
        DRX_LOG_INFO(logger(), "the client called " << method->name() << " without the game masters' right; refused");
        if (const std::optional<LocalCall> refusal = LocalAccess::RefusalCall(*aTarget.description))
            sendCall(aSession.channel->bundle(), idOf(aSession, aTarget), *refusal, nullptr, false);
        aSession.channel->send();
        return;
    }
    DRX_LOG_INFO(logger(), "the client called " << aTarget.description->name() << "." << method->name() << " ("
                                                << (base ? "base" : "cell") << ") of entity " << idOf(aSession, aTarget));
    LocalRegions::onClientCall(*method, request);
    checkReach(aSession);
    if (aSession.beingsEntered && aSession.played >= 0 &&
        (refuseOffMap(aSession, *method, request) ||
         LocalCombat::refuseDead(aSession.combat, static_cast<std::int32_t>(aSession.playerId), *method, combatSend(aSession))))
    {
        aSession.channel->send();
        return;
    }
    // Before the region scripts: the rings' regions are ring travel's.
    if (aSession.beingsEntered && aSession.played >= 0 &&
        mWorld.rings().answer(aSession.rings, aSession.playerId, *method, request,
                              static_cast<double>(mTick) / mWorld.updateFrequency(), combatSend(aSession)))
    {
        aSession.channel->send();
        return;
    }
    if (const std::vector<LocalCall>* calls = LocalSequences::answer(mWorld, *method, request, aSession.regionScriptsPlayed);
        calls != nullptr)
    {
        for (const LocalCall& call : *calls)
            sendCall(aSession.channel->bundle(), idOf(aSession, ownEntity(aSession)), call, nullptr, false);
        aSession.channel->send();
        return;
    }
    if (base && mCookedData != nullptr && mCookedData->answer(aSession.channel->bundle(), aTarget, *method, request))
    {
        aSession.channel->send();
        return;
    }
    if (base && !playSession(aSession, *method, request))
        return;
    if (aSession.beingsEntered && aSession.played >= 0 && refuseOutOfReach(aSession, *method, request))
    {
        aSession.channel->send();
        return;
    }
    if (aSession.beingsEntered && aSession.played >= 0 && playMissions(aSession, *method, request))
    {
        aSession.channel->send();
        return;
    }
    if (aSession.beingsEntered && aSession.played >= 0 &&
        mWorld.combat().answer(aSession.combat, aSession.playerId, *method, request,
                               static_cast<double>(mTick) / mWorld.updateFrequency(), combatSend(aSession)))
    {
        aSession.channel->send();
        return;
    }
    if (aSession.beingsEntered && aSession.played >= 0 && playItems(aSession, *method, request))
    {
        aSession.channel->send();
        return;
    }
    if (playChat(aSession, *method, request) || playPosture(aSession, aTarget, *method) ||
        playLineOfSight(aSession, aTarget, *method, request))
    {
        aSession.channel->send();
        return;
    }
    const LocalAnswer* answer = mWorld.answerTo(*aTarget.description, method->component(), method->name());
    if (answer != nullptr && playVisuals(aSession, idOf(aSession, aTarget), *answer, request))
        answer = nullptr;
    if (answer != nullptr)
        sendCall(aSession.channel->bundle(), idOf(aSession, aTarget), answer->call, &request, true,
                 aSession.played >= 0 ? &aSession.characters[static_cast<std::size_t>(aSession.played)] : nullptr);
    aSession.channel->send();
}

bool LocalGameServer::playPosture(Session& aSession, const LocalEntity& aTarget, const MethodDescription& aMethod)
{
    // The state field's crouching bit, as the client reads it.
    constexpr std::int32_t StateCrouching = 0x4;
    if (aMethod.name() != "toggleCrouch" || aMethod.component() != MethodDescription::CELL)
        return false;
    // Only the caller's own character crouches; a being's state is the server's.
    if (idOf(aSession, aTarget) != aSession.playerId || aSession.playerId == 0)
    {
        DRX_LOG_WARN(logger(), "toggleCrouch addressed to entity " << idOf(aSession, aTarget)
                                                                  << ", not the caller's character; dropped");
        return true;
    }
    LocalCall update;
    update.method = aTarget.description->clientMethods().find("onStateFieldUpdate");
    if (update.method == nullptr)
        return false;
    aSession.crouched = !aSession.crouched;
    update.arguments.setProperty("bStateField", aSession.crouched ? StateCrouching : std::int32_t{0});
    update.given.push_back("bStateField");
    sendCall(aSession.channel->bundle(), idOf(aSession, aTarget), update, nullptr, false);
    return true;
}

bool LocalGameServer::playSession(Session& aSession, const MethodDescription& aMethod,
                                  const DataType::PropertyTree& aRequest)
{
    const LocalSession* session = mWorld.session();
    if (aSession.played < 0)
    {
        if (aMethod.name() == mWorld.logOffMethod())
        {
            endSession(aSession, 0);
            return false;
        }
        if (session != nullptr && &aMethod == session->createOn)
        {
            std::string name;
            std::string extraName;
            aRequest.getProperty("Name", name);
            aRequest.getProperty("ExtraName", extraName);
            if (LocalNames::Fits(name) && LocalNames::Fits(extraName))
                createCharacter(aSession, aRequest);
            else
            {
                DRX_LOG_INFO(logger(), "a character named \"" << name.substr(0, 64) << "\" (" << name.size() << " bytes, "
                                                                << extraName.size() << " of extra name) is longer than "
                                                                << LocalNames::MaxCharacters << " characters; not created");
                sendCall(aSession.channel->bundle(), mWorld.account().id, session->createFailed, nullptr, false);
            }
        }
        else if (session != nullptr && &aMethod == session->playOn)
            playCharacter(aSession, aRequest);
        else if (session != nullptr && &aMethod == session->deleteOn)
            deleteCharacter(aSession, aRequest);
        return true;
    }
    if (&aMethod == session->readyOn)
    {
        if (aSession.beingsEntered)
        {
            reenterPlayer(aSession);
            mWorld.rings().restart(aSession.rings, aSession.playerId, combatSend(aSession));
            enterMapBeings(aSession);
        }
        enterBeings(aSession);
    }
    else if (&aMethod == session->playerLogOffOn)
    {
        std::int64_t disconnect = 0;
        LocalIntegerValue(aRequest, session->playerLogOffArg, *session->playerLogOffArgType, disconnect);
        if (disconnect != 0)
        {
            endSession(aSession, 0);
            return false;
        }
        backToCharacters(aSession);
    }
    return true;
}

LocalCombat::Send LocalGameServer::combatSend(Session& aSession)
{
    return [this, &aSession](std::int32_t aEntity, const char* aMethod, const DataType::PropertyTree& aArguments) {
        const LocalSession& session = *mWorld.session();
        const LocalEntity* entity = aEntity == static_cast<std::int32_t>(aSession.playerId) ? &session.player : nullptr;
        for (const LocalEntity& being : session.beings)
            entity = static_cast<std::int32_t>(being.id) == aEntity ? &being : entity;
        LocalCall call;
        call.method = entity != nullptr ? entity->description->clientMethods().find(aMethod) : nullptr;
        if (call.method == nullptr)
        {
            DRX_LOG_WARN(logger(), "entity " << aEntity << " has no client method " << aMethod << "; not sent");
            return;
        }
        call.arguments = aArguments;
        sendCall(aSession.channel->bundle(), static_cast<EntityID>(aEntity), call, nullptr, false);
        if (call.method->name() == "onClientMapLoad")
            onMapOrder(aSession, aArguments);
    };
}

void LocalGameServer::tickCombat(Session& aSession)
{
    const LocalSession& session = *mWorld.session();
    const LocalCombat::Send send = combatSend(aSession);
    if (!aSession.combat.started)
        mWorld.combat().start(aSession.combat, aSession.playerId, session.beings, send);
    if (!aSession.items.started && !mWorld.items().empty())
    {
        aSession.items.maxStack = [this](std::int32_t aType) {
            return mCookedData != nullptr ? mCookedData->maxStack(aType) : 1;
        };
        aSession.items.onHeal = [this, &aSession](std::int32_t, std::int32_t aHealth) {
            mWorld.combat().heal(aSession.combat, aSession.playerId, aHealth, combatSend(aSession));
        };
        mWorld.items().takeLook(aSession.items, session.player.calls);
        if (const DataType::PropertyTree* look = chosenLook(aSession))
        {
            aSession.items.look = *look;
            aSession.items.hasLook = true;
        }
        mWorld.items().start(aSession.items, aSession.playerId, send);
    }
    if (!aSession.missions.started)
    {
        mWorld.missions().start(aSession.missions, aSession.playerId, playedLevel(aSession), send);
        aSession.combat.onKill = [this, &aSession](std::int32_t aBeing) {
            mWorld.missions().onKill(aSession.missions, aSession.playerId, aBeing, combatSend(aSession));
        };
        aSession.combat.reach = [this, &aSession](std::int32_t aBeing) { return reachTo(aSession, aBeing); };
        aSession.combat.reachToSpot = [&aSession](float aX, float aZ) {
            return std::hypot(aX - aSession.lastMove.position.x, aZ - aSession.lastMove.position.z);
        };
        aSession.combat.pay = [this, &aSession](std::int32_t aCost) {
            if (aSession.items.cash < aCost)
                return false;
            LocalItems::addCash(aSession.items, aSession.playerId, -aCost, combatSend(aSession));
            return true;
        };
    }
    mWorld.combat().tick(aSession.combat, aSession.playerId, static_cast<double>(mTick) / mWorld.updateFrequency(),
                         send);
}

bool LocalGameServer::playItems(Session& aSession, const MethodDescription& aMethod,
                                const DataType::PropertyTree& aRequest)
{
    std::string name;
    if (static_cast<std::size_t>(aSession.played) < aSession.characters.size())
        aSession.characters[static_cast<std::size_t>(aSession.played)].getProperty("name", name);
    return mWorld.items().answer(aSession.items, aSession.playerId, name, aMethod, aRequest, aSession.combat.lootable,
                                 static_cast<double>(mTick) / mWorld.updateFrequency(), combatSend(aSession));
}

bool LocalGameServer::playMissions(Session& aSession, const MethodDescription& aMethod,
                                   const DataType::PropertyTree& aRequest)
{
    return mWorld.missions().answer(aSession.missions, aSession.items, mWorld.items(), aSession.playerId, aMethod,
                                    aRequest, combatSend(aSession));
}

bool LocalGameServer::playChat(Session& aSession, const MethodDescription& aMethod,
                               const DataType::PropertyTree& aRequest)
{
    if (aSession.played < 0 || static_cast<std::size_t>(aSession.played) >= aSession.characters.size())
        return false;
    const LocalEntity& player = mWorld.session()->player;
    std::string name;
    aSession.characters[aSession.played].getProperty("name", name);
    Mercury::Bundle& bundle = aSession.channel->bundle();
    const auto send = [&](const char* aName, const DataType::PropertyTree& aArguments) {
        LocalCall call;
        call.method = player.description->clientMethods().find(aName);
        if (call.method == nullptr)
        {
            DRX_LOG_WARN(logger(), player.description->name() << " has no client method " << aName << "; not sent");
            return;
        }
        call.arguments = aArguments;
        sendCall(bundle, player.id, call, nullptr, false);
    };
    return LocalChat::answer(aSession.chat, name, player.id, aMethod, aRequest, send);
}

const DataType* LocalGameServer::characterField(const std::string& aName) const
{
    for (const auto& [name, type] : mWorld.characterFields())
        if (name == aName)
            return type;
    return nullptr;
}

std::int32_t LocalGameServer::playedLevel(const Session& aSession) const
{
    std::int64_t level = 1;
    const DataType* type = characterField("level");
    if (type != nullptr && aSession.played >= 0 && static_cast<std::size_t>(aSession.played) < aSession.characters.size())
        LocalIntegerValue(aSession.characters[static_cast<std::size_t>(aSession.played)], "level", *type, level);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 1, LocalMissions::MaxLevel));
}

const DataType::PropertyTree* LocalGameServer::chosenLook(const Session& aSession)
{
    std::int32_t id = 0;
    if (aSession.played < 0 || static_cast<std::size_t>(aSession.played) >= aSession.characters.size() ||
        !aSession.characters[static_cast<std::size_t>(aSession.played)].getProperty("playerId", id))
        return nullptr;
    const auto found = aSession.looks.find(id);
    return found != aSession.looks.end() ? &found->second : nullptr;
}

void LocalGameServer::reenterPlayer(Session& aSession)
{
    // A map order in the world (the ring's) took the client's character out
    // of the world with the old map; its ready on the new one brings it back.
    Mercury::Bundle& bundle = aSession.channel->bundle();
    bundle.startMessage(ClientInterface::enterAoI);
    bundle << aSession.playerId << mWorld.session()->player.space << EntityID{0};
}

void LocalGameServer::enterBeings(Session& aSession)
{
    if (aSession.beingsEntered)
        return;
    aSession.beingsEntered = true;
    aSession.beingsEnteredAt = now();
    aSession.shownBeings.clear();
    enterMapBeings(aSession);
    // The characters of the other clients in the world, and this one to them.
    for (auto& [address, other] : mSessions)
    {
        if (&other == &aSession || !inWorld(other))
            continue;
        enterCharacter(aSession, other);
        enterCharacter(other, aSession);
        other.channel->send();
    }
}

void LocalGameServer::enterMapBeings(Session& aSession)
{
    for (const LocalEntity& being : mWorld.session()->beings)
    {
        if (!onCharactersMap(aSession, being) || shown(aSession, being))
            continue;
        sendEntity(aSession.channel->bundle(), being, false);
        aSession.shownBeings.push_back(being.id);
    }
}

bool LocalGameServer::onCharactersMap(const Session& aSession, const LocalEntity& aBeing) const
{
    return (aBeing.map.empty() ? startMap() : aBeing.map) == aSession.mapPath;
}

bool LocalGameServer::shown(const Session& aSession, const LocalEntity& aBeing)
{
    return std::find(aSession.shownBeings.begin(), aSession.shownBeings.end(), aBeing.id) != aSession.shownBeings.end();
}

void LocalGameServer::keepProgress(Session& aSession)
{
    std::int32_t id = 0;
    if (aSession.played < 0 || static_cast<std::size_t>(aSession.played) >= aSession.characters.size() ||
        !aSession.characters[static_cast<std::size_t>(aSession.played)].getProperty("playerId", id))
        return;
    // Not yet in the world: what it kept before stays as it was.
    if (!aSession.combat.started && !aSession.items.started && !aSession.missions.started)
        return;
    Session::Progress& kept = aSession.progress[id];
    if (aSession.combat.started)
        kept.combat = LocalCombat::Kept(aSession.combat);
    if (aSession.items.started)
        kept.items = LocalItems::Kept(aSession.items);
    if (aSession.missions.started)
    {
        kept.missions = LocalMissions::Kept(aSession.missions);
        // The character list shows the level reached.
        if (const DataType* type = characterField("level"))
            LocalSetValue(aSession.characters[static_cast<std::size_t>(aSession.played)], "level", *type,
                          std::to_string(kept.missions.level));
    }
    DRX_LOG_INFO(logger(), "character " << id << " keeps its progress for its next play");
}

void LocalGameServer::backToCharacters(Session& aSession)
{
    keepProgress(aSession);
    leaveOthers(aSession);
    Mercury::Bundle& bundle = aSession.channel->bundle();
    if (aSession.beingsEntered)
    {
        for (const EntityID being : aSession.shownBeings)
        {
            bundle.startMessage(ClientInterface::leaveAoI);
            bundle << being << std::uint16_t{0};
        }
    }
    aSession.shownBeings.clear();
    aSession.played = -1;
    aSession.beingsEntered = false;
    bundle.startMessage(ClientInterface::resetEntities);
    bundle << std::uint8_t{0};
    sendAccount(aSession);
}

void LocalGameServer::endSession(Session& aSession, std::uint8_t aReason)
{
    leaveOthers(aSession);
    aSession.channel->bundle().startMessage(ClientInterface::loggedOff);
    aSession.channel->bundle() << aReason;
    aSession.channel->send();
    aSession.endsAt = now() + LingerSeconds;
}
