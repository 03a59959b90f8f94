/*
 * Turns points reached in an animation into game events or script calls. Each notify starts from
 * the sequence node that is playing, finds the actor owning its mesh component, and does nothing
 * if that actor is missing or unsuitable. The event notify builds an event by its type name, the
 * script notify calls a function by name on the owner, and the jump notify signals the player
 * controller at once.
 */
#include "player/ARVAnimNotify.h"

#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/EventTypeRegistry.h"
#include "events/GameEntitySubject.h"
#include "player/AARVController_Player.h"
#include "player/AARVGamePawn.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnNatives.h"

namespace
{
    AActor* OwnerOf(const UAnimNodeSequence* aNode)
    {
        return aNode != nullptr && aNode->SkelComponent != nullptr ? aNode->SkelComponent->Owner : nullptr;
    }
}

void UARVAnimNotify_Event::Notify(UAnimNodeSequence* aNode)
{
    AARVGamePawn* pawn = AARVGamePawn::Cast(OwnerOf(aNode));
    if (pawn == nullptr)
        return;
    // The name must be one the registry can create; otherwise the check reports it, and the return
    // below keeps the null from being used.
    DRX::SubjectEvent<void>* event = EventTypeRegistry::GetInstance().Create(appToUTF8(EventName));
    checkMsg(event != nullptr, "NULL != event.get()");
    if (event == nullptr)
        return;
    event->mSubject = GameEntitySubject::FromEntityId(pawn->EntityID);
    event->setProperty("SequenceName", appToUTF8(aNode->AnimSeqName.ToString()));
    // The flag bits go out as the integers 0 or 1; Flags 3 sets both this property and
    // HaltAnimTree to 1.
    event->setProperty("CancelOnMovement", static_cast<std::int32_t>((Flags & CancelOnMovement) != 0 ? 1 : 0));
    event->setProperty("PlaybackType", PlaybackType);
    event->setProperty("HaltAnimTree", static_cast<std::int32_t>((Flags & HaltAnimTree) != 0 ? 1 : 0));
    event->emit(ARVEventManager::GetInstance(), true);
}

void UARVAnimNotify_Script::Notify(UAnimNodeSequence* aNode)
{
    AActor* owner = OwnerOf(aNode);
    // A level that has not begun play has no world to run script in.
    if (owner == nullptr || NotifyFunction.IsNone() || owner->GetWorld() == nullptr)
        return;
    FScriptNotifyParams params;
    params.ParamA = ScriptParamA;
    // The name falls back from the notify's own parameter to the node's name, then to a fixed
    // text, so the function gets a name that is not none.
    params.Name = !ScriptParamName.IsNone() ? ScriptParamName
                  : !aNode->GetFName().IsNone() ? aNode->GetFName()
                                                : FName(L"<uninitialized>");
    params.ParamB = ScriptParamB;
    // The bits run opposite to the parameter order: Flags 2 sets only bParamD, Flags 1 only
    // bParamE.
    params.bParamD = (Flags & ParamD) != 0;
    params.bParamE = (Flags & ParamE) != 0;
    FNativeFrame frame({params.ParamA, params.Name, params.ParamB, params.bParamD, params.bParamE});
    appCallNative(*owner, NotifyFunction.ToString(), frame);
}

void UARVAnimNotify_JumpEvent::Notify(UAnimNodeSequence* aNode)
{
    AARVGamePawn* pawn = AARVGamePawn::Cast(OwnerOf(aNode));
    if (pawn == nullptr || pawn->Controller == nullptr || !pawn->Controller->IsA(AARVController_Player::StaticClass()))
        return;
    // The event lives on the stack, so it is emitted immediately, not queued.
    const Event_Player_Jump jump;
    ARVEventManager::GetInstance().EmitImmediate(&jump, static_cast<AARVController_Player*>(pawn->Controller));
}
