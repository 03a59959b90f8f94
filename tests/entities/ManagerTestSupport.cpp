/*
 * Runs the game entity manager for tests and plays the server's part towards it. SetUp loads the
 * class table, registers the entity classes and gives the manager fresh event and RPC registries;
 * TearDown undoes this in an order that lets queued events arrive first. The helpers call the
 * manager's server-message handlers directly, with streams written here. Effects that travel as
 * events show up only after Deliver().
 */
#include "ManagerTestSupport.h"

#include "entities/BWClassMap.h"
#include "events/ARVEventManager.h"
#include "net/EntityDescriptionMap.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "platform/server/BWResource.h"

#include <cstdint>

namespace EntityTest
{
    void ManagerTest::SetUp()
    {
        WorldTest::SetUp();
        mManager = &GameEntityManager::GetInstance();
        const BWResource resources(std::string(ARV_CONTENT_DIR) + "/Res");
        ASSERT_TRUE(BWClassMap::InitEntityClassTable(resources));
        // The process's factory keeps its classes for good; the sample
        // definitions give every run the same type ids.
        static const bool registered = [] {
            GameEntityManager::registerEntityClasses();
            return true;
        }();
        (void)registered;
        mEventTypes = std::make_unique<EventTypeRegistry>();
        // The RPC registry is built on the event types, so TearDown releases it before them.
        mRegistry = std::make_unique<ARVNetworkManager::RpcRegistry>(*mEventTypes);
        RegisterNetworkEvents(*mEventTypes, *mRegistry);
        mManager->setRpcRegistry(mRegistry.get());
        // The message is evaluated only when the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(mChecks.Checks().empty()) << mChecks.Checks().front();
    }

    void ManagerTest::TearDown()
    {
        Deliver();
        // A test may have shut the manager down itself, so this asks for an existing one first.
        // The broadcast before it delivers events while the entities still exist; the one after it
        // delivers what the shutdown queued, before the registries go.
        if (GameEntityManager::Instance() != nullptr)
            GameEntityManager::shutdown();
        Deliver();
        mRegistry.reset();
        mEventTypes.reset();
        WorldTest::TearDown();
    }

    EntityTypeID ManagerTest::typeId(const std::string& aTypeName) const
    {
        return mManager->typeIdOfName(aTypeName);
    }

    ScriptedLink& ManagerTest::connect()
    {
        auto link = std::make_unique<ScriptedLink>();
        // Taken before the move: ownership passes to the manager but the object stays where it is,
        // so the reference is good for as long as the manager keeps the link.
        ScriptedLink& scripted = *link;
        mManager->connected(std::move(link));
        return scripted;
    }

    GameEntityBase* ManagerTest::enterAndCreate(EntityID aId, const std::string& aTypeName)
    {
        // The entity is announced before it is created, as the server does. The caller gets
        // whatever the manager then holds under the id and should check it for null.
        mManager->onEntityEnter(aId, 1, 0);
        create(aId, aTypeName);
        return mManager->getEntity(aId);
    }

    void ManagerTest::create(EntityID aId, const std::string& aTypeName)
    {
        // An empty stream: the creation message carries no property values.
        MemoryOStream data;
        mManager->onEntityCreate(aId, typeId(aTypeName), 1, 0, data);
    }

    void ManagerTest::createBasePlayer(EntityID aId, const std::string& aTypeName)
    {
        MemoryOStream data;
        mManager->onBasePlayerCreate(aId, typeId(aTypeName), data);
    }

    void ManagerTest::createCellPlayer(EntityID aId)
    {
        MemoryOStream data;
        mManager->onCellPlayerCreate(aId, 1, 0, Position3D{1.0f, 2.0f, 3.0f}, 0.0f, 0.0f, 0.0f, data);
    }

    void ManagerTest::callMethod(EntityID aId, const std::string& aTypeName, const std::string& aMethod,
                                 const DataType::PropertyTree& aArguments)
    {
        const EntityDescriptionMap& definitions = mManager->entityDescriptions();
        std::uint16_t index = 0;
        // A failed assertion leaves only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(definitions.findTypeIndex(aTypeName, index)) << aTypeName;
        const MethodDescription* method = definitions.description(index)->clientMethods().find(aMethod);
        ASSERT_NE(method, nullptr) << aMethod;
        MemoryOStream stream;
        // A method with a sub-index sends it as a single byte ahead of its arguments; a negative
        // sub-index means that no such byte is written.
        if (method->subIndex() >= 0)
            stream << static_cast<std::uint8_t>(method->subIndex());
        // Arguments are written in the order of the definition and looked up by name, so the order
        // in which a test set them does not matter.
        for (std::size_t i = 0; i < method->argumentNames().size(); ++i)
            method->argumentTypes()[i]->writeProperty(stream, aArguments, method->argumentNames()[i]);
        mManager->onEntityMethod(aId, method->messageId(), stream);
    }

    void ManagerTest::Deliver()
    {
        ARVEventManager::GetInstance().BroadCastEvents();
    }
}
