#include "player/AARVGamePawn.h"

#include "player/AARVCamera_Player.h"
#include "player/AARVController_Player.h"
#include "player/ARVAnimController.h"
#include "player/ARVAnim_SequenceListPlayer.h"
#include "player/ARVAnim_TurnInPlace.h"
#include "player/appearance/BodySet.h"
#include "player/UARVFloatingInfoComponent.h"
#include "platform/engine/UnAssetLoader.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorldInfo.h"

#include "entities/GameBeing.h"
#include "entities/GameEntityServices.h"
#include "net/UBWNetDriver.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimTreeFile.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/ServerConnection.h"

#include <cmath>
#include <utility>

namespace
{
    FVector CutTo(const FVector& aVector, float aLength)
    {
        return aVector.SizeSquared() > aLength * aLength ? aVector.SafeNormal() * aLength : aVector;
    }
}

AARVGamePawn* AARVGamePawn::Cast(UObject* aObject)
{
    return aObject != nullptr && aObject->IsA(StaticClass()) ? static_cast<AARVGamePawn*>(aObject) : nullptr;
}

AARVController_Player* AARVGamePawn::PlayerController() const
{
    return Controller != nullptr && Controller->IsA(AARVController_Player::StaticClass())
               ? static_cast<AARVController_Player*>(Controller)
               : nullptr;
}

bool AARVGamePawn::CalcCamera(float aDeltaTime, FVector& aLocation, FRotator& aRotation, float& aFieldOfView)
{
    AARVController_Player* controller = PlayerController();
    AARVCamera_Player* camera = controller != nullptr ? controller->GetPlayerCamera() : nullptr;
    return camera != nullptr && camera->CalcView(aDeltaTime, aLocation, aRotation, aFieldOfView);
}

void AARVGamePawn::GetViewRotation(FRotator& aRotation) const
{
    const AARVController_Player* controller = PlayerController();
    if (controller != nullptr && controller->bMouseLook)
    {
        if (const AARVCamera_Player* camera = controller->GetPlayerCamera())
            aRotation = HasBase() ? camera->CameraRotation : Rotation;
        return;
    }
    Super::GetViewRotation(aRotation);
}

float AARVGamePawn::ServerStepFactor(float aDeltaTime)
{
    UNetDriver* driver = GWorld != nullptr ? GWorld->NetDriver : nullptr;
    if (driver == nullptr || !driver->IsA(UBWNetDriver::StaticClass()))
        return 0.0f;
    const ServerConnection* connection = static_cast<UBWNetDriver*>(driver)->GetServerConnection();
    if (connection == nullptr)
        return aDeltaTime;
    const double interval = connection->lastTickInterval();
    return interval > 0.0 ? static_cast<float>(aDeltaTime / interval) : 1.0f;
}

void AARVGamePawn::CalcVelocity(FVector& aAccelDir, float aDeltaTime, float aMaxSpeed, float, bool, bool aBrake,
                                bool aBuoyancy)
{
    if (bHoldVelocity)
    {
        Velocity = SavedVelocity;
        return;
    }
    // The engine's physics integrates the vertical velocity (jumps, falls).
    const float vertical = Velocity.Z;
    Velocity.Z = 0.0f;
    StepVelocity(aAccelDir, ServerStepFactor(aDeltaTime), aMaxSpeed, aBrake, aBuoyancy);
    Velocity.Z += vertical;
    SavedVelocity = Velocity;
}

