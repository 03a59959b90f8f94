/*
 * Carries out the slash commands that touch the running world. Each command looks up its target
 * afresh, whether player proxy, world or window manager, and does nothing when that target is
 * absent, so no pointer into the world is kept between calls. The movement command splits in two:
 * one step finds the local pawn, the other changes whatever pawn it is given and can be used on
 * its own.
 */
#include "launch/CommandWorldActions.h"

#include "common/DRXString.h"
#include "entities/GameEntityBase.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "gameplay/DialogController.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"
#include "ui/ExternalWindowManager.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverSpace.h"

namespace
{
    // The two movement flags the modes switch: ghost mode sets the first,
    // fly mode both.
    constexpr std::uint32_t FirstMovementFlag = PAWN_IgnoreServerMovePending;
    constexpr std::uint32_t SecondMovementFlag = PAWN_ServerMovePending;

    APawn* PlayerPawn()
    {
        // Null at any step, whether no proxy, no entity or no pawn, comes back as null, which
        // setMovementMode reports as false.
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        GameEntityBase* entity = proxy != nullptr ? proxy->getEntity() : nullptr;
        return entity != nullptr ? entity->getPawn() : nullptr;
    }

    void SetCollision(APawn& aPawn, bool aActors, bool aWorld)
    {
        aPawn.bCollideActors = aActors;
        aPawn.bCollideWorld = aWorld;
    }

    void SetMovementFlag(APawn& aPawn, std::uint32_t aFlag, bool aOn)
    {
        aPawn.PawnFlags = aOn ? (aPawn.PawnFlags | aFlag) : (aPawn.PawnFlags & ~aFlag);
    }

    void EnterState(APawn& aPawn, const wchar_t* aState)
    {
        // Without a controller the state change is skipped, yet the pawn's flags and physics have
        // still been changed by the caller.
        if (aPawn.Controller != nullptr)
            aPawn.Controller->GotoState(FName(aState));
    }
}

void CommandWorldActions::Install()
{
    // Only the address is handed over, so the object is static and stays valid after Install
    // returns.
    static CommandWorldActions actions;
    ARVGameCommands::setWorldActions(&actions);
}

bool CommandWorldActions::setMovementMode(bool aFly, bool aOn)
{
    APawn* pawn = PlayerPawn();
    if (pawn == nullptr)
        return false;
    applyMovementMode(*pawn, aFly, aOn);
    return true;
}

void CommandWorldActions::applyMovementMode(APawn& aPawn, bool aFly, bool aOn)
{
    APawn* pawn = &aPawn;
    if (!aFly)
    {
        // Ghost mode drops both kinds of collision when switched on and restores both when
        // switched off, whatever they were before.
        SetCollision(*pawn, !aOn, !aOn);
        SetMovementFlag(*pawn, FirstMovementFlag, aOn);
        SetMovementFlag(*pawn, SecondMovementFlag, !aOn);
    }
    else
    {
        SetMovementFlag(*pawn, FirstMovementFlag, aOn);
        SetMovementFlag(*pawn, SecondMovementFlag, aOn);
    }
    pawn->Physics = aOn ? PHYS_Flying : PHYS_Falling;
    // The floor normal is reset to straight up, so no slope from the last walking surface carries
    // over into the new physics mode.
    pawn->Floor = FVector(0.0f, 0.0f, 1.0f);
    EnterState(*pawn, aOn ? L"PlayerFlying" : L"PlayerWalking");
    if (aFly)
    {
        // Flying still meets walls; landing meets beings again too.
        if (!aOn)
            SetCollision(*pawn, true, true);
        // Switching fly mode on forces world collision back, which matters when ghost mode was on
        // before. bCollideActors is left as it was in that case, so going from ghost to fly still
        // passes through beings until fly mode is switched off.
        pawn->bCollideWorld = true;
    }
}

std::vector<std::int32_t> CommandWorldActions::regenerateCoverLinks(float aNormalLimit, std::int32_t aMaxLinks,
                                                                    float aMaxDistance)
{
    std::vector<std::int32_t> rebuilt;
    if (GWorld == nullptr)
        return rebuilt;
    CoverSpace& space = CoverSpace::GetInstance().getSpace();
    CoverSpaceParams params;
    params.normalLimit = aNormalLimit;
    params.maxLinks = aMaxLinks;
    params.maxDistance = aMaxDistance;
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
    {
        // A streaming entry can exist while its level is not loaded; such entries have no chunk to
        // rebuild. Only levels in the streaming list are visited.
        if (streaming == nullptr || streaming->LoadedLevel == nullptr)
            continue;
        const std::int32_t chunk = streaming->LoadedLevel->GetIndex();
        // The result lists only the chunks for which the cover space reported success. With chunks
        // 3, 5 and 8 loaded and 5 refused, the caller gets 3 and 8.
        if (space.regenerateLinks(chunk, params))
            rebuilt.push_back(chunk);
    }
    return rebuilt;
}

void CommandWorldActions::showCover(bool aOn)
{
    if (GWorld == nullptr)
        return;
    for (FActorIterator it(*GWorld); it; ++it)
    {
        AActor* actor = *it;
        const bool node = actor->IsA(AARVSpecCoverNode::StaticClass());
        // Two kinds of actor pass: cover nodes not pending kill, and static mesh actors, which may
        // carry cover components.
        if (!(node && !actor->IsPendingKill()) && !actor->IsA(AStaticMeshActor::StaticClass()))
            continue;
        // A static mesh actor keeps its own visibility; only its cover components are switched
        // below. Hiding the actor here would make level geometry vanish with the cover display.
        if (node)
            actor->bHidden = !aOn;
        for (UActorComponent* component : actor->Components)
            if (component != nullptr && component->IsA(UARVCoverNodeComponent::StaticClass()))
                static_cast<UARVCoverNodeComponent*>(component)->SetHidden(!aOn);
    }
}

void CommandWorldActions::debugFlash(const std::wstring& aWindow, const std::wstring& aMovie)
{
    ARVExternalWindowManager& manager = ARVExternalWindowManager::GetInstance();
    // The cast gives null both for an unknown window and for a module of another kind, so either
    // case goes on to registration.
    auto* module = dynamic_cast<FlashExternalWindowModule*>(manager.findModule(aWindow));
    if (module == nullptr)
    {
        // Entered in the manager, which owns it, so a later command finds it.
        const int id = manager.getExternalWindowIDForName(aWindow);
        manager.registerModule(id, std::make_unique<FlashExternalWindowModule>(id, aWindow));
        module = dynamic_cast<FlashExternalWindowModule*>(manager.findModuleById(id));
        if (module == nullptr)
            return;
    }
    if (!aMovie.empty())
        module->loadMovie(DRX::narrow(aMovie));
    else
        module->unloadMovie();
}

void CommandWorldActions::showDialog(std::int32_t aDialogId)
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    if (proxy == nullptr)
        return;
    DialogController* dialogs = proxy->getFeatures().getDialogController();
    if (dialogs == nullptr)
        return;
    const GameEntityBase* entity = proxy->getEntity();
    // An entity id of 0 stands in when the proxy has no entity, so the dialog is still requested.
    dialogs->showDialog(entity != nullptr ? entity->getEntityId() : 0, aDialogId);
}
