// LocalGameServer: the game server half of the local server. It listens on
// 127.0.0.1 with platform/server's transport and speaks the game-server
// protocol (ServerProtocol.h) to each client that logs on with a key and
// ticket it was told to accept, playing the scripted world of a LocalWorld:
//
//   log-on request   accepted credentials open a channel to the client,
//                    sealed with their session key when they have one (the
//                    request must then prove that key); others are refused
//                    (LOGIN_REJECTED_INVALID_PASSWORD)
//   enableEntities   update frequency, first tick, the account entity with
//                    its property updates and calls (and the character list),
//                    the space data, then every other entity: enter,
//                    creation, moves and calls
//   base method      of the client's own entity (the account, or the played
//   cell method      character), or a cell method of an entity the client
//                    sees (a dead character's only where the dead may act):
//                    logged, answered with the world's call for it, and
//                    played as the world's session says (LocalWorld.h: the
//                    character screens, playing a character, the beings on
//                    ready, logging off); the account's log-off method ends
//                    the session (loggedOff)
//   avatarUpdate     the played character's move: kept, and passed on as
//                    an entityMove to every other client whose beings
//                    entered; those clients see each other's characters
//                    (entering with their beings, leaving when the
//                    character does), each played character under an id of
//                    its own session (the world's player id, or the next
//                    free one after it)
//   disconnect       the session ends
//
// Sessions follow the client's rules: only the endpoint's own finding that
// a client went silent ends one; a datagram from the client's address that
// does not read (forged, corrupted, or a replay on a sealed channel) is
// dropped and logged (the first few, then at powers of two). A log-on
// refusal is answered once, never resent to the unverified address.
//
// Every enabled session gets a tick message at the world's frequency, and,
// once its beings entered, the moves of the beings that walk a path.
//
// Reach (LocalGameServerReach.cpp): the played character stands where its
// last move put it, on the map its last map order named; the beings stand
// on the map the character starts on. An interact with a being (or a
// craft at the workbench) farther than the world's interaction range is
// refused; a store, trainer, loot
// list or greeting that was opened closes, and the client is told, once
// the character walks out of reach or its map changes.
//
// Moves: each is checked against the character's top speed over the time
// since the last one and the world's map bounds (acceptMove).
//
// Bounds: at most MaxSessions clients; a silent client is dropped after
// ClientInactivitySeconds; a session the server ended keeps its channel for
// LingerSeconds (so its last messages can still be resent), then goes.
//
// Threads: everything but allow() runs on the thread that calls tick();
// allow() may be called from any thread (the web login's workers).
#pragma once

#include "platform/server/LogOnStatus.h"
#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryNub.h"
#include "tools/localserver/LocalChat.h"
#include "tools/localserver/LocalMap.h"
#include "tools/localserver/LocalWorld.h"

class LocalCookedData;

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class LocalGameServer : public Mercury::InputMessageHandler
{
public:
    static constexpr std::size_t MaxSessions = 16;
    static constexpr float ClientInactivitySeconds = 30.0f;
    static constexpr double LingerSeconds = 2.0;
    // Credentials waiting for their log-on; older ones go first.
    static constexpr std::size_t MaxAllowed = 256;

    // Binds 127.0.0.1:aPort (0: any free port). aWorld must outlive the server.
    LocalGameServer(const LocalWorld& aWorld, std::uint16_t aPort = 0, Mercury::NubOptions aOptions = {});
    ~LocalGameServer() override;

    bool isGood() const { return mNub.isGood(); }
    const Mercury::Address& address() const { return mNub.address(); }

    // A log-on may use aKey with aTicket: once, or (aReusable) any number of
    // times. A non-empty aSessionKey must be proven by the request and seals
    // the session's channel. aGameMaster: its session may call the game
    // masters' methods (LocalAccess.h). Any thread.
    void allow(std::uint32_t aKey, const std::string& aTicket, bool aReusable, const std::string& aSessionKey = {},
               bool aGameMaster = false);

    // Answers the cooked-data requests (LocalCookedData.h); null: they are
    // played like any other base call. Not owned; outlives the server.
    void setCookedData(const LocalCookedData* aCookedData) { mCookedData = aCookedData; }

    // One pass: received messages, session time-outs and tick messages.
    void tick();

    std::size_t numSessions() const { return mSessions.size(); }
    // Log-ons accepted and refused so far.
    int numAccepted() const { return mAccepted; }
    int numRefused() const { return mRefused; }

    void handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                       BinaryIStream& aData) override;

