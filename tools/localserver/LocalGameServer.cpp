// The game server's sessions (LocalGameServer.h): log-on and its
// credentials, the tick, the messages of a session's channel with the
// entity calls read, checked and passed to what answers them, and the end
// of a session.
#include "tools/localserver/LocalGameServer.h"

#include "common/DRXLog.h"
#include "platform/engine/UnLog.h"
#include "platform/server/LogOnStatus.h"
#include "platform/server/PacketEncrypter.h"
#include "platform/server/ServerProtocol.h"
#include "tools/localserver/LocalAccess.h"
#include "tools/localserver/LocalCookedData.h"
#include "tools/localserver/LocalGameServerLog.h"
#include "tools/localserver/LocalRegions.h"
#include "tools/localserver/LocalSequences.h"

#include <algorithm>
#include <cmath>

namespace
{
    using LocalGameServerLog::logger;

    // Takes and returns a copy so that it can be used in the constructor's initialiser list. A
    // log-on comes from an address that has no channel until onLogOn makes one.
    Mercury::NubOptions serving(Mercury::NubOptions aOptions)
    {
        aOptions.acceptOffChannelFromAnyone = true;
        return aOptions;
    }
}

// Registers this object for the base app's messages, then searches the calls the world makes on
// its player for two things the server needs itself: the starting map and the highest speed.
LocalGameServer::LocalGameServer(const LocalWorld& aWorld, std::uint16_t aPort, Mercury::NubOptions aOptions)
    : mWorld(aWorld), mNub(aPort, aPort, "127.0.0.1", 5, serving(aOptions))
{
// The message list expands this once per message, so a message added to the list is registered
// without a change here; handleMessage's default case takes those that have no case of their own.
#define ARV_SERVE_BASEAPP_ELEMENT(aName, aId, aStyle, aParam) mNub.serveInterfaceElement(BaseAppInterface::aName, this);
    ARV_BASEAPP_MESSAGES(ARV_SERVE_BASEAPP_ELEMENT)
#undef ARV_SERVE_BASEAPP_ELEMENT
    if (const LocalSession* session = mWorld.session())
        for (const LocalCall& call : session->player.calls)
        {
            if (call.method != nullptr && call.method->name() == "onClientMapLoad")
            {
                // The loop does not stop at the first such call, so with several the last one sets
                // the start map's order.
                call.arguments.getProperty("mapPath", mStartMap);
                mStartMapOrder = call.arguments;
            }
            // The gaits' speeds the client is given are the ones it may move at.
            if (call.method != nullptr && call.method->name() == "setupWorldParameters")
                for (const char* gait : {"runSpeed", "sidewaysRunSpeed", "backwardRunSpeed", "walkSpeed", "crouchRunSpeed",
                                         "crouchWalkSpeed", "swimSpeed", "sidewaysSwimSpeed"})
                {
                    float speed = 0.0f;
                    // The fastest gait wins: a run of 6 and a walk of 2 leave at least 6.
                    // Infinities and NaN are skipped, as a limit made of them would limit nothing.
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

// Seconds on the endpoint's own clock. The next tick's time and each session's endsAt are on this
// clock, so they can be compared with it directly.
double LocalGameServer::now() const
{
    return mNub.clock().secondsFromStamps(mNub.clock().timestamp());
}

// Notes credentials for a later log-on. The mutex is shared with takeCredentials, so the two may
// run on different threads. New entries go to the back, so a full list loses its oldest.
void LocalGameServer::allow(std::uint32_t aKey, const std::string& aTicket, bool aReusable, const std::string& aSessionKey,
                            bool aGameMaster)
{
    std::lock_guard lock(mAllowedMutex);
    if (mAllowed.size() >= MaxAllowed)
        mAllowed.erase(mAllowed.begin());
    mAllowed.push_back({aKey, aTicket, aReusable, aSessionKey, aGameMaster});
}

// Key and ticket must match the same entry. The two output arguments are written only on success,
// so a caller must not read them after false. An entry without a session key accepts only an empty
// proof.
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
    // Copied out before the erase below, which ends the entry found points to.
    aSessionKey = found->sessionKey;
    aGameMaster = found->gameMaster;
    // A single-use entry is gone after its first success, so the same key and ticket are refused
    // the second time; a reusable one stays until allow() pushes it out.
    if (!found->reusable)
        mAllowed.erase(found);
    return true;
}

// Called more often than the world ticks: every call drains the network and removes sessions whose
// time is up, but the part below the mNextTick test runs only once per update period.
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
    // An endsAt of 0 means the session is not ending; endSession sets it to the time at which the
    // session is removed here.
    std::erase_if(mSessions, [time](const auto& aEntry) { return aEntry.second.endsAt > 0.0 && time >= aEntry.second.endsAt; });
    if (time < mNextTick)
        return;
    // Counted from now, not from the time the tick was due, so a late call causes no burst of
    // ticks to catch up. At 10 ticks a second, a tick run at 5.03 puts the next at 5.13.
    mNextTick = time + 1.0 / mWorld.updateFrequency();
    // One count for all sessions. Divided by the update frequency it is the server time the rules
    // get: tick 50 at 10 a second is 5 seconds.
    ++mTick;
    for (auto& [address, session] : mSessions)
    {
        if (!session.enabled || session.endsAt > 0.0)
            continue;
        session.channel->bundle().startMessage(ClientInterface::tickSync);
        session.channel->bundle() << mTick;
        if (session.beingsEntered)
            sendPathMoves(session, time);
        // played is the index of the chosen character and negative while there is none, so what
        // concerns the player's character waits for both conditions.
        if (session.beingsEntered && session.played >= 0)
            tickCombat(session);
        checkReach(session);
        // The map's time runs from the moment the beings entered for this session: entered at 10,
        // a tick at 12 passes 2.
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
        // What this tick added to the channel's bundle goes out in one send.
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
        // Must come before the erase, which destroys the session it is given.
        leaveOthers(found->second);
        mSessions.erase(found);
        return;
    }
    // The count rises for every dropped datagram, logged or not, so a warning that does appear
    // gives the full total.
    if (appLogRepeat(++mDroppedDatagrams, DroppedWarnings))
        DRX_LOG_WARN(logger(), "datagram from " << aException.address().toString() << " dropped ("
                                                << Mercury::reasonToString(aException.reason()) << "; "
                                                << mDroppedDatagrams << " dropped so far)");
}

// A log-on is the one message taken without a session; the others are passed on by identifier once
// their session is found.
void LocalGameServer::handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                                    BinaryIStream& aData)
{
    if (aHeader.identifier == BaseAppInterface::baseAppLoginId)
    {
        onLogOn(aSource, aHeader.replyID, aData);
        return;
    }
    const auto found = mSessions.find(aSource);
    // The address alone is not enough: the message must have come over that session's own channel,
    // and a session that is ending takes nothing more.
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
        // The erase that follows ends the session and the reference to it, so nothing after it may
        // touch session.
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

// The request is a version byte, a 32-bit key, a packed length, the ticket and, optionally, a
// proof. It is parsed whole before anything is decided, and each refusal adds to mRefused and is
// answered with its status.
void LocalGameServer::onLogOn(const Mercury::Address& aSource, Mercury::ReplyID aReplyId, BinaryIStream& aData)
{
    std::uint8_t version = 0;
    std::uint32_t key = 0;
    aData >> version >> key;
    const std::uint32_t ticketLength = aData.error() ? 0 : aData.readPackedInt();
    // The length comes off the wire and is checked before retrieve uses it. The unsigned
    // comparison comes first, so a huge length is stopped before the cast to int could make it
    // negative.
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
    // What is left must be nothing or exactly one proof; any other length makes the request
    // malformed.
    if (proofLength != 0 && proofLength != PacketEncrypter::PROOF_SIZE)
    {
        ++mRefused;
        aData.finish();
        reply(aSource, aReplyId, LogOnStatus::LOGIN_MALFORMED_REQUEST, "Malformed log-on request.");
        return;
    }
    const std::string proof(static_cast<const char*>(aData.retrieve(proofLength)), static_cast<std::size_t>(proofLength));
    // Tested before the credentials are taken, so a client of the wrong version does not use up a
    // single-use ticket.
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
    // Counted after the old session is erased, so a client that returns to a full server does not
    // stand in its own way.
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
    // Without a session key the filter stays null and the channel carries its packets unsealed.
    if (!sessionKey.empty())
        filter = Mercury::PacketFilterPtr(new PacketEncrypter(sessionKey, PacketEncrypter::Role::SERVER));
    session.channel = std::make_unique<Mercury::Channel>(mNub, aSource, 0, 1.0f, filter);
    // This is where the REASON_INACTIVITY exception comes from on which onNubException ends a
    // session.
    session.channel->enableInactivityDetection(ClientInactivitySeconds);
    DRX_LOG_INFO(logger(), "log-on from " << aSource.toString() << " accepted" << (filter ? ", channel sealed" : ""));
    // Sent last, so the session and its channel are in place before the client can answer on them.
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
    // Only a success asks for reliable delivery; by then the address has shown valid credentials.
    bundle->startReply(aReplyId, aStatus == LogOnStatus::LOGGED_ON);
    *bundle << aStatus;
    bundle->appendString(aReason);
    mNub.send(aTo, std::move(bundle));
}

void LocalGameServer::onEnableEntities(Session& aSession)
{
    // A second request is ignored; it would otherwise send the world again and reset the session's
    // characters.
    if (aSession.enabled)
        return;
    aSession.enabled = true;
    // The world's trees are shared, not copied: a session only appends.
    if (const LocalSession* session = mWorld.session())
        aSession.characters = session->characters;
    Mercury::Bundle& bundle = aSession.channel->bundle();
    // The frequency goes ahead of the tick count, which cannot be turned into a time without it.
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
        // The number is raised before it is written, so the first entry is 1.
        bundle << entry.space << ++entryId << entry.key;
        bundle.addBlob(entry.data.data(), static_cast<int>(entry.data.size()));
    }
    for (const LocalEntity& entity : mWorld.entities())
        sendEntity(bundle, entity, false);
    aSession.channel->send();
}