void AARVGamePawn::StepVelocity(FVector& aAccelDir, float aFactor, float aMaxSpeed, bool aBrake, bool aBuoyancy)
{
    if (bHoldVelocity)
    {
        Velocity = SavedVelocity;
        return;
    }
    const bool rootMotion = Mesh != nullptr && Mesh->RootMotionMode == RMM_Velocity && Mesh->PreviousRMM != RMM_Ignore &&
                            !bIgnoreRootMotion;
    float speed = MaxSpeedModifier() * aMaxSpeed;
    if (rootMotion)
    {
        const float moved = Mesh->RootMotionDelta.Size();
        Mesh->RootMotionDelta = FVector();
        // A factor of 0 (no game network driver) cannot scale the animation's
        // movement: the velocity stays as it is.
        if (aFactor == 0.0f)
        {
            SavedVelocity = Velocity;
            return;
        }
        speed = moved / aFactor;
    }

    if (Controller != nullptr && Controller->bPreciseDestination)
    {
        const FVector toDestination = Controller->Destination - Location;
        if (ReachedDestination(Controller->Destination))
        {
            Controller->bPreciseDestination = false;
            Velocity = FVector();
            Acceleration = FVector();
        }
        else if (bKeepMoving)
        {
            Velocity = toDestination.SafeNormal() * speed;
            Acceleration = Velocity;
        }
        else if (aFactor != 0.0f)
            Velocity = toDestination * (1.0f / aFactor);
        // A factor of 0 leaves the velocity as it is.
    }
    else
    {
        if (bKeepMoving)
        {
            if (Acceleration.IsNearlyZero())
            {
                Acceleration = (Velocity.IsNearlyZero() ? Rotation.Vector() : Velocity.SafeNormal()) * speed;
                aAccelDir = Acceleration.SafeNormal();
            }
            else
                Acceleration = aAccelDir * speed;
        }
        else if (rootMotion && !Acceleration.IsNearlyZero())
            Acceleration = aAccelDir * speed;
        if (aBrake && Acceleration == FVector())
        {
            Velocity = FVector();
            Acceleration = FVector();
        }
        else
        {
            Acceleration = CutTo(Acceleration, speed);
            Velocity = Velocity - (Velocity - aAccelDir * Velocity.Size()) * aFactor;
        }
        if (aBuoyancy)
            Velocity.Z += GetGravityZ() * (1.0f - Buoyancy) * aFactor;
    }

    if (aBrake && Acceleration.IsNearlyZero())
        Velocity = FVector();
    else
        Velocity += aAccelDir * speed;
    Velocity = CutTo(Velocity, speed);
    SavedVelocity = Velocity;
}

bool AARVGamePawn::IsControlledEntity() const
{
    const std::int32_t controlled = GameEntityServices::Get().getControlledEntityId();
    return controlled != 0 && controlled == EntityID;
}

APawn* AARVGamePawn::getWatchedPawn(WatchSlot aSlot) const
{
    return aSlot == WatchSlot::Target ? TargetPawn : WatchedPawn;
}

void AARVGamePawn::setWatchedPawn(WatchSlot aSlot, APawn* aPawn)
{
    AARVGamePawn* pawn = Cast(aPawn);
    if (aSlot == WatchSlot::Target)
        TargetPawn = pawn;
    else
        WatchedPawn = pawn;
}

void AARVGamePawn::applyBodySetAnimSets(const GameBeing* aBeing)
{
    if (Mesh == nullptr || BodySet == nullptr)
        return;
    BodyStateSelector = 2;
    RangeSelector = 2;
    if (aBeing != nullptr)
    {
        BodyStateSelector = (aBeing->getStateField() & GameBeing::StateAnimSetSelector) != 0 ? 1 : 2;
        RangeSelector = aBeing->isInMeleeRange() ? 1 : 2;
    }
    const auto matches = [](std::uint8_t aEntry, std::uint8_t aPawn) {
        return aEntry == aPawn || aEntry == 0 || aPawn == 0;
    };
    Mesh->AnimSets.clear();
    for (const FBodyAnimSetEntry& entry : BodySet->AnimSetEntries)
    {
        if (entry.AnimSet != nullptr && matches(entry.Selector1, BodyStateSelector) &&
            matches(entry.Selector2, RangeSelector) && matches(entry.Selector3, WeaponStanceSelector))
            Mesh->AnimSets.push_back(entry.AnimSet);
    }
    // The tree's players look their animations up again.
    if (!Mesh->bNoSkeletonUpdate && Mesh->Animations != nullptr)
    {
        Mesh->InitAnimTree();
        if (bFallen)
            ApplyFallen(false);
    }
}

void AARVGamePawn::showFallen(bool aFallen)
{
    if (aFallen == bFallen)
        return;
    bFallen = aFallen;
    ApplyFallen(true);
}

