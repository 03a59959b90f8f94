// entities/: the client entity model. The server's messages arrive from the
// connection's queue at EntityManager (creation, entering and leaving the
// area of interest, movement, method calls); GameEntityFactory makes the
// entity of the type (GameEntityBase, GameEntity, GameBeing, GamePlayer,
// GameMob, GameAccount); a method call becomes a network event
// (Event_NetIn_*) that the entity's handlers take; the entity then drives its
// engine pawn (the actor bridge, the movement filters, the appearance jobs
// of GameAppearanceManager). GameEntityManager below is the process's one
// manager and owns all of it. What the model needs from the subsystems above
// it asks through GameEntityServices; the local player
// (entities/localplayer/) sits on top and is reached only through
// LocalPlayerLink. Nothing here includes entities/localplayer/.
//
// GameEntityManager: the process's one entity manager, the EntityManager
// with everything the game hangs on it: the entity definitions that the
// server call bindings decode and encode calls with ("entities/entities.xml",
// loaded by BWClassMap::InitEntityClassTable), the appearance manager, the
// timers of abilities that entities are using, the binding of user-interface
// unit numbers (player, target, squad, pet) to entities, the client-only
// entities the game makes without the server, and the engine object that
// keeps entity pawns alive through garbage collections. It answers the net
// driver's request for the protocol digest, is the entity manager of the
// server call bindings, and installs the entity model's GameEntityServices
// as far as the managers answer them (the rest goes to the services of the
// subsystems above, set with setFeatureServices).
//
// Created by the first GetInstance (start-up, before any connection);
// destroyed by shutdown at the game's exit. Game thread only.
#pragma once

#include "entities/AbilitySetBase.h"
#include "entities/EntityManager.h"
#include "net/rpc/IRpcEntityManager.h"
#include "platform/engine/Core.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

class Ability;
class AppearanceBackend;
class Event_NetIn_TimerUpdate;
class Event_NetIn_onEffectResults;
class FArchive;
class GameAppearanceManager;
class GameEntity;
class GameEntityFactory;
class GameEntityManagerServices;
class GameEntityServices;
class LocalPlayerLink;
class ServerTimerQueue;
class UClass;
class UGameEntityManagerGCHook;
class UObject;
struct Event_Entity_ProxyPlayerCellCreated;
struct Event_Level_PostLoad;
struct Event_Net_GetProtocolDigest;
struct Event_Player_TargetChange;
struct Event_Sys_FrameStart;
template <class K, class T>
struct Event_Cache_ElementReady;

class GameEntityManager final : public EntityManager, public ARVNetworkManager::IRpcEntityManager
{
public:
    // Tells the user interface that a unit was bound.
    using UnitNotifier = void (*)(std::int32_t aUnit);
    using UnitSet = std::set<std::int32_t>;

    // The script's unit numbers.
    static constexpr std::int32_t UnitPlayer = 1;
    static constexpr std::int32_t UnitTarget = 2;
    static constexpr std::int32_t UnitSquad1 = 10;
    static constexpr std::int32_t UnitSquadMax = 13;
    static constexpr std::int32_t UnitPet = 20;
    static constexpr std::int32_t UnitEffectSource = 30;
    static constexpr std::int32_t UnitEffectTarget = 31;
    // Timer updates of this type are abilities in use; the others are the
    // local player's.
    static constexpr std::int32_t AbilityTimerType = 1;
    static constexpr std::int32_t AbilityCategory = 2;

    // Makes the manager on the first call (check "instance_", then "ref").
    static GameEntityManager& GetInstance();
    // The manager, or null; never makes one.
    static GameEntityManager* Instance();
    // The game's exit: disconnects from the server (telling it), destroys the
    // player and every entity, then the manager. Always makes the call, so a
    // manager is made first when there is none.
    static void shutdown();
    // Binds every type of EntityClassTable.def, by its name in the loaded
    // definitions, to its class in the process's factory. Once, right after
    // the definitions are loaded.
    static void registerEntityClasses();
    void registerEntityClasses(GameEntityFactory& aFactory) const;

    // The loaded definitions' type id of the name; INVALID_ENTITY_TYPE_ID
    // when they do not define it.
    std::uint16_t typeIdOfName(std::string_view aTypeName) const;
    // Filled by BWClassMap::InitEntityClassTable; null after shutdown began.
    EntityDescriptionMap* getEntityDescriptionMap() const { return mEntityDescriptions.get(); }

    // The entered entity of aId when it is a GameEntity; off-world ones are
    // not searched.
    GameEntity* findGameEntity(EntityID aId) const;

    // Unit bindings. Binding a unit to the id it has notifies nothing;
    // otherwise the unit moves to the new entity's set and its notifier (the
    // units 30 and 31 have none) is told. Id 0 is "no entity".
    void setUnitEntity(std::int32_t aUnit, EntityID aId);
    // The bound id, 0 for an unbound unit.
    EntityID findUnitEntityID(std::int32_t aUnit) const;
    EntityID getUnitEntityID(std::int32_t aUnit) const { return findUnitEntityID(aUnit); }
    // False when no unit was ever bound to the entity; else its units.
    bool getEntityUnits(EntityID aId, UnitSet& aUnits) const;

