/*
 * Builds, wires up and takes down the process's one entity manager. Construction sets up the
 * collector hook, the unit notifiers, the services and the event connections, then the local
 * player. Teardown is split: shutdown drops the hook, definitions and server link, and the
 * destructor then releases entities, player and services in an order that keeps each available to
 * whatever still uses it. In between, the methods here answer the server call bindings, the
 * protocol digest request and the garbage collector from the entity maps and definitions the
 * manager holds.
 */
#include "entities/GameEntityManager.h"
#include "entities/GameAccount.h"
#include "entities/GameAppearanceManager.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityFactory.h"
#include "entities/GameEntityManagerServices.h"
#include "entities/GameMob.h"
#include "entities/GamePlayer.h"
#include "entities/LocalPlayerLink.h"
#include "entities/ServerTimerQueue.h"
#include "entities/UGameEntityManagerGCHook.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/ConnectionEvents.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/UIUnitEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "net/rpc/IRpcConnection.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/server/ServerConnection.h"

namespace
{
    // Kept outside the manager because it may be installed before one exists; the constructor and
    // setLocalPlayerMaker both read it.
    GameEntityManager::LocalPlayerMaker GLocalPlayerMaker = nullptr;

    // Built on first use and shared by the constructor, which fills it, and getUnknownAssetName.
    // It outlives the manager.
    FString& UnknownAssetName()
    {
        static FString name;
        return name;
    }

    // Each event type yields a plain function with the UnitNotifier signature, so the notifier
    // table can hold bare pointers. E needs an mUnit member.
    template <class E>
    void NotifyUnit(std::int32_t aUnit)
    {
        E event;
        event.mUnit = aUnit;
        ARVEventManager::GetInstance().EmitImmediate(&event);
    }
}

GameEntityManager& GameEntityManager::GetInstance()
{
    if (EntityManager::Instance() == nullptr)
    {
        // The pointer is not kept here: the object is found again through Instance(), which the
        // constructor already relies on to see whether it is the registered manager.
        const GameEntityManager* made = new GameEntityManager;
        checkMsg(made != nullptr, "instance_");
    }
    GameEntityManager* ref = Instance();
    checkMsg(ref != nullptr, "ref");
    return *ref;
}

GameEntityManager* GameEntityManager::Instance()
{
    // Every manager is a GameEntityManager: EntityManager cannot be made alone.
    return static_cast<GameEntityManager*>(EntityManager::Instance());
}

GameEntityManager::GameEntityManager()
    : mEntityDescriptions(std::make_unique<EntityDescriptionMap>()),
      mAbilityTimers(std::make_unique<ServerTimerQueue>())
{
    if (GConfig != nullptr)
        GConfig->GetString(L"Engine.Engine", L"UnknownAssetName", UnknownAssetName(), GEngineIni);

    mGCHook = ConstructObject<UGameEntityManagerGCHook>();
    checkMsg(mGCHook != nullptr, "NULL != mGCHook");
    // Rooting keeps the collector from freeing the hook, which this class holds only by a raw
    // pointer. shutdown undoes it.
    if (mGCHook != nullptr)
        mGCHook->AddToRoot();

    mUnitNotifiers[UnitPlayer] = &NotifyUnit<Event_UI_PlayerCreated>;
    mUnitNotifiers[UnitTarget] = &NotifyUnit<Event_UI_TargetChanged>;
    mUnitNotifiers[UnitPet] = &NotifyUnit<Event_UI_PetChanged>;
    // Covers units 10 to 13, both ends included.
    for (std::int32_t unit = UnitSquad1; unit <= UnitSquadMax; ++unit)
        mUnitNotifiers[unit] = &NotifyUnit<Event_UI_SquadChanged>;

    // Must be read before Install below replaces it; the destructor puts it back.
    mPreviousServices = &GameEntityServices::Get();
    mServices = std::make_unique<GameEntityManagerServices>(*this, mPreviousServices);
    // Only the registered manager takes over the process-wide services, the call bindings and the
    // events.
    if (Instance() == this)
    {
        GameEntityServices::Install(mServices.get());
        ARVNetworkManager::IRpcEntityManager::SetInstance(this);
        connectEvents();
    }
    // Comes last, so the maker gets a manager whose services and events are already in place.
    // Without a maker the player stays null until setLocalPlayerMaker supplies one.
    if (GLocalPlayerMaker != nullptr)
        mLocalPlayer = GLocalPlayerMaker(*this);
}

void GameEntityManager::setLocalPlayerMaker(LocalPlayerMaker aMaker)
{
    GLocalPlayerMaker = aMaker;
    GameEntityManager* manager = Instance();
    // A player that already exists is kept; a new maker then only serves managers made later.
    if (manager != nullptr && manager->mLocalPlayer == nullptr && aMaker != nullptr)
        manager->mLocalPlayer = aMaker(*manager);
}

