// What the session sees of the appearance's last step: the Training Drone's
// guard with a stun pistol in its right hand (its weapon stance and the
// stance the body's tree shows), and the drone's wave, which the camp's
// level script plays through the drone's tree controller.
#include "tools/autoplay/ScriptedPlayer.h"

#include "entities/GameEntity.h"
#include "entities/GameEntityManager.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnLog.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimController.h"

namespace
{
    // The local server's Training Drone and its guard, the Sentry Drone.
    constexpr EntityID DroneId = 2001;
    constexpr EntityID GuardId = 2002;

    AARVGamePawn* PawnOf(EntityID aId)
    {
        const GameEntity* entity = GameEntityManager::GetInstance().findGameEntity(aId);
        return entity != nullptr ? AARVGamePawn::Cast(entity->getPawn()) : nullptr;
    }

    template <class T>
    T* TreeNode(const AARVGamePawn& aPawn, const wchar_t* aName)
    {
        UAnimNode* tree = aPawn.Mesh != nullptr ? aPawn.Mesh->Animations : nullptr;
        UAnimNode* node = tree != nullptr ? tree->FindAnimNode(FName(aName)) : nullptr;
        return node != nullptr && node->IsA(T::StaticClass()) ? static_cast<T*>(node) : nullptr;
    }
}

void ScriptedPlayer::watchTheArmedGuard()
{
    if (mSawArmedGuard)
        return;
    const AARVGamePawn* guard = PawnOf(GuardId);
    if (guard == nullptr || guard->Mesh == nullptr || guard->AttachedMeshRecords.empty())
        return;
    const USkeletalMeshComponent* pistol = guard->Mesh->FindAttachedSkeletalMesh(FName(L"Hand_R"));
    const auto* stance = TreeNode<UAnimNodeBlendList>(*guard, L"Armed");
    if (pistol == nullptr || pistol->SkeletalMesh == nullptr || stance == nullptr || stance->ActiveChildIndex != 1)
        return;
    mSawArmedGuard = true;
    debugf("Autoplay", "The Sentry Drone holds %s in its right hand; weapon stance %d, its body holds it out",
           appToUTF8(pistol->SkeletalMesh->SourcePath).c_str(), static_cast<int>(guard->WeaponStanceSelector));
    screenshot("Armed", "the camp with the armed guard");
}

void ScriptedPlayer::watchTheWave()
{
    if (mSawWave)
        return;
    const AARVGamePawn* drone = PawnOf(DroneId);
    const auto* controller = drone != nullptr ? TreeNode<UARVAnimController>(*drone, L"Controller") : nullptr;
    if (controller == nullptr || !controller->bPlayingNamed || controller->Children.size() < 2 ||
        controller->Children[1].Anim == nullptr || !controller->Children[1].Anim->IsA(UAnimNodeSequence::StaticClass()))
        return;
    const auto* primary = static_cast<const UAnimNodeSequence*>(controller->Children[1].Anim);
    if (!primary->bPlaying || !(primary->AnimSeqName == FName(L"wave")))
        return;
    mSawWave = true;
    debugf("Autoplay", "The Training Drone's controller plays wave");
    screenshot("Wave", "the Training Drone waving");
}
