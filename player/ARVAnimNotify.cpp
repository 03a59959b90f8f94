#include "player/ARVAnimNotify.h"

#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/EventTypeRegistry.h"
#include "events/GameEntitySubject.h"
#include "player/AARVController_Player.h"
#include "player/AARVGamePawn.h"
#include "platform/engine/UnActorComponent.h"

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
    DRX::SubjectEvent<void>* event = EventTypeRegistry::GetInstance().Create(appToUTF8(EventName));
    checkMsg(event != nullptr, "NULL != event.get()");
    if (event == nullptr)
        return;
    event->mSubject = GameEntitySubject::FromEntityId(pawn->EntityID);
    event->setProperty("SequenceName", appToUTF8(aNode->AnimSeqName.ToString()));
    event->setProperty("CancelOnMovement", static_cast<std::int32_t>((Flags & CancelOnMovement) != 0 ? 1 : 0));
    event->setProperty("PlaybackType", PlaybackType);
    event->setProperty("HaltAnimTree", static_cast<std::int32_t>((Flags & HaltAnimTree) != 0 ? 1 : 0));
    event->emit(ARVEventManager::GetInstance(), true);
}

std::map<std::wstring, UARVAnimNotify_Script::FFunction>& UARVAnimNotify_Script::Functions()
{
    static std::map<std::wstring, FFunction> functions;
    return functions;
}

void UARVAnimNotify_Script::RegisterFunction(const FName& aName, FFunction aFunction)
{
    Functions()[aName.GetKey()] = std::move(aFunction);
}

void UARVAnimNotify_Script::UnregisterFunction(const FName& aName)
{
    Functions().erase(aName.GetKey());
}

void UARVAnimNotify_Script::Notify(UAnimNodeSequence* aNode)
{
    AActor* owner = OwnerOf(aNode);
    // A level that has not begun play has no world to run script in.
    if (owner == nullptr || NotifyFunction.IsNone() || owner->GetWorld() == nullptr)
        return;
    const auto found = Functions().find(NotifyFunction.GetKey());
    if (found == Functions().end())
        return;
    FScriptNotifyParams params;
    params.ParamA = ScriptParamA;
    params.Name = !ScriptParamName.IsNone() ? ScriptParamName
                  : !aNode->GetFName().IsNone() ? aNode->GetFName()
                                                : FName(L"<uninitialized>");
    params.ParamB = ScriptParamB;
    params.bParamD = (Flags & ParamD) != 0;
    params.bParamE = (Flags & ParamE) != 0;
    // Copied: the function may register or unregister others.
    const FFunction function = found->second;
    function(*owner, params);
}

void UARVAnimNotify_JumpEvent::Notify(UAnimNodeSequence* aNode)
{
    AARVGamePawn* pawn = AARVGamePawn::Cast(OwnerOf(aNode));
    if (pawn == nullptr || pawn->Controller == nullptr || !pawn->Controller->IsA(AARVController_Player::StaticClass()))
        return;
    const Event_Player_Jump jump;
    ARVEventManager::GetInstance().EmitImmediate(&jump, static_cast<AARVController_Player*>(pawn->Controller));
}
