/*
 * Answers the editor's events on the shared event hub. The begin, end and sequence-test handlers
 * stay connected from connect to disconnect, while the debug handlers come with play begin and go
 * with play end, tracked by one flag. PIEConsoleCommands.def is included twice, once to tie each
 * event type to its command text and once to connect its handler, so one row there gives both.
 * Player, target and dummies are looked up afresh for each event and no pointer to them is kept
 * between events.
 */
#include "editor/pie/PIEHomelessHandlers.h"

#include "events/CommandEvents.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "input/BindableActionManager.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnWorld.h"
#include "player/AARVGameInfo.h"
#include "player/AARVGamePawn.h"
#include "ui/ExternalWindowManager.h"
#include "world/ActionSequenceRef.h"
#include "world/SequenceManager.h"

namespace
{
    constexpr const wchar_t* EditorKeyGroup = L"editor";

    // Declared without a body, so a handler instantiated for an event that has no row in the table
    // fails to compile instead of running an empty command.
    template <class E>
    struct ConsoleText;
// Each row becomes one specialisation, so listing an event twice is a redefinition error. The
// macro is undefined after the include because connectDebugHandlers gives it another meaning.
#define PIE_CONSOLE_COMMAND(Event, Text)                                                                              \
    template <>                                                                                                        \
    struct ConsoleText<Event>                                                                                          \
    {                                                                                                                  \
        static constexpr const wchar_t* Value = Text;                                                                  \
    };
#include "editor/pie/PIEConsoleCommands.def"
#undef PIE_CONSOLE_COMMAND

    // Null without an engine, without a local player, or while that player has no controller, so
    // callers must test it.
    APlayerController* LocalController()
    {
        const ULocalPlayer* local = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        return local != nullptr ? local->Actor : nullptr;
    }

    // The entity manager's player, or the being of the local player's pawn
    // (the offline pawn of play in the editor).
    GameBeing* PlayerBeing()
    {
        // A dynamic_cast of null gives null, so a missing manager, a missing player and a player
        // of another type all fall through to the pawn below.
        EntityManager* manager = EntityManager::Instance();
        if (auto* player = dynamic_cast<GameBeing*>(manager != nullptr ? manager->getPlayer() : nullptr))
            return player;
        const ULocalPlayer* local = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        const APawn* pawn = local != nullptr && local->Actor != nullptr ? local->Actor->Pawn : nullptr;
        return pawn != nullptr ? dynamic_cast<GameBeing*>(EntityManager::FindEntity(pawn->EntityID, false)) : nullptr;
    }
}

// Made on first use and kept until the process ends, so the pointer handed to the holder at
// registration stays valid.
PIEHomelessHandlers& PIEHomelessHandlers::GetInstance()
{
    static PIEHomelessHandlers handlers;
    return handlers;
}

void PIEHomelessHandlers::connect()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &PIEHomelessHandlers::onTestSequence);
    hub.Connect(this, &PIEHomelessHandlers::onBeginPIE);
    hub.Connect(this, &PIEHomelessHandlers::onEndPIE);
}

void PIEHomelessHandlers::disconnect()
{
    // Takes the debug handlers off in case play is still on; after a normal play end the flag is
    // already false and this does nothing.
    connectDebugHandlers(false);
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PIEHomelessHandlers::onEndPIE);
    hub.Disconnect(this, &PIEHomelessHandlers::onBeginPIE);
    hub.Disconnect(this, &PIEHomelessHandlers::onTestSequence);
}

void PIEHomelessHandlers::connectDebugHandlers(bool aConnect)
{
    // A second begin (or an end without a begin) must not connect twice or
    // take away what was never given.
    if (mDebugConnected == aConnect)
        return;
    mDebugConnected = aConnect;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
// Each row expands to an if/else of its own, so the rows run one after the other. Naming the
// member here is also what instantiates onConsoleCommand for the event; its body may stand further
// down in the same source file.
#define PIE_CONSOLE_COMMAND(Event, Text)                                                                              \
    if (aConnect)                                                                                                      \
        hub.Connect(this, &PIEHomelessHandlers::onConsoleCommand<Event>);                                              \
    else                                                                                                               \
        hub.Disconnect(this, &PIEHomelessHandlers::onConsoleCommand<Event>);
#include "editor/pie/PIEConsoleCommands.def"
#undef PIE_CONSOLE_COMMAND
    // The combat switch has no console text, so it is kept out of the table and connected by hand
    // under the same flag.
    if (aConnect)
        hub.Connect(this, &PIEHomelessHandlers::onToggleCombat);
    else
        hub.Disconnect(this, &PIEHomelessHandlers::onToggleCombat);
}

template <class E>
void PIEHomelessHandlers::onConsoleCommand(const E*, void*)
{
    // The local player's console in the editor is the play viewport's: its
    // command hook knows the play commands, then the engine's.
    const FString command = ConsoleText<E>::Value;
    APlayerController* controller = LocalController();
    UUnrealEdEngine* editor = GetEditorEngine();
    // Tested before either way is chosen: with no controller the command is dropped, even when a
    // play world exists.
    if (controller == nullptr)
        return;
    if (editor == nullptr || editor->PlayWorld == nullptr)
    {
        // With no play world in an editor, the controller's own console takes the command.
        controller->ConsoleCommand(command);
        return;
    }
    debugf("Cmd", "%s", appToUTF8(command).c_str());
    FEditorLogDevice log;
    editor->PlayerExec(command, log);
}

