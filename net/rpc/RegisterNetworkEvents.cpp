/*
 * Expands the binding table once per purpose by redefining its two row macros. The passes at
 * namespace scope count and check the rows at compile time and produce no calls; the two inside
 * the function make the bindings, incoming rows before outgoing ones.
 */
#include "net/rpc/RegisterNetworkEvents.h"

#include "net/events/NetworkEvents.h"

#include <cstddef>
#include <type_traits>

namespace
{
    using ARVNetworkManager::RpcKind;

// Three incoming rows, for example, give 0 +1 +1 +1 = 3; rows of the other sort expand to nothing.
#define RPC_INCOMING(Entity, Method, Event) +1
#define RPC_OUTGOING(Event, Entity, Method, Kind)
    constexpr std::size_t kIncomingRows = 0
#include "net/rpc/RpcBindings.def"
        ;
#define RPC_INCOMING(Entity, Method, Event)
#define RPC_OUTGOING(Event, Entity, Method, Kind) +1
    constexpr std::size_t kOutgoingRows = 0
#include "net/rpc/RpcBindings.def"
        ;
    // Adding or removing a row needs the matching total changed here, or the build stops.
    static_assert(kIncomingRows == 135 && kOutgoingRows == 205, "the binding table lost or gained a row");

    // An outgoing row binds to a base or a cell method only.
#define RPC_INCOMING(Entity, Method, Event) static_assert(std::is_base_of_v<NetworkEvent, Event>);
#define RPC_OUTGOING(Event, Entity, Method, Kind) \
    static_assert(std::is_base_of_v<NetworkEvent, Event> && RpcKind::Kind != RpcKind::Client);
#include "net/rpc/RpcBindings.def"
}

void RegisterNetworkEvents()
{
    RegisterNetworkEvents(EventTypeRegistry::GetInstance(), ARVNetworkManager::RpcRegistry::GetInstance());
}

void RegisterNetworkEvents(EventTypeRegistry& aEventTypes, ARVNetworkManager::RpcRegistry& aRegistry)
{
    // Types first: an incoming binding is refused while its event type is
    // not registered.
    RegisterNetworkEventTypes(aEventTypes);

// The event is passed as text, so its name in the row must equal the name it was registered under.
#define RPC_INCOMING(Entity, Method, Event) aRegistry.RegisterIncoming(Entity, Method, #Event);
#define RPC_OUTGOING(Event, Entity, Method, Kind)
#include "net/rpc/RpcBindings.def"

#define RPC_INCOMING(Entity, Method, Event)
#define RPC_OUTGOING(Event, Entity, Method, Kind) aRegistry.RegisterOutgoing<Event>(Method, Entity, RpcKind::Kind);
#include "net/rpc/RpcBindings.def"
}
