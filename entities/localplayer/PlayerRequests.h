// PlayerRequests: the local player's one-call requests to the server and
// the game-master debug displays, the part of the local player proxy that
// text commands and scripts call for looting, training and the game-master
// commands, and that draws the server's line-of-sight results, monster
// paths and way-point sets.
//
// The game-master requests are sent only while the bound entity is of the
// game-master player type ("ARVGmPlayer"); otherwise they are refused with a
// line of local feedback and return false. Requests are queued, owned by
// the hub, for the outgoing bindings.
//
// The line-of-sight actor is spawned on the first result and kept (and
// reported to the garbage collector) until the proxy forgets it (its entity
// went) or destroys it (the map was unloaded). A path is drawn by one region
// actor per entity, found again by its tag "path:<id>"; every way-point set
// spawns an actor of its own. Subscribes nothing in its constructor. Game
// thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <string>
#include <vector>

class AARVLOSActor;
class FArchive;
class AARVSpecRegion;
class Event_NetIn_onDisableShowPath;
class Event_NetIn_onLOSResult;
class Event_NetIn_onShowCommandWaypoints;
class Event_NetIn_onShowPath;
class PlayerProxyState;
class PlayerRequestsHost;
class ULevel;
class UObject;
struct FLinearColor;

class PlayerRequests
{
public:
    // The entity type whose players may use the game-master requests.
    static constexpr const char* GameMasterTypeName = "ARVGmPlayer";

    // The two outlive this object.
    PlayerRequests(PlayerProxyState& aProxy, PlayerRequestsHost& aHost);
    ~PlayerRequests();
    PlayerRequests(const PlayerRequests&) = delete;
    PlayerRequests& operator=(const PlayerRequests&) = delete;

    // Permanent: the line-of-sight result.
    void connectEvents();
    void disconnectEvents();
    // While an entity is bound: way points, path, path removal (in this
    // order; none has a subject, the id is not used).
    void connectEntityEvents(std::int32_t aEntityId);
    void disconnectEntityEvents(std::int32_t aEntityId);

    // Whether the bound entity is a game-master player.
    bool isGameMaster() const;

    // The requests. The game-master ones return false, sending nothing,
    // when the bound entity is not a game master.
    bool testLOS(std::int32_t aSourceEntityId, std::int32_t aTargetEntityId);
    // Also queues an experience update for the user interface.
    bool toggleCombatLOS();
    void lootItem(std::int32_t aItemIndex);
    void trainAbility(std::int32_t aAbilityId);
    bool printStats(const std::wstring& aStatName);
    // The address travels as 8 bits: only its low byte is sent.
    bool dialGate(std::int32_t aGateAddress);
    bool summon(const std::wstring& aNameOrId);
    bool gotoLocation(const std::wstring& aWorldName, float aX, float aY, float aZ);
    bool gotoTarget(const std::wstring& aNameOrId);

    void onLOSResult(Event_NetIn_onLOSResult* aEvent, void* aSubject);
    void onShowPath(Event_NetIn_onShowPath* aEvent, void* aSubject);
    void onDisableShowPath(Event_NetIn_onDisableShowPath* aEvent, void* aSubject);
    void onShowCommandWaypoints(Event_NetIn_onShowCommandWaypoints* aEvent, void* aSubject);

    // The line-of-sight actor, or null.
    AARVLOSActor* getLosActor() const { return mLosActor; }
    // The bound entity went: the actor is left to the garbage collector.
    void forgetLosActor() { mLosActor = nullptr; }
    // The map was unloaded: the actor is destroyed in its level, forgotten.
    void destroyLosActor();
    // The collector's pass: keeps the line-of-sight actor while it is held.
    void addReferencedObjects(std::vector<UObject*>& aObjects);
    void serializeReferences(FArchive& aArchive);

    // The tag of the region actor that shows an entity's path.
    static FString PathActorTag(std::int32_t aEntityId);
    // The colour and text ("%d": the entity id) of a path's movement type.
    static void MovementTypeStyle(std::uint8_t aMovementType, FLinearColor& aColor, const wchar_t*& aText);

private:
    // Refuses (with feedback) unless the bound entity is a game master.
    bool allowGameMaster(const char* aRequest);
    AARVSpecRegion* findPathActor(ULevel& aLevel, const FString& aTag) const;

    PlayerProxyState& mProxy;
    PlayerRequestsHost& mHost;
    AARVLOSActor* mLosActor = nullptr;
};
