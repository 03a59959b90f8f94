// Server call bindings: how network events become server calls and server
// calls become network events.
//
// The one RpcRegistry holds two kinds of binding, made once at start-up by
// RegisterNetworkEvents from the rows of RpcBindings.def and resolved then
// against the entity definitions that the entity manager loaded:
// - incoming: (entity type id, exposed index of a client method) to the name
//   of an Event_NetIn_* type. DispatchIncoming turns each server call into
//   that event, with the entity's id as its subject, the arguments as
//   properties under their declared names, queued on the hub.
// - outgoing: an Event_NetOut_* type to a base or cell method of an entity
//   type, through an EventHandler<E> that the registry owns and that stands
//   subscribed on the hub. SendOutgoing writes each delivered event as the
//   method's call: to the player's base, or to the target entity's cell.
//
// A binding that does not resolve is skipped (logged at debug level only: a
// server whose definitions lack a method just leaves that event unbound).
// At run time no name is resolved: the sender walks 16-bit type ids, the
// receiver does one map lookup per type on the way to the root the first
// time a (type, method) pair finds a binding, and one cache lookup after
// that. The cache holds only pairs that found a binding (so its size is
// bounded by the definitions, whatever the wire sends), is emptied by every
// new incoming binding, and is kept for one set of entity definitions.
//
// Errors during a call (a base call aimed at another entity, a call from an
// entity type without a description) are logged with the call's name and
// the call is dropped; they never reach the hub or the server-message drain.
//
// Game thread only, no lock. The instance is built by the first GetInstance
// and destroyed at process exit, deleting (and so unsubscribing) its handlers.
#pragma once

#include "events/EventTypeRegistry.h"
#include "net/rpc/EventHandler.h"
#include "net/rpc/RpcKind.h"
#include "platform/server/BinaryIStream.h"
#include "platform/server/ServerMessageHandler.h"

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

class EntityDescriptionMap;

namespace ARVNetworkManager
{
    class RpcRegistry
    {
    public:
        // (entity type id, exposed index in the method list of the binding's kind).
        using MethodKey = std::pair<std::int32_t, std::int32_t>;

        struct IncomingBinding
        {
            const MethodDescription* mMethod; // borrowed from the entity definitions
            std::string mEventTypeName;       // "Event_NetIn_CharacterList"
            // The event's creator, found by name at the first call that
            // finds it registered, then kept (a registered name keeps its
            // creator): no lookup by name per call.
            mutable EventTypeRegistry::Creator mCreator = nullptr;
        };

        using IncomingMap = std::map<MethodKey, IncomingBinding>;
        using HandlerMap = std::map<MethodKey, std::unique_ptr<EventHandlerBase>>;

        // The process's registry, over EventTypeRegistry::GetInstance.
        static RpcRegistry& GetInstance();

        // A registry of its own (tests); incoming events are created from aEventTypes.
        explicit RpcRegistry(EventTypeRegistry& aEventTypes);
        // Deletes the base handlers, then the cell handlers, each in key order.
        ~RpcRegistry();
        RpcRegistry(const RpcRegistry&) = delete;
        RpcRegistry& operator=(const RpcRegistry&) = delete;

        // --- Resolution; each throws std::runtime_error "Cannot register rpc ..." ---
        // The description of the entity type aEntityTypeName; aKind and
        // aMethodName only go into the error text.
        static const EntityDescription& FindEntityDescription(const std::string& aEntityTypeName, RpcKind aKind,
                                                              const std::string& aMethodName);
        // The exposed method aMethodName of aDescription's list of aKind.
        static const MethodDescription& FindExposedMethod(const EntityDescription& aDescription,
                                                          const std::string& aMethodName, RpcKind aKind);
        // Files aHandler under (type id, exposed index) in the base map for
        // Base, else the cell map. On a key already there it throws, and
        // aHandler is deleted (unsubscribed); the first handler stays.
        void AddOutgoingHandler(RpcKind aKind, const MethodDescription& aMethod,
                                std::unique_ptr<EventHandlerBase> aHandler, const EntityDescription& aDescription);
        // Binds the client method to the event type; throws when the event
        // type is not registered, the names do not resolve, or the method is
        // bound already (the first binding stays).
        void AddIncoming(const std::string& aEntityTypeName, const std::string& aMethodName,
                         const std::string& aEventTypeName);

        // --- Registration; a failure skips the binding and nothing is kept ---
        template <class E>
        void RegisterOutgoing(const std::string& aMethodName, const std::string& aEntityTypeName, RpcKind aKind);
        void RegisterIncoming(const std::string& aEntityTypeName, const std::string& aMethodName,
                              const std::string& aEventTypeName);

        // --- Calls ---
        // A server call of the client method aMessageId (its sub-index byte,
        // when it has one, first in aStream) on the entity aEntityId of type
        // aEntityType: queues the bound event, owned by the hub. Unbound
        // methods are dropped silently; errors are logged. Bytes left after
        // the declared arguments stay unread.
        void DispatchIncoming(EntityID aEntityId, EntityTypeID aEntityType, std::int32_t aMessageId,
                              BinaryIStream& aStream) const;
        // Writes aEvent as the call of aMethod (of aDescription's type) to
        // aSubject, a client entity object, or to the local player when null.
        // Drops the call silently without an online connection, without a
        // target, or when the target's type chain does not contain
        // aDescription's type. Throws RpcError for a base call aimed at an
        // entity other than the local player, before anything is written.
        static void SendOutgoing(const void* aSubject, const EntityDescription& aDescription,
                                 const MethodDescription& aMethod, const DRX::GenericEvent& aEvent);

        const IncomingMap& incoming() const { return mIncoming; }
        const HandlerMap& baseHandlers() const { return mBaseHandlers; }
        const HandlerMap& cellHandlers() const { return mCellHandlers; }

    private:
        static void skipped(const std::exception& aError);
        void dispatch(EntityID aEntityId, EntityTypeID aEntityType, std::int32_t aMessageId,
                      BinaryIStream& aStream) const;
        // The binding of exposed client method aIndex for the type at
        // aOwnIndex of aMap (aOwn): the first from that type towards the
        // root; null when none.
        const IncomingBinding* findIncoming(const EntityDescriptionMap& aMap, std::uint16_t aOwnIndex,
                                            const EntityDescription& aOwn, std::int32_t aIndex) const;

        EventTypeRegistry& mEventTypes;
        IncomingMap mIncoming;
        // Resolved incoming bindings by (description index << 32 | exposed
        // index), valid for the definitions mResolvedFor; the values point
        // into mIncoming, whose nodes never move.
        mutable std::unordered_map<std::uint64_t, const IncomingBinding*> mResolved;
        mutable const EntityDescriptionMap* mResolvedFor = nullptr;
        HandlerMap mBaseHandlers;
        HandlerMap mCellHandlers;
    };

    template <class E>
    void RpcRegistry::RegisterOutgoing(const std::string& aMethodName, const std::string& aEntityTypeName,
                                       RpcKind aKind)
    {
        try
        {
            // Names resolve before the handler exists, so an unresolved
            // binding never subscribes anything.
            const EntityDescription& description = FindEntityDescription(aEntityTypeName, aKind, aMethodName);
            const MethodDescription& method = FindExposedMethod(description, aMethodName, aKind);
            AddOutgoingHandler(aKind, method, std::make_unique<EventHandler<E>>(description, method), description);
        }
        catch (const std::exception& aError)
        {
            skipped(aError);
        }
    }
}