void AARVGamePawn::ApplyFallen(bool aFromStart)
{
    if (Mesh == nullptr || Mesh->Animations == nullptr)
        return;
    const FName death(DeathAnimName);
    for (UARVAnimController* node : Mesh->Animations->GetNodesOfClass<UARVAnimController>())
    {
        if (!bFallen)
        {
            // Up again: only the death pose goes, not another named animation.
            const UAnimNode* primary = node->Children.size() > 1 ? node->Children[1].Anim : nullptr;
            if (primary != nullptr && primary->IsA(UAnimNodeSequence::StaticClass()) &&
                static_cast<const UAnimNodeSequence*>(primary)->AnimSeqName == death)
                node->ClearAnim();
            continue;
        }
        UAnimNodeSequence* player = node->PlayNamedAnim(death, false, true);
        if (player == nullptr)
            continue;
        // A mesh without the animation would show its bind pose instead.
        if (player->AnimSeq == nullptr)
            node->ClearAnim();
        else if (!aFromStart)
            player->SetPosition(player->GetAnimLength(), false);
    }
}

void AARVGamePawn::applyBodySet(UBodySet& aBodySet, const GameBeing* aBeing)
{
    if (Mesh == nullptr)
        return;
    const bool deferred = Mesh->bDeferredUpdate;
    Mesh->bDeferredUpdate = true;
    BodySet = &aBodySet;
    // The new mesh's tree now, so that the nodes are filed from it.
    UpdateAnimTree();
    applyBodySetAnimSets(aBeing);
    CollectAnimNodes();
    Mesh->bDeferredUpdate = deferred;
}

void AARVGamePawn::ForgetAnimNodes()
{
    BlendNodes.clear();
    BlendListNodes.clear();
    SequenceListNodes.clear();
    JumpSequenceNodes.clear();
    mFiledTree = nullptr;
}

void AARVGamePawn::CollectAnimNodes()
{
    checkMsg(Mesh != nullptr, "Mesh");
    checkMsg(BodySet != nullptr, "BodySet");
    if (Mesh == nullptr || BodySet == nullptr || Mesh->Animations == nullptr)
        return;
    ForgetAnimNodes();
    UAnimNode* tree = Mesh->Animations;
    mFiledTree = tree;
    for (const FName& name : BodySet->TrackedNodeNames)
    {
        UAnimNode* node = tree->FindAnimNode(name);
        if (node == nullptr)
            continue;
        if (node->IsA(UAnimNodeBlend::StaticClass()))
            BlendNodes[node] = name;
        else if (node->IsA(UAnimNodeBlendList::StaticClass()))
            BlendListNodes[node] = name;
        else if (node->IsA(UARVAnim_SequenceListPlayer::StaticClass()))
            SequenceListNodes[node] = name;
    }
    for (const FName& name : BodySet->JumpSequenceNodeNames)
    {
        UAnimNode* node = tree->FindAnimNode(name);
        if (node != nullptr && node->IsA(UAnimNodeSequence::StaticClass()))
            JumpSequenceNodes.push_back(static_cast<UAnimNodeSequence*>(node));
    }
}

UAnimNode* AARVGamePawn::FindFiledAnimNode(const UClass* aKind, const FName& aName,
                                           const USkeletalMeshComponent& aMesh) const
{
    const FAnimNodeMap* map = aKind == UAnimNodeBlend::StaticClass()       ? &BlendNodes
                              : aKind == UAnimNodeBlendList::StaticClass() ? &BlendListNodes
                              : aKind == UARVAnim_SequenceListPlayer::StaticClass() ? &SequenceListNodes
                                                                                     : nullptr;
    if (map == nullptr || (&aMesh == Mesh && Mesh->Animations != mFiledTree))
        return nullptr;
    for (const auto& [node, name] : *map)
    {
        if (name == aName && node->SkelComponent == &aMesh)
            return node;
    }
    return nullptr;
}

void AARVGamePawn::setGravity(float aGravityZ)
{
    ULevel* level = GetLevel();
    AWorldInfo* info = level != nullptr ? level->GetWorldInfo() : nullptr;
    if (info != nullptr && aGravityZ != 0.0f)
        info->DefaultGravityZ = aGravityZ;
}