// Expects shutdown to have released the collector hook. The order of the steps matters, as
// entities, player and services use one another.
GameEntityManager::~GameEntityManager()
{
    checkMsg(mGCHook == nullptr, "NULL == mGCHook");
    disconnectEvents();
    // The ability set was made by the services, so it goes while they are still installed.
    mAbilities.reset();
    if (ARVNetworkManager::IRpcEntityManager::GetInstance() == this)
        ARVNetworkManager::IRpcEntityManager::SetInstance(nullptr);
    // Entities go while the services they ask still answer, and before the
    // local player, which their destruction releases.
    destroyAllEntities();
    mLocalPlayer.reset();
    // Restores the earlier services only if the manager's own are still the installed ones;
    // anything installed on top since then stays.
    if (&GameEntityServices::Get() == mServices.get())
        GameEntityServices::Install(mPreviousServices);
    mAppearanceManager.reset();
    mEntityDescriptions.reset();
}

void GameEntityManager::shutdown()
{
    GameEntityManager* gem = &GetInstance();
    checkMsg(gem->mGCHook != nullptr, "NULL != gem->mGCHook");
    if (gem->mGCHook != nullptr)
    {
        // Unrooted and forgotten here, because the destructor checks that the pointer is null.
        gem->mGCHook->RemoveFromRoot();
        gem->mGCHook = nullptr;
    }
    gem->disconnectEvents();
    // The bindings read the definitions through the manager; they go first.
    if (ARVNetworkManager::IRpcEntityManager::GetInstance() == gem)
        ARVNetworkManager::IRpcEntityManager::SetInstance(nullptr);
    // From here on typeIdOfName gives INVALID_ENTITY_TYPE_ID, entityDescriptions gives an empty
    // map and digest requests stay unanswered.
    gem->mEntityDescriptions.reset();
    gem->mAppearanceManager.reset();
    if (EntityServerLink* link = gem->getServerLink())
        link->disconnect(true);
    gem->disconnected();
    // The destructor repeats the event and binding steps, but the connected flag and the instance
    // comparison make them do nothing this time.
    delete gem;
}

void GameEntityManager::registerEntityClasses()
{
    GetInstance().registerEntityClasses(GameEntityFactory::GetInstance());
}

void GameEntityManager::registerEntityClasses(GameEntityFactory& aFactory) const
{
    const auto resolve = [this](std::string_view aTypeName) { return typeIdOfName(aTypeName); };
// Each row of the table expands to one registerType call, so supporting a new entity type means
// adding a row there. The definitions have to be loaded first, or every name resolves to the
// invalid id and only the first row is bound.
#define ENTITY_CLASS(TypeName, Class) aFactory.registerType<Class>(TypeName, resolve);
#include "entities/EntityClassTable.def"
}

// Goes in two steps, from name to index and from index to description, because the index in the
// map and the type id are separate numbers.
std::uint16_t GameEntityManager::typeIdOfName(std::string_view aTypeName) const
{
    std::uint16_t index = 0;
    if (mEntityDescriptions == nullptr || !mEntityDescriptions->findTypeIndex(aTypeName, index))
        return INVALID_ENTITY_TYPE_ID;
    const EntityDescription* description = mEntityDescriptions->description(index);
    return description != nullptr ? description->typeId() : INVALID_ENTITY_TYPE_ID;
}

void GameEntityManager::createAppearanceManager(AppearanceBackend& aBackend, std::int32_t aMaxRunningJobs)
{
    mAppearanceManager = std::make_unique<GameAppearanceManager>(aBackend, aMaxRunningJobs, !GIsEditor);
}

void GameEntityManager::returnToDefaultMap()
{
    // The cast below is valid only for a game engine, so the IsGameEngine test has to stay in
    // front of it.
    if (GEngine == nullptr || !GEngine->IsGameEngine() || GIsEditor)
        return;
    static_cast<UGameEngine*>(GEngine)->SetClientTravel(DefaultMapUrl, TRAVEL_Absolute);
}

const FString& GameEntityManager::getUnknownAssetName()
{
    return UnknownAssetName();
}

void GameEntityManager::setFeatureServices(GameEntityServices* aServices)
{
    // The old set goes while the services that made it still stand.
    mAbilities.reset();
    mServices->setFeatureServices(aServices);
    // Asked for only after the new services are set, so the set comes from them; it may be null.
    mAbilities = mServices->createSharedAbilitySet();
}

