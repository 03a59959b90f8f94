/*
 * Fires the game events of a level-script sequence by number. A static initialiser fills two maps:
 * one from event kind to the ActivateEvents instance for that kind's class, the other from
 * selector to a list of output indices. ActivateSequenceEvent looks the kind up and calls the
 * function it finds, which goes through the sequence's events of that class and activates the
 * enabled ones with the selector's outputs.
 */
#include "world/EventActivationTable.h"

#include "platform/engine/UnSequence.h"
#include "world/ActionSequenceRef.h"
#include "world/SeqEvents.h"

namespace
{
    // The maps must stay defined above GFilledAtLoad: statics of one source file are initialised
    // in order, and its initialiser writes into them.
    std::map<std::int32_t, FEventActivator> GActivationTable;
    std::map<std::int32_t, std::vector<std::int32_t>> GSelectorTable;
    bool GTableFilled = false;

    template <class TEvent>
    void ActivateEvents(ActionSequenceRef& aRef, std::int32_t aKind, std::int32_t aSelector)
    {
        USequence* sequence = aRef.getSequence();
        if (sequence == nullptr)
            return;
        // A selector without an entry does not stop the event; it is activated with an empty
        // output list.
        const auto selected = GSelectorTable.find(aSelector);
        AActor* actor = aRef.getBoundActor();
        for (TEvent* event : sequence->FindSeqObjects<TEvent>())
        {
            if (!event->bEnabled)
                continue;
            event->MaxTriggerCount = 0;
            event->FiredKind = aKind;
            // A copy: an event may change the list it is given.
            std::vector<std::int32_t> outputs =
                selected != GSelectorTable.end() ? selected->second : std::vector<std::int32_t>{};
            event->CheckActivate(actor, actor, false, &outputs, false);
        }
    }

    void fillEventActivationTable()
    {
        GActivationTable.clear();
        GSelectorTable.clear();
// An entry with first kind 10 and count 3 would map kinds 10, 11 and 12 to its class; a later
// entry for the same kind replaces the earlier one.
#define SEQ_EVENT(TClass, TFirstKind, TKindCount, TIndexed) \
    for (std::int32_t kind = TFirstKind; kind < TFirstKind + TKindCount; ++kind) \
        GActivationTable[kind] = &ActivateEvents<TClass>;
#include "world/SeqEventClasses.def"
#undef SEQ_EVENT
        GSelectorTable[0] = {0};
        GSelectorTable[1] = {1};
        GSelectorTable[2] = {2};
        GSelectorTable[3] = {0};
        GSelectorTable[4] = {1};
        GTableFilled = true;
    }

    // Runs before main: the tables are data of the program, not of start-up.
    const bool GFilledAtLoad = (fillEventActivationTable(), true);
}

const std::map<std::int32_t, FEventActivator>& GetEventActivationTable()
{
    return GActivationTable;
}

const std::map<std::int32_t, std::vector<std::int32_t>>& GetOutputSelectorTable()
{
    return GSelectorTable;
}

bool EventActivationTableFilled()
{
    return GTableFilled && GFilledAtLoad;
}

void ActivateSequenceEvent(ActionSequenceRef& aRef, std::int32_t aKind, std::int32_t aSelector)
{
    const auto found = GActivationTable.find(aKind);
    if (found != GActivationTable.end())
        found->second(aRef, aKind, aSelector);
}
