/*
 * Turns the names of a binding into an entity description and an exposed method, then files the
 * binding in a map under the type id and exposed index. The resolving and adding functions throw
 * on failure; the Register functions catch that and log it, so one bad row does not stop the rows
 * after it. The entity manager must be plugged in before anything is bound, and an event type must
 * be registered before its incoming binding.
 */
#include "net/rpc/RpcRegistry.h"

#include "common/DRXLog.h"
#include "net/rpc/IRpcEntityManager.h"

#include <stdexcept>

namespace ARVNetworkManager
{
    namespace
    {
        // Builds the whole error text: type "A", kind Base and method "b" give "Cannot register
        // rpc A.base.b" followed by aReason, which therefore begins with a space. It never
        // returns, so callers can use what they checked without an else.
        [[noreturn]] void refuse(const std::string& aEntityTypeName, RpcKind aKind, const std::string& aMethodName,
                                 const char* aReason)
        {
            throw std::runtime_error("Cannot register rpc " + aEntityTypeName + "." + RpcKindName(aKind) + "." +
                                     aMethodName + aReason);
        }

        // Client leaves the switch and shares the final return, so a value outside the enumerators
        // also gets the client list.
        const EntityMethods& methodsOfKind(const EntityDescription& aDescription, RpcKind aKind)
        {
            switch (aKind)
            {
            case RpcKind::Base:
                return aDescription.baseMethods();
            case RpcKind::Cell:
                return aDescription.cellMethods();
            case RpcKind::Client:
                break;
            }
            return aDescription.clientMethods();
        }
    }

    RpcRegistry& RpcRegistry::GetInstance()
    {
        static RpcRegistry registry(EventTypeRegistry::GetInstance());
        return registry;
    }

    // Only a reference is kept, so the event type registry must outlive this one.
    RpcRegistry::RpcRegistry(EventTypeRegistry& aEventTypes) : mEventTypes(aEventTypes) {}

    RpcRegistry::~RpcRegistry()
    {
        // Resetting by hand fixes the order. Left to the members' own destruction, mCellHandlers
        // would go first, being declared last.
        for (auto& [key, handler] : mBaseHandlers)
            handler.reset();
        for (auto& [key, handler] : mCellHandlers)
            handler.reset();
    }

    const EntityDescription& RpcRegistry::FindEntityDescription(const std::string& aEntityTypeName, RpcKind aKind,
                                                                const std::string& aMethodName)
    {
        // With no manager, named stays null and the first refusal below fires, so entities is not
        // null after it.
        const IRpcEntityManager* entities = IRpcEntityManager::GetInstance();
        std::uint16_t nameIndex = 0xFFFF;
        const EntityDescription* named = nullptr;
        if (entities != nullptr && entities->entityDescriptions().findTypeIndex(aEntityTypeName, nameIndex))
            named = entities->entityDescriptions().description(nameIndex);
        if (named == nullptr || named->typeId() == INVALID_ENTITY_TYPE_ID)
            refuse(aEntityTypeName, aKind, aMethodName, " because the entity was not found.");

        const EntityDescriptionMap& map = entities->entityDescriptions();
        // The name only leads to a type id; the id is then mapped back to a description index. The
        // description returned is the one the map gives for that id, which need not be the one
        // found by name. Index 0xFFFF means the id has no mapping.
        const std::uint16_t index = map.descriptionIndexOfType(named->typeId());
        const EntityDescription* description = index == 0xFFFF ? nullptr : map.description(index);
        if (description == nullptr)
            refuse(aEntityTypeName, aKind, aMethodName, " because a client-server id mapping was not found.");
        return *description;
    }

    const MethodDescription& RpcRegistry::FindExposedMethod(const EntityDescription& aDescription,
                                                            const std::string& aMethodName, RpcKind aKind)
    {
        const MethodDescription* method = methodsOfKind(aDescription, aKind).find(aMethodName);
        if (method == nullptr)
            refuse(aDescription.name(), aKind, aMethodName, " because the rpc was not found.");
        // Bindings are keyed by exposed index, so a method that is not exposed is refused even
        // though its name was found.
        if (!method->isExposed())
            refuse(aDescription.name(), aKind, aMethodName, " because it is not marked as exposed.");
        return *method;
    }

    void RpcRegistry::AddOutgoingHandler(RpcKind aKind, const MethodDescription& aMethod,
                                         std::unique_ptr<EventHandlerBase> aHandler,
                                         const EntityDescription& aDescription)
    {
        // Base and cell methods have separate maps because the key holds no kind: a base and a
        // cell method of one type with the same exposed index would otherwise collide.
        HandlerMap& handlers = aKind == RpcKind::Base ? mBaseHandlers : mCellHandlers;
        const MethodKey key(aDescription.typeId(), aMethod.exposedIndex());
        // try_emplace leaves aHandler alone when the key is taken, so the
        // refused handler is deleted (unsubscribed) as the throw unwinds.
        if (!handlers.try_emplace(key, std::move(aHandler)).second)
            refuse(aDescription.name(), aKind, aMethod.name(), " because a handler was already registered for it.");
    }

    void RpcRegistry::AddIncoming(const std::string& aEntityTypeName, const std::string& aMethodName,
                                  const std::string& aEventTypeName)
    {
        const std::string rpc = "Cannot register rpc " + aEntityTypeName + ".client." + aMethodName;
        // Checked before any entity lookup, so an unregistered event is the error reported even
        // when the entity or method is unknown too.
        if (!mEventTypes.IsRegistered(aEventTypeName))
            throw std::runtime_error(rpc + " because event " + aEventTypeName + " is not registered.");
        const EntityDescription& description = FindEntityDescription(aEntityTypeName, RpcKind::Client, aMethodName);
        const MethodDescription& method = FindExposedMethod(description, aMethodName, RpcKind::Client);
        const MethodKey key(description.typeId(), method.exposedIndex());
        // An occupied key is left as it is, so the throw keeps the first binding and skips the
        // cache reset below.
        if (!mIncoming.try_emplace(key, IncomingBinding{&method, aEventTypeName}).second)
            throw std::runtime_error(rpc + " because an event was already registered for it.");
        // A binding nearer an entity's own type may now win over a resolved one.
        mResolved.clear();
    }

    void RpcRegistry::RegisterIncoming(const std::string& aEntityTypeName, const std::string& aMethodName,
                                       const std::string& aEventTypeName)
    {
        try
        {
            // The insertion comes after every lookup that can refuse the row, so a caught refusal
            // leaves no partial binding behind.
            AddIncoming(aEntityTypeName, aMethodName, aEventTypeName);
        }
        catch (const std::exception& aError)
        {
            skipped(aError);
        }
    }

    // Shared end of both Register functions; the exception's text already names the binding and
    // the reason.
    void RpcRegistry::skipped(const std::exception& aError)
    {
        DRX_LOG_DEBUG(DRX::Log::common(), aError.what());
    }
}