private:
    struct Session
    {
        std::unique_ptr<Mercury::Channel> channel;
        bool enabled = false;
        // Client time after which a session the server ended goes; 0: live.
        double endsAt = 0.0;
        // The play session's state (worlds with a session): this client's
        // characters, the played one's index (-1: the character screens), and
        // whether the beings have entered.
        std::vector<DataType::PropertyTree> characters;
        int played = -1;
        bool beingsEntered = false;
        // Server time the beings entered: their paths start then.
        double beingsEnteredAt = 0.0;
        // The played character's entity id and its last move from the client.
        EntityID playerId = 0;
        LocalMove lastMove;
        bool gameMaster = false;
        // The played character's chat channels and groups (LocalChat.h).
        LocalChat::State chat;
        // The played character's fights and training (LocalCombat.h).
        LocalCombat::State combat;
        // The played character's rings and minigames (LocalRings.h).
        LocalRings::State rings;
        // The regions whose script played in this play (LocalSequences.h).
        std::vector<std::int64_t> regionScriptsPlayed;
        // The played character crouches (its state field's crouching bit).
        bool crouched = false;
        // The map markers it was sent (LocalMap.h).
        LocalMap::State map;
        // The played character's items, vendor, loot and mail (LocalItems.h).
        LocalItems::State items;
        // The played character's missions and crafting (LocalMissions.h).
        LocalMissions::State missions;
        // The looks the characters were made with, by player id (LocalLooks.h);
        // a character made elsewhere has the world's.
        std::map<std::int32_t, DataType::PropertyTree> looks;
        // The map the played character is on (its last map order's).
        std::string mapPath;
        // The beings entered into the client's view this play, of each map
        // the character came to.
        std::vector<EntityID> shownBeings;
        // What each character of the list kept from its last play (abilities
        // learned, items, cash, missions), by player id: a log-off and a new
        // play bring it back. Kept for the session, in memory only.
        struct Progress
        {
            LocalCombat::State combat;
            LocalItems::State items;
            LocalMissions::State missions;
        };
        std::map<std::int32_t, Progress> progress;
        // The last map order sent through the rules (none: the start's).
        std::optional<DataType::PropertyTree> mapOrder;
        // The move check: the place and server time it measures from, and
        // the metres the character may still cover at once.
        Position3D checkedFrom;
        double checkedAt = -1.0;
        float moveBudget = 0.0f;
    };
    struct Credentials
    {
        std::uint32_t key = 0;
        std::string ticket;
        bool reusable = false;
        std::string sessionKey;
        bool gameMaster = false;
    };

    void onNubException(const Mercury::NubException& aException);
    void onLogOn(const Mercury::Address& aSource, Mercury::ReplyID aReplyId, BinaryIStream& aData);
    // The credentials of aKey and aTicket when aProof proves their session
    // key (or both have none); a one-time entry is used up. False otherwise,
    // and nothing is used up.
    bool takeCredentials(std::uint32_t aKey, const std::string& aTicket, const std::string& aProof,
                         std::string& aSessionKey, bool& aGameMaster);
    void reply(const Mercury::Address& aTo, Mercury::ReplyID aReplyId, LogOnStatusValue aStatus, const std::string& aReason);
    void onEnableEntities(Session& aSession);
    void onBaseMethod(Session& aSession, BinaryIStream& aData);
    void onCellMethod(Session& aSession, BinaryIStream& aData);
    // Reads the arguments of the call aMessageId of aMethods and plays it.
    void onCall(Session& aSession, const LocalEntity& aTarget, const EntityMethods& aMethods, std::uint8_t aMessageId,
                BinaryIStream& aData);
    void endSession(Session& aSession, std::uint8_t aReason);

    // The session steps (LocalWorld.h).
    bool playSession(Session& aSession, const MethodDescription& aMethod, const DataType::PropertyTree& aRequest);
    void createCharacter(Session& aSession, const DataType::PropertyTree& aRequest);
    void deleteCharacter(Session& aSession, const DataType::PropertyTree& aRequest);
    void playCharacter(Session& aSession, const DataType::PropertyTree& aRequest);
    void enterBeings(Session& aSession);
    // The beings of the character's map not yet shown enter its view.
    void enterMapBeings(Session& aSession);
    // Whether aBeing stands on the map the character is on.
    bool onCharactersMap(const Session& aSession, const LocalEntity& aBeing) const;
    static bool shown(const Session& aSession, const LocalEntity& aBeing);
    void reenterPlayer(Session& aSession);
    // Combat's calls and strikes for the played character (LocalCombat.h).
    LocalCombat::Send combatSend(Session& aSession);
    void tickCombat(Session& aSession);
    // The items' answers (LocalItems.h); true when played.
    bool playItems(Session& aSession, const MethodDescription& aMethod, const DataType::PropertyTree& aRequest);
    // The missions' and crafting's answers (LocalMissions.h); true when played.
    bool playMissions(Session& aSession, const MethodDescription& aMethod, const DataType::PropertyTree& aRequest);
    // The character list's "requestCharacterVisuals": the asked character's
    // own look (LocalVisuals.cpp); false for other calls.
    bool playVisuals(Session& aSession, EntityID aTo, const LocalAnswer& aAnswer, const DataType::PropertyTree& aRequest);
    // The chat's calls of the played character (LocalChat.h); false for others.
    bool playChat(Session& aSession, const MethodDescription& aMethod, const DataType::PropertyTree& aRequest);
    // The player's crouch toggle: the played character's state field with
    // the crouching bit flipped goes back to it. False for other calls.
    bool playPosture(Session& aSession, const LocalEntity& aTarget, const MethodDescription& aMethod);
    // A game master's "testLOS": answered with "onLOSResult" (LocalGameServerSight.cpp).
    bool playLineOfSight(Session& aSession, const LocalEntity& aTarget, const MethodDescription& aMethod,
                         const DataType::PropertyTree& aRequest);
    // Reach (LocalGameServerReach.cpp). Metres from the played character to
    // aBeing; none when it cannot see it (another map, or no such being).
    std::optional<float> reachTo(const Session& aSession, std::int32_t aBeing) const;
    // An interact with a being out of reach: refused, true. False otherwise.
    bool refuseOutOfReach(Session& aSession, const MethodDescription& aMethod, const DataType::PropertyTree& aRequest);
    // An interact with a being of another map than the character's (a
    // target the client kept from the last map): refused, true.
    bool refuseOffMap(Session& aSession, const MethodDescription& aMethod, const DataType::PropertyTree& aRequest);
    // What the character walked out of reach of closes.
    void checkReach(Session& aSession);
    // Whether the character could have made aMove since its last one (at
    // its top speed, with slack for latency and jumps, within the map's
    // bounds; a game master's only within the bounds); a move it could not
    // is answered by putting the character back where the server has it,
    // with a map order for its own map.
    bool acceptMove(Session& aSession, const LocalMove& aMove);
    // A map order went out: the character stands at its place on its map,
    // and what was open closes.
    void onMapOrder(Session& aSession, const DataType::PropertyTree& aArguments);
    // Closes what is open (all, or what aClose picks by being), each with aCode.
    void closeOpen(Session& aSession, const std::function<bool(std::int32_t aBeing)>& aClose, std::uint16_t aCode);
    // The map the character starts on: the played entity's map order.
    const std::string& startMap() const;
    // The tick's moves of the beings that walk a path.
    void sendPathMoves(Session& aSession, double aTime);
    // The played characters of other clients: the id a new play takes, the
    // move a client sent, and entering or leaving the others' views.
    EntityID freePlayerId(const Session& aSession) const;
    void onAvatarUpdate(Session& aSession, BinaryIStream& aData);
    void enterCharacter(Session& aViewer, const Session& aPlayer);
    void sendCharacterMove(Session& aViewer, const Session& aPlayer);
    void leaveOthers(Session& aSession);
    // Whether aSession's character stands in the world for others.
    static bool inWorld(const Session& aSession) { return aSession.beingsEntered && aSession.endsAt == 0.0; }
    // aSession's id of aEntity: its played character's for the world's player.
    EntityID idOf(const Session& aSession, const LocalEntity& aEntity) const;
    void backToCharacters(Session& aSession);
    // The played character's progress goes into the session's keeping.
    void keepProgress(Session& aSession);
    // The played character's own look (LocalLooks.h); null: the world's.
    static const DataType::PropertyTree* chosenLook(const Session& aSession);
    // The type of the character field aName; null when characters have none.
    const DataType* characterField(const std::string& aName) const;
    // The played character's level (1 without one).
    std::int32_t playedLevel(const Session& aSession) const;

    // The client's own entity: the played character's, or the account.
    const LocalEntity& ownEntity(const Session& aSession) const;
    void sendAccount(Session& aSession);
    void sendCharacterList(Session& aSession);
    void sendEntity(Mercury::Bundle& aBundle, const LocalEntity& aEntity, bool aIsAccount);
    void sendProperties(Mercury::Bundle& aBundle, const LocalEntity& aEntity);
    // aSource: what the call's <From> arguments take (the request of an
    // answer, the played character); aRepeat: the arguments the file left
    // out come from aSource by name (answers); aPlayed: the character whose
    // fields the <Played> arguments end with (none: they keep their value).
    void sendCall(Mercury::Bundle& aBundle, EntityID aId, const LocalCall& aCall, const DataType::PropertyTree* aSource,
                  bool aRepeat, const DataType::PropertyTree* aPlayed = nullptr);
    void startMethod(Mercury::Bundle& aBundle, EntityID aId, const MethodDescription& aMethod);
    double now() const;

    const LocalWorld& mWorld;
    Mercury::Nub mNub;
    std::map<Mercury::Address, Session> mSessions;
    std::mutex mAllowedMutex;
    std::vector<Credentials> mAllowed;
    std::uint32_t mTick = 0;
    double mNextTick = 0.0;
    int mAccepted = 0;
    int mRefused = 0;
    static constexpr std::uint64_t DroppedWarnings = 8;
    std::uint64_t mDroppedDatagrams = 0;
    const LocalCookedData* mCookedData = nullptr;
    std::string mStartMap;
    DataType::PropertyTree mStartMapOrder;
    // Metres a second: the fastest of the world's gaits.
    float mTopSpeed = 0.0f;
};