// A base call carries no entity id, so it goes to the session's own entity. A missing method byte
// is caught by the stream check in onCall.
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
    // The session's own id is asked of idOf, not read from own.id, as onCall also does when it
    // addresses its replies.
    const LocalEntity* target = id == NULL_ENTITY_ID || id == idOf(aSession, own) ? &own : nullptr;
    if (target == nullptr && aSession.beingsEntered)
    {
        // beingsEntered guards this use of the world's session; until it is set, a call to any
        // entity but the client's own is dropped.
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

// Decodes the call, checks the caller's right to it, then offers it to a chain of handlers in a
// fixed order. The first that takes it ends the chain, so moving a step changes who answers. What
// none of them takes falls to the answer the world holds for the method.
void LocalGameServer::onCall(Session& aSession, const LocalEntity& aTarget, const EntityMethods& aMethods,
                             std::uint8_t aMessageId, BinaryIStream& aData)
{
    // The stream is passed along because an index may need more than the message id. Only exposed
    // methods can be reached, and an index that names none gives null.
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
    // Values are read in the declared order of the arguments, the order in which they are written;
    // one check after the loop covers them all.
    for (std::size_t i = 0; i < method->argumentNames().size(); ++i)
        method->argumentTypes()[i]->readProperty(request, method->argumentNames()[i], aData);
    if (aData.error())
    {
        DRX_LOG_WARN(logger(), "the arguments of " << method->name() << " are malformed; dropped");
        return;
    }
    const bool base = method->component() == MethodDescription::BASE;
    // Placed before every handler, so none of them has to check this right itself.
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
    // The tick runs this too; here it comes before the handlers judge the call.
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
    // Null means no script concerns this call. A list, even an empty one, ends the chain, and its
    // calls go to the client's own entity whatever the target was.
    if (const std::vector<LocalCall>* calls = LocalSequences::answer(mWorld, *method, request, aSession.regionScriptsPlayed);
        calls != nullptr)
    {
        for (const LocalCall& call : *calls)
            sendCall(aSession.channel->bundle(), idOf(aSession, ownEntity(aSession)), call, nullptr, false);
        aSession.channel->send();
        return;
    }
    // Cooked data is optional and serves base methods only; a cell method of the same name passes
    // by.
    if (base && mCookedData != nullptr && mCookedData->answer(aSession.channel->bundle(), aTarget, *method, request))
    {
        aSession.channel->send();
        return;
    }
    // False ends the call at once and, unlike the other exits from the chain, without a send here.
    // Cell calls skip this step.
    if (base && !playSession(aSession, *method, request))
        return;
    // Stands ahead of missions, combat and items, so none of the three sees a call refused for its
    // distance.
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
    // These three are tried even before a character is in the world, and the first that takes the
    // call stops the rest.
    if (playChat(aSession, *method, request) || playPosture(aSession, aTarget, *method) ||
        playLineOfSight(aSession, aTarget, *method, request))
    {
        aSession.channel->send();
        return;
    }
    const LocalAnswer* answer = mWorld.answerTo(*aTarget.description, method->component(), method->name());
    // When the visuals have played the answer it is cleared, so that it is not sent a second time
    // below.
    if (answer != nullptr && playVisuals(aSession, idOf(aSession, aTarget), *answer, request))
        answer = nullptr;
    // The character is passed only when one is played, as a negative index must never reach the
    // list.
    if (answer != nullptr)
        sendCall(aSession.channel->bundle(), idOf(aSession, aTarget), answer->call, &request, true,
                 aSession.played >= 0 ? &aSession.characters[static_cast<std::size_t>(aSession.played)] : nullptr);
    // Sent even when there was no answer, so anything a step above left in the bundle does not
    // wait for the next tick.
    aSession.channel->send();
}

// Tells the client why it is logged off but leaves the session in the map; tick() removes it
// later.
void LocalGameServer::endSession(Session& aSession, std::uint8_t aReason)
{
    leaveOthers(aSession);
    aSession.channel->bundle().startMessage(ClientInterface::loggedOff);
    aSession.channel->bundle() << aReason;
    aSession.channel->send();
    // A value above 0 also marks the session as ending: handleMessage drops its messages and
    // tick() skips it. The channel lives on for LingerSeconds, which gives the last message time
    // to arrive.
    aSession.endsAt = now() + LingerSeconds;
}