    // A client-only entity of the type (check "INVALID_ENTITY_TYPE_ID !=
    // aEntityType"), entered, placed and visible; its id, or 0 when it could
    // not be made. Ids count up from FirstClientEntityId, skipping live ones.
    EntityID createClientEntity(EntityTypeID aEntityType, const FVector& aLocation, const FRotator& aRotation,
                                std::uint8_t aPhysics);
    // Detaches the entity's pawn and destroys it; an id that is not entered
    // is ignored. Server ids are refused (check "aEntityID == NULL_ENTITY ||
    // aEntityID >= lowestClientID()").
    void destroyClientEntity(EntityID aEntityID);

    // Travels the game engine to its default map (the loopback address with
    // no map); nothing outside the game engine. The server messages are not
    // paused: callers that wait for a map the server asked for pause them.
    static constexpr const wchar_t* DefaultMapUrl = L"127.0.0.1/";
    static void returnToDefaultMap();

    // The appearance pipeline's manager; null until the pipeline gives its
    // backend (aMaxRunningJobs jobs at once; held until the first level
    // loaded, except in the editor). Owned; deleted at shutdown.
    GameAppearanceManager* getAppearanceManager() const { return mAppearanceManager.get(); }
    void createAppearanceManager(AppearanceBackend& aBackend, std::int32_t aMaxRunningJobs);
    // The placeholder asset of the missing-asset appearance job: [Engine.Engine]
    // UnknownAssetName, read when the manager is made.
    static const FString& getUnknownAssetName();
    // What the manager answers no GameEntityServices question of; null: the
    // neutral answers. Not owned. The shared ability set is theirs: it is
    // made anew by the services set, and deleted when they change.
    void setFeatureServices(GameEntityServices* aServices);
    // The shared list of the abilities other entities use (kind 4): the
    // records of running abilities and of combat results are asked for
    // through it. Null while the feature services make none.
    AbilitySetBase* getAbilities() const { return mAbilities.get(); }

    // The collector hook's work: the local player's engine objects, then
    // every entity's pawn, in id order.
    void addReferencedObjects(std::vector<UObject*>& aObjects);
    void serializeReferences(FArchive& aArchive);
    UGameEntityManagerGCHook* getGCHook() const { return mGCHook; }
    // Makes the local player of a new manager (entities/localplayer/ gives
    // the program's). Installing it while a manager without a local player
    // lives makes that manager's at once.
    using LocalPlayerMaker = std::unique_ptr<LocalPlayerLink> (*)(GameEntityManager& aManager);
    static void setLocalPlayerMaker(LocalPlayerMaker aMaker);
    // The class of the pawns spawned for entities (the player character's
    // game pawn, set at start-up); null leaves it to the feature services.
    static void setGamePawnClass(UClass* aClass) { sGamePawnClass = aClass; }
    static UClass* getGamePawnClass() { return sGamePawnClass; }
    // The local player, made with the manager by the installed maker; null
    // without a maker and once the manager began to go.
    LocalPlayerLink* getLocalPlayer() const { return mLocalPlayer.get(); }

    // IRpcEntityManager.
    const EntityDescriptionMap& entityDescriptions() const override;
    ARVNetworkManager::IRpcConnection* rpcConnection() override;
    EntityID playerId() const override { return getPlayerId(); }
    bool findEntity(EntityID aId, ARVNetworkManager::RpcEntity& aEntity) const override;
    bool subjectEntity(const void* aSubject, ARVNetworkManager::RpcEntity& aEntity) const override;

    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    // Writes the definitions' digest into the event's connection (check
    // "!aEvent->isHandled": exactly one subscriber answers).
    void onGetProtocolDigest(Event_Net_GetProtocolDigest* aEvent, void* aSubject);
    void onLevelPostLoad(const Event_Level_PostLoad* aEvent, void* aSubject);
    void onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void* aSubject);
    void onTargetChange(const Event_Player_TargetChange* aEvent, void* aSubject);
    void onProxyPlayerCellCreated(const Event_Entity_ProxyPlayerCellCreated* aEvent, void* aSubject);
    void onAbilityElementReady(const Event_Cache_ElementReady<std::int32_t, Ability>* aEvent, void* aSubject);
    void onEffectResults(Event_NetIn_onEffectResults* aEvent, void* aSubject);

private:
    GameEntityManager();
    ~GameEntityManager() override;

    void connectEvents();
    void disconnectEvents();
    void startAbility(EntityID aSource, std::int32_t aAbilityId);
    // Through the shared set; nothing without one.
    void requestAbility(std::int32_t aAbilityId);
    void endAbility(EntityID aSource, std::int32_t aAbilityId);

    static inline UClass* sGamePawnClass = nullptr;
    UGameEntityManagerGCHook* mGCHook = nullptr;
    std::unique_ptr<EntityDescriptionMap> mEntityDescriptions;
    std::unique_ptr<GameAppearanceManager> mAppearanceManager;
    std::unique_ptr<ServerTimerQueue> mAbilityTimers;
    std::map<EntityID, std::int32_t> mRunningAbilities;
    std::unique_ptr<AbilitySetBase> mAbilities;
    std::map<std::int32_t, std::set<EntityID>> mWaitingAbilityStarts;
    std::map<EntityID, UnitSet> mEntityUnits;
    std::map<std::int32_t, EntityID> mUnitEntities;
    std::map<std::int32_t, UnitNotifier> mUnitNotifiers;
    std::unique_ptr<GameEntityManagerServices> mServices;
    std::unique_ptr<LocalPlayerLink> mLocalPlayer;
    // What was installed before the manager's services; back when it goes.
    GameEntityServices* mPreviousServices = nullptr;
    bool mEventsConnected = false;
};
