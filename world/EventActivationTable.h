// The event activation table: event kind -> the game event class it fires,
// and the output selector table: selector -> the outputs that fire. Both are
// filled before main by a static initialiser and never change afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class ActionSequenceRef;

using FEventActivator = void (*)(ActionSequenceRef& aRef, std::int32_t aKind, std::int32_t aSelector);

const std::map<std::int32_t, FEventActivator>& GetEventActivationTable();
const std::map<std::int32_t, std::vector<std::int32_t>>& GetOutputSelectorTable();
// True once the static initialiser has filled both tables.
bool EventActivationTableFilled();

// Fires aKind into aRef's sequence with the outputs of aSelector; a kind the
// table does not hold fires nothing.
void ActivateSequenceEvent(ActionSequenceRef& aRef, std::int32_t aKind, std::int32_t aSelector);