// Starts from the local player's pawn, unlike PlayerBeing, which asks the entity manager first.
void PIEHomelessHandlers::onToggleCombat(const Event_Editor_ToggleCombat*, void*)
{
    const APlayerController* controller = LocalController();
    const auto* pawn = controller != nullptr ? dynamic_cast<const AARVGamePawn*>(controller->Pawn) : nullptr;
    auto* player = pawn != nullptr ? dynamic_cast<GameBeing*>(EntityManager::FindEntity(pawn->EntityID, false)) : nullptr;
    if (player == nullptr)
        return;
    // A target id that finds no entity, or an entity that is not a GameBeing, gives null, and the
    // switch then falls on the player.
    GameBeing* being = dynamic_cast<GameBeing*>(EntityManager::FindEntity(player->getTargetId(), false));
    if (being == nullptr)
        being = player;
    // Passes the opposite of the bit as it stands now: true when StateAnimSetSelector is clear,
    // false when it is set.
    being->setStateBit8ForEditor((being->getStateField() & GameBeing::StateAnimSetSelector) == 0);
    // Comes after the state change, so the animation sets are applied to the being in its new
    // state. A being without an AARVGamePawn still keeps the changed state.
    if (auto* actor = dynamic_cast<AARVGamePawn*>(being->getPawn()))
        actor->ApplyBodySetAnimSets(being);
}

// PlayInEditorHooks::PlayMap emits this event right after asking for play, and nothing here reads
// the play world.
void PIEHomelessHandlers::onBeginPIE(const Event_Editor_BeginPIE*, void*)
{
    connectDebugHandlers(true);
    BindableActionManager::GetInstance().setGroupEnabled(EditorKeyGroup, true);
    startExternalWindows();
}

void PIEHomelessHandlers::startExternalWindows()
{
    // Shut down in the editor (the viewport client's Flash collection set-up
    // does so), the Flash windows of the played interface would draw nothing.
    ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
    if (windows.isInitialised())
        return;
    windows.initialise();
    debugf("Editor", "External-window manager started for play");
}

// Runs both for a play that ended and for one that never started, since EndPlayMap and
// PlayNotStarted both send the event. EndPlayMap sends it before it cleans up the play world, so
// the entities are cleared while that world still stands.
void PIEHomelessHandlers::onEndPIE(const Event_Editor_EndPIE*, void*)
{
    BindableActionManager::GetInstance().setGroupEnabled(EditorKeyGroup, false);
    connectDebugHandlers(false);
    if (EntityManager* manager = EntityManager::Instance())
        manager->clearEntities(true, true, true);
}

void PIEHomelessHandlers::onTestSequence(Event_Editor_TestSequence* aEvent, void*)
{
    std::wstring name;
    std::int32_t kind = 0;
    // PlayInEditorHooks::testSequence sets both properties; an event lacking either is ignored.
    if (!aEvent->getProperty("name", name) || !aEvent->getProperty("eventAction", kind))
        return;
    AActor* source = nullptr;
    AActor* target = nullptr;
    if (GameBeing* player = PlayerBeing(); player != nullptr && player->getPawn() != nullptr)
    {
        // The player is its own target at first, so a sequence can be tested with nothing
        // targeted.
        source = player->getPawn();
        target = source;
        if (const GameEntityBase* aimed = EntityManager::FindEntity(player->getTargetId(), false))
            if (aimed->getPawn() != nullptr)
                target = aimed->getPawn();
    }
    if (GWorld == nullptr)
        return;
    // The first dummy marked as source replaces the player's pawn, and the break leaves further
    // ones unused. The target is not touched here: with a source dummy but no player it is still
    // null, and the test ends below.
    for (FActorIterator it(*GWorld); it; ++it)
    {
        auto* dummy = dynamic_cast<AARVSequenceTargetDummy*>(*it);
        if (dummy == nullptr || (dummy->TestFlags & AARVSequenceTargetDummy::TestFlag_Source) == 0)
            continue;
        source = dummy;
        // When the dummy has a being and the target is a pawn, the being is given that pawn's
        // entity id to watch.
        if (auto* being = dynamic_cast<GameBeing*>(EntityManager::FindEntity(dummy->EntityID, false));
            being != nullptr && target != nullptr)
            if (const auto* aimed = dynamic_cast<APawn*>(target))
                being->setTargetWatch(aimed->EntityID);
        break;
    }
    if (source == nullptr || target == nullptr)
        return;
    const ActionSequenceHandle reference = SequenceManager::GetInstance().acquireSequence(name, source);
    if (!reference)
        return;
    // The main target goes in first with true, the extra ones follow with false. The two dummy
    // flags are tested separately, so one dummy may be both source and extra target.
    reference->addTarget(target, true);
    for (FActorIterator it(*GWorld); it; ++it)
        if (auto* dummy = dynamic_cast<AARVSequenceTargetDummy*>(*it);
            dummy != nullptr && (dummy->TestFlags & AARVSequenceTargetDummy::TestFlag_ExtraTarget) != 0)
            reference->addTarget(dummy, false);
    // Comes after the last target and before the activation; both calls get the same kind, so the
    // event runs under the key of that kind.
    reference->computeScopeKey(0, kind);
    SequenceManager::GetInstance().activateEvent(*reference.get(), kind, 0);
}