void AARVGamePawn::createFloatingInfo(const FString& aParticleSystem, float aHeight)
{
    if (FloatingInfo != nullptr)
        return;
    auto* plate = ConstructObject<UARVFloatingInfoComponent>(UARVFloatingInfoComponent::StaticClass(), this);
    if (plate == nullptr)
        return;
    if (!aParticleSystem.empty())
        if (UParticleSystem* system = appLoadParticleSystem(aParticleSystem))
            plate->SetTemplate(system);
    const FName socket(L"BeingName");
    if (Mesh != nullptr && Mesh->GetSocketByName(socket) != nullptr)
        Mesh->AttachComponentToSocket(plate, socket);
    else
    {
        plate->Translation = FVector(0.0f, 0.0f, aHeight);
        AttachComponent(plate);
    }
    FloatingInfo = plate;
}

void AARVGamePawn::destroyFloatingInfo()
{
    UActorComponent* plate = std::exchange(FloatingInfo, nullptr);
    if (plate == nullptr)
        return;
    if (Mesh != nullptr)
        Mesh->DetachComponent(plate);
    DetachComponent(plate);
    // Without an owner its frame updates stop until the collector takes it.
    plate->Owner = nullptr;
}

void AARVGamePawn::setFloatingInfoName(const std::wstring& aName)
{
    if (auto* plate = dynamic_cast<UARVFloatingInfoComponent*>(FloatingInfo))
        plate->SetDisplayName(aName);
}

void AARVGamePawn::setFloatingInfoHealth(float aCurrent, float aMax)
{
    if (auto* plate = dynamic_cast<UARVFloatingInfoComponent*>(FloatingInfo))
        plate->SetHealthMeter(aCurrent, aMax);
}

void AARVGamePawn::setFloatingInfoFocus(float aCurrent, float aMax)
{
    if (auto* plate = dynamic_cast<UARVFloatingInfoComponent*>(FloatingInfo))
        plate->SetFocusMeter(aCurrent, aMax);
}

void AARVGamePawn::refreshFloatingInfoLevel()
{
    if (auto* plate = dynamic_cast<UARVFloatingInfoComponent*>(FloatingInfo))
        plate->ResetLevelIcon();
}

void AARVGamePawn::Tick(float aDeltaSeconds)
{
    Super::Tick(aDeltaSeconds);
    UpdateAnimTree();
}

void AARVGamePawn::UpdateAnimTree()
{
    if (Mesh == nullptr || Mesh->SkeletalMesh == nullptr || Mesh->SkeletalMesh == mAnimTreeMesh)
        return;
    mAnimTreeMesh = Mesh->SkeletalMesh;
    if (Mesh->SkeletalMesh->bPlaceholder)
        return;
    if (UAnimTree* tree = appLoadAnimTree(Mesh->SkeletalMesh->SourcePath, Mesh))
    {
        Mesh->Animations = tree;
        Mesh->InitAnimTree();
        // The filed nodes were the old tree's.
        ForgetAnimNodes();
        if (BodySet != nullptr)
            CollectAnimNodes();
    }
}

void AARVGamePawn::ResetTurnInPlace()
{
    if (Mesh == nullptr || Mesh->Animations == nullptr)
        return;
    for (UARVAnim_TurnInPlace* node : Mesh->Animations->GetNodesOfClass<UARVAnim_TurnInPlace>())
    {
        if (node->bTurnInPlaceEnabled)
            node->ResetTurn();
    }
}

void AARVGamePawn::ClearTurnInPlaceState()
{
    if (Mesh == nullptr || Mesh->Animations == nullptr)
        return;
    for (UARVAnim_TurnInPlace* node : Mesh->Animations->GetNodesOfClass<UARVAnim_TurnInPlace>())
        node->bTurnInPlaceEnabled = false;
}

void AARVGamePawn::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, FloatingInfo);
    AddReferencedObject(aObjects, TargetPawn);
    AddReferencedObject(aObjects, WatchedPawn);
    AddReferencedObject(aObjects, GroundTargetAim);
    AddReferencedObject(aObjects, BodySet);
}

void AARVGamePawn::Destroyed()
{
    TargetPawn = nullptr;
    WatchedPawn = nullptr;
    GroundTargetAim = nullptr;
    Super::Destroyed();
}

void AARVGamePawn::setBodyData(UBodySet* aBodySet, const std::vector<UBodyComponent*>& aComponents,
                               FComponentSlotMap aSlotData)
{
    BodySet = aBodySet;
    BodyComponents = aComponents;
    ComponentSlotData = std::move(aSlotData);
}
