// RegisterNetworkEvents: the start-up registration of the whole server call
// vocabulary. Registers the network event types that are creatable by name
// (RegisterNetworkEventTypes), then makes every incoming and every outgoing
// binding of RpcBindings.def, in row order, against the entity definitions
// the entity manager has loaded; a binding that does not resolve is skipped.
// Once, on the game thread, after the entity definitions are loaded and
// before the first frame.
#pragma once

#include "events/EventTypeRegistry.h"
#include "net/rpc/RpcRegistry.h"

// Into the process's registries.
void RegisterNetworkEvents();
// Into the given ones (tests).
void RegisterNetworkEvents(EventTypeRegistry& aEventTypes, ARVNetworkManager::RpcRegistry& aRegistry);
