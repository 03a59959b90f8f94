#include "editor/pie/PIEHomelessHandlers.h"

#include "commands/events/CommandEvents.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "input/BindableActionManager.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnWorld.h"
#include "player/AARVGameInfo.h"
#include "world/ActionSequenceRef.h"
#include "world/SequenceManager.h"

namespace
{
    constexpr const wchar_t* EditorKeyGroup = L"editor";

    // The entity manager's player, or the being of the local player's pawn
    // (the offline pawn of play in the editor).
    GameBeing* PlayerBeing()
    {
        EntityManager* manager = EntityManager::Instance();
        if (auto* player = dynamic_cast<GameBeing*>(manager != nullptr ? manager->getPlayer() : nullptr))
            return player;
        const ULocalPlayer* local = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        const APawn* pawn = local != nullptr && local->Actor != nullptr ? local->Actor->Pawn : nullptr;
        return pawn != nullptr ? dynamic_cast<GameBeing*>(EntityManager::FindEntity(pawn->EntityID, false)) : nullptr;
    }
}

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
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PIEHomelessHandlers::onEndPIE);
    hub.Disconnect(this, &PIEHomelessHandlers::onBeginPIE);
    hub.Disconnect(this, &PIEHomelessHandlers::onTestSequence);
}

void PIEHomelessHandlers::onBeginPIE(const Event_Editor_BeginPIE*, void*)
{
    BindableActionManager::GetInstance().setGroupEnabled(EditorKeyGroup, true);
}

void PIEHomelessHandlers::onEndPIE(const Event_Editor_EndPIE*, void*)
{
    BindableActionManager::GetInstance().setGroupEnabled(EditorKeyGroup, false);
    if (EntityManager* manager = EntityManager::Instance())
        manager->clearEntities(true, true, true);
}

void PIEHomelessHandlers::onTestSequence(Event_Editor_TestSequence* aEvent, void*)
{
    std::wstring name;
    std::int32_t kind = 0;
    if (!aEvent->getProperty("name", name) || !aEvent->getProperty("eventAction", kind))
        return;
    AActor* source = nullptr;
    AActor* target = nullptr;
    if (GameBeing* player = PlayerBeing(); player != nullptr && player->getPawn() != nullptr)
    {
        source = player->getPawn();
        target = source;
        if (const GameEntityBase* aimed = EntityManager::FindEntity(player->getTargetId(), false))
            if (aimed->getPawn() != nullptr)
                target = aimed->getPawn();
    }
    if (GWorld == nullptr)
        return;
    for (FActorIterator it(*GWorld); it; ++it)
    {
        auto* dummy = dynamic_cast<AARVSequenceTargetDummy*>(*it);
        if (dummy == nullptr || (dummy->TestFlags & AARVSequenceTargetDummy::TestFlag_Source) == 0)
            continue;
        source = dummy;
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
    reference->addTarget(target, true);
    for (FActorIterator it(*GWorld); it; ++it)
        if (auto* dummy = dynamic_cast<AARVSequenceTargetDummy*>(*it);
            dummy != nullptr && (dummy->TestFlags & AARVSequenceTargetDummy::TestFlag_ExtraTarget) != 0)
            reference->addTarget(dummy, false);
    reference->computeScopeKey(0, kind);
    SequenceManager::GetInstance().activateEvent(*reference.get(), kind, 0);
}