void GameEntityManager::connectEvents()
{
    // The flag stops a second call from connecting each handler twice. A handler added here needs
    // its counterpart in disconnectEvents, or the hub would keep calling a destroyed manager.
    if (mEventsConnected)
        return;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameEntityManager::onFrameStart);
    hub.Connect(this, &GameEntityManager::onGetProtocolDigest);
    hub.Connect(this, &GameEntityManager::onLevelPostLoad);
    hub.Connect(this, &GameEntityManager::onTimerUpdate);
    hub.Connect(this, &GameEntityManager::onTargetChange);
    hub.Connect(this, &GameEntityManager::onProxyPlayerCellCreated);
    hub.Connect(this, &GameEntityManager::onAbilityElementReady);
    hub.Connect(this, &GameEntityManager::onEffectResults);
    mEventsConnected = true;
}

void GameEntityManager::disconnectEvents()
{
    if (!mEventsConnected)
        return;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameEntityManager::onFrameStart);
    hub.Disconnect(this, &GameEntityManager::onGetProtocolDigest);
    hub.Disconnect(this, &GameEntityManager::onLevelPostLoad);
    hub.Disconnect(this, &GameEntityManager::onTimerUpdate);
    hub.Disconnect(this, &GameEntityManager::onTargetChange);
    hub.Disconnect(this, &GameEntityManager::onProxyPlayerCellCreated);
    hub.Disconnect(this, &GameEntityManager::onAbilityElementReady);
    hub.Disconnect(this, &GameEntityManager::onEffectResults);
    mEventsConnected = false;
}

void GameEntityManager::onGetProtocolDigest(Event_Net_GetProtocolDigest* aEvent, void*)
{
    checkMsg(!aEvent->mIsHandled, "!aEvent->isHandled");
    // The event is marked as handled only when a digest was really written; without a connection
    // or definitions it stays open.
    if (aEvent->mIsHandled || aEvent->mConnection == nullptr || mEntityDescriptions == nullptr)
        return;
    aEvent->mConnection->digest(mEntityDescriptions->digest());
    aEvent->mIsHandled = true;
}

void GameEntityManager::onLevelPostLoad(const Event_Level_PostLoad*, void*) {}

const EntityDescriptionMap& GameEntityManager::entityDescriptions() const
{
    // A shared empty map lets the method return a valid reference even after shutdown has dropped
    // the definitions.
    static const EntityDescriptionMap none;
    return mEntityDescriptions != nullptr ? *mEntityDescriptions : none;
}

ARVNetworkManager::IRpcConnection* GameEntityManager::rpcConnection()
{
    EntityServerLink* link = getServerLink();
    return link != nullptr ? &link->rpcConnection() : nullptr;
}

bool GameEntityManager::findEntity(EntityID aId, ARVNetworkManager::RpcEntity& aEntity) const
{
    // The local player is tried separately, since the lookup may miss it; aEntity is untouched
    // when both fail.
    const GameEntityBase* entity = getEntity(aId, true);
    if (entity == nullptr && getPlayer() != nullptr && getPlayer()->getEntityId() == aId)
        entity = getPlayer();
    if (entity == nullptr)
        return false;
    aEntity = ARVNetworkManager::RpcEntity{entity->getEntityId(), entity->getEntityTypeId()};
    return true;
}

bool GameEntityManager::subjectEntity(const void* aSubject, ARVNetworkManager::RpcEntity& aEntity) const
{
    // The subject arrives as an untyped pointer, so it is checked against the live entities before
    // anything is read through it. The cast also requires that it was passed as a GameEntityBase
    // pointer.
    if (aSubject == nullptr || !isLiveEntity(aSubject))
        return false;
    const auto* entity = static_cast<const GameEntityBase*>(aSubject);
    aEntity = ARVNetworkManager::RpcEntity{entity->getEntityId(), entity->getEntityTypeId()};
    return true;
}

void GameEntityManager::addReferencedObjects(std::vector<UObject*>& aObjects)
{
    if (mLocalPlayer != nullptr)
        mLocalPlayer->addReferencedObjects(aObjects);
    // Off-world entities are included because they can hold engine objects too; leaving them out
    // would let the collector free objects still in use.
    for (const EntityMap* map : {&getEnteredEntities(), &getOffWorldEntities()})
    {
        for (const auto& entry : *map)
            entry.second->addReferencedObjects(aObjects);
    }
}

void GameEntityManager::serializeReferences(FArchive& aArchive)
{
    // The local player's objects (its portraits among them) before the entities.
    if (mLocalPlayer != nullptr)
        mLocalPlayer->serializeReferences(aArchive);
    // Walks the same two maps as addReferencedObjects; a new container of entities has to be added
    // to both methods.
    for (const EntityMap* map : {&getEnteredEntities(), &getOffWorldEntities()})
    {
        for (const auto& entry : *map)
            entry.second->serialize(aArchive);
    }
}
