/*
 * Moves and animates the game's pawn and keeps track of the parts of its look. The engine's
 * physics calls CalcVelocity, which passes the horizontal movement to StepVelocity, scaled by the
 * share of a server tick the frame covers. For the look, SetBodySet stores the parts,
 * CollectAttachedMeshes finds the meshes on their sockets, and CollectAnimNodes and
 * ApplyBodySetAnimSets then work from those records, so they must follow it. The filed nodes are
 * valid for the trees they came from, which FindFiledAnimNode checks. The remaining methods serve
 * the view, the fallen pose, the name plate and turning in place.
 */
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
#include "platform/engine/UnWorld.h"
#include "platform/server/ServerConnection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
    // Shortens a vector to aLength and keeps its direction; shorter ones pass unchanged. Comparing
    // squares avoids a square root. (3, 4, 0) with a limit of 2 has 25 > 4 and becomes (1.2, 1.6,
    // 0).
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

// False means that no player camera supplied a view, either because the pawn has no player
// controller or camera, or because CalcView itself declined.
bool AARVGamePawn::CalcCamera(float aDeltaTime, FVector& aLocation, FRotator& aRotation, float& aFieldOfView)
{
    AARVController_Player* controller = PlayerController();
    AARVCamera_Player* camera = controller != nullptr ? controller->GetPlayerCamera() : nullptr;
    return camera != nullptr && camera->CalcView(aDeltaTime, aLocation, aRotation, aFieldOfView);
}

void AARVGamePawn::GetViewRotation(FRotator& aRotation) const
{
    const AARVController_Player* controller = PlayerController();
    // Under mouse look the camera sets the view while the pawn stands on something; without a base
    // the pawn's own rotation does. If the camera is missing, aRotation keeps the caller's value,
    // since this branch returns without asking the base class.
    if (controller != nullptr && controller->bMouseLook)
    {
        if (const AARVCamera_Player* camera = controller->GetPlayerCamera())
            aRotation = HasBase() ? camera->CameraRotation : Rotation;
        return;
    }
    Super::GetViewRotation(aRotation);
}

// Converts frame time into a fraction of the server's tick: a frame of 0.02 with a tick interval
// of 0.1 gives 0.2. The result is 0 without the game's network driver, which StepVelocity treats
// as a case of its own, and plain aDeltaTime while the driver has no connection.
float AARVGamePawn::ServerStepFactor(float aDeltaTime)
{
    UNetDriver* driver = GWorld != nullptr ? GWorld->NetDriver : nullptr;
    if (driver == nullptr || !driver->IsA(UBWNetDriver::StaticClass()))
        return 0.0f;
    const ServerConnection* connection = static_cast<UBWNetDriver*>(driver)->GetServerConnection();
    if (connection == nullptr)
        return aDeltaTime;
    const double interval = connection->lastTickInterval();
    // Until a positive interval is known, the frame counts as one whole tick, which also avoids
    // dividing by zero.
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
    // With Z at 0, the steering and the speed limit in StepVelocity do not count the fall speed. A
    // pawn falling at -300 would otherwise use up its speed limit on the fall and lose horizontal
    // speed.
    Velocity.Z = 0.0f;
    StepVelocity(aAccelDir, ServerStepFactor(aDeltaTime), aMaxSpeed, aBrake, aBuoyancy);
    // Added rather than assigned, because StepVelocity may have put a buoyancy share into Z.
    Velocity.Z += vertical;
    // StepVelocity saved the velocity without its vertical part; saving again lets bHoldVelocity
    // restore the complete one.
    SavedVelocity = Velocity;
}

// Works in stages: choose the speed, head for a precise destination or steer along aAccelDir, add
// the push, cut to the speed, save. aAccelDir is in and out: the keep-moving case can replace it
// for the caller. The hold test is repeated here for calls that do not come through CalcVelocity.
void AARVGamePawn::StepVelocity(FVector& aAccelDir, float aFactor, float aMaxSpeed, bool aBrake, bool aBuoyancy)
{
    if (bHoldVelocity)
    {
        Velocity = SavedVelocity;
        return;
    }
    // Root motion takes over the speed only when the mesh is in velocity mode, its previous mode
    // was not ignore, and the pawn does not opt out.
    const bool rootMotion = Mesh != nullptr && Mesh->RootMotionMode == RMM_Velocity && Mesh->PreviousRMM != RMM_Ignore &&
                            !bIgnoreRootMotion;
    float speed = MaxSpeedModifier() * aMaxSpeed;
    if (rootMotion)
    {
        const float moved = Mesh->RootMotionDelta.Size();
        // The movement is used up here, even when the factor is 0 below; left in place, it would
        // count again in the next step.
        Mesh->RootMotionDelta = FVector();
        // A factor of 0 (no game network driver) cannot scale the animation's
        // movement: the velocity stays as it is.
        if (aFactor == 0.0f)
        {
            SavedVelocity = Velocity;
            return;
        }
        // Replaces the speed from aMaxSpeed. An animation that moved 5 units at factor 0.2 gives
        // 25, and 25 times 0.2 is the 5 units again.
        speed = moved / aFactor;
    }

    if (Controller != nullptr && Controller->bPreciseDestination)
    {
        // Without bKeepMoving, the velocity becomes what covers the remaining way in this step: 10
        // units at factor 0.2 give 50, before the push and the limit at the end.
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
            // A nonzero acceleration keeps the brake test at the end from stopping the pawn.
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
            // Keep-moving without input carries on in the current direction, or in the facing
            // direction when standing still. aAccelDir has to follow, because the steering below
            // uses it and not Acceleration.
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
        // Compares with exactly zero, while the test near the end also accepts tiny accelerations.
        if (aBrake && Acceleration == FVector())
        {
            Velocity = FVector();
            Acceleration = FVector();
        }
        else
        {
            Acceleration = CutTo(Acceleration, speed);
            // Turns the velocity towards aAccelDir by the share aFactor without first changing the
            // target speed. Velocity (10, 0, 0), direction (0, 1, 0) and factor 0.2 give (8, 2,
            // 0).
            Velocity = Velocity - (Velocity - aAccelDir * Velocity.Size()) * aFactor;
        }
        // Buoyancy 1 cancels gravity, 0 leaves all of it and 0.25 leaves three quarters.
        if (aBuoyancy)
            Velocity.Z += GetGravityZ() * (1.0f - Buoyancy) * aFactor;
    }

    // The push is the full speed, not scaled by aFactor, and relies on the cut that follows.
    // Continuing the turn above with speed 10, (8, 2, 0) becomes (8, 12, 0), which is cut to about
    // (5.5, 8.3, 0).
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
    // Id 0 stands for no controlled entity; without the first test, a pawn that has no entity
    // would match it.
    return controlled != 0 && controlled == EntityID;
}

APawn* AARVGamePawn::getWatchedPawn(WatchSlot aSlot) const
{
    return aSlot == WatchSlot::Target ? TargetPawn : WatchedPawn;
}

void AARVGamePawn::setWatchedPawn(WatchSlot aSlot, APawn* aPawn)
{
    // A pawn of another class becomes null in the cast, so passing one clears the slot just as
    // null does.
    AARVGamePawn* pawn = Cast(aPawn);
    if (aSlot == WatchSlot::Target)
        TargetPawn = pawn;
    else
        WatchedPawn = pawn;
}

namespace
{
    // An entry selector matches when it equals the pawn's, or either is 0 (any).
    void PlayMatchingAnimSets(USkeletalMeshComponent& aMesh, const std::vector<FBodyAnimSetEntry>& aEntries,
                              std::uint8_t aBodyState, std::uint8_t aRange, std::uint8_t aStance)
    {
        const auto matches = [](std::uint8_t aEntry, std::uint8_t aPawn) {
            return aEntry == aPawn || aEntry == 0 || aPawn == 0;
        };
        // Cleared before matching, so a mesh for which no entry fits ends up with no animation
        // sets rather than the former ones.
        aMesh.AnimSets.clear();
        // Matching sets keep the order of the entries. An entry (1, 0, 2) fits a pawn with (1, 2,
        // 0): equal, any by the entry, any by the pawn.
        for (const FBodyAnimSetEntry& entry : aEntries)
            if (entry.AnimSet != nullptr && matches(entry.Selector1, aBodyState) && matches(entry.Selector2, aRange) &&
                matches(entry.Selector3, aStance))
                aMesh.AnimSets.push_back(entry.AnimSet);
        // The tree's players look their animations up again, and the nodes
        // that follow the selectors (a stance's transition) hear of the change.
        if (!aMesh.bNoSkeletonUpdate && aMesh.Animations != nullptr)
        {
            aMesh.InitAnimTree();
            aMesh.NotifyAnimSetsChanged();
        }
    }
}

// Only stores the parts. AttachedMeshRecords still points at sockets of the former components
// afterwards, so CollectAttachedMeshes must run before anything walks those records.
void AARVGamePawn::SetBodySet(UBodySet* aBodySet, const std::vector<UBodyComponent*>& aComponents)
{
    BodySet = aBodySet;
    BodyComponents = aComponents;
}

void AARVGamePawn::BuildComponentSlotData()
{
    // The leading :: picks the free function; the plain name would find this member, which takes
    // no arguments.
    ComponentSlotData = ::BuildComponentSlotData(BodyComponents, BodySet);
}

void AARVGamePawn::CollectAttachedMeshes()
{
    // Emptied before the mesh test, so a pawn without a mesh keeps no records of earlier
    // attachments.
    AttachedMeshRecords.clear();
    AttachedMeshMap.clear();
    if (Mesh == nullptr)
        return;
    for (const UBodyComponent* component : BodyComponents)
    {
        if (component == nullptr)
            continue;
        // The loops must go by reference: the address of each socket is stored below, and the
        // address of a copy would be invalid after the iteration.
        for (const FBodyVisualization& visualization : component->Visualizations)
            for (const FBodySocket& socket : visualization.Sockets)
            {
                const FName bone = Mesh->GetSocketBoneName(FName(socket.SocketName));
                USkeletalMeshComponent* attached = bone.IsNone() ? nullptr : Mesh->FindAttachedSkeletalMesh(bone);
                // One record per attached component: the same socket of the
                // visualizations for other body sets (or of a component listed
                // twice) finds the same component again.
                if (attached == nullptr || attached->Animations == nullptr ||
                    std::any_of(AttachedMeshMap.begin(), AttachedMeshMap.end(),
                                [attached](const auto& aFiled) { return aFiled.second == attached; }))
                    continue;
                // The list keeps the order in which meshes were found, the map gives the mesh for
                // each socket; they are filled and cleared together.
                AttachedMeshRecords.push_back(&socket);
                AttachedMeshMap[&socket] = attached;
            }
    }
    // The nodes that reach into attached meshes find them again.
    Mesh->NotifyTreeChanged();
}

void AARVGamePawn::ApplyBodySetAnimSets(const GameBeing* aBeing)
{
    if (Mesh == nullptr || BodySet == nullptr)
        return;
    // These defaults serve a pawn without a being. Neither selector is ever 0 here, so for these
    // two the "any" case can come only from an entry.
    BodyStateSelector = 2;
    RangeSelector = 2;
    if (aBeing != nullptr)
    {
        BodyStateSelector = (aBeing->getStateField() & GameBeing::StateAnimSetSelector) != 0 ? 1 : 2;
        RangeSelector = aBeing->isInMeleeRange() ? 1 : 2;
    }
    // The attached meshes first, as their sockets say, then the pawn's own.
    for (const FBodySocket* socket : AttachedMeshRecords)
        if (USkeletalMeshComponent* attached = AttachedMeshMap[socket])
            PlayMatchingAnimSets(*attached, socket->AnimSetEntries, BodyStateSelector, RangeSelector,
                                 WeaponStanceSelector);
    PlayMatchingAnimSets(*Mesh, BodySet->AnimSetEntries, BodyStateSelector, RangeSelector, WeaponStanceSelector);
    // A tree whose players started again shows the death pose where it lay.
    if (bFallen)
        ApplyFallen(false);
}

void AARVGamePawn::showFallen(bool aFallen)
{
    // A repeated report of the same state must not start the death animation again.
    if (aFallen == bFallen)
        return;
    bFallen = aFallen;
    ApplyFallen(true);
}

// aFromStart plays the death animation from its beginning, for a pawn that falls now. With false
// the player goes straight to the end, so a body already lying there does not fall a second time
// when ApplyBodySetAnimSets restarts the tree.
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

// Clears the node maps together with the record of their trees, since entries of one mean nothing
// without the other.
void AARVGamePawn::ForgetAnimNodes()
{
    BlendNodes.clear();
    BlendListNodes.clear();
    SequenceListNodes.clear();
    JumpSequenceNodes.clear();
    mFiledTrees.clear();
}

// The tree the pawn's mesh had when its nodes were last filed, or null if none were. It may differ
// from the tree the mesh shows now.
const UAnimNode* AARVGamePawn::FiledTree() const
{
    const auto found = Mesh != nullptr ? mFiledTrees.find(Mesh) : mFiledTrees.end();
    return found != mFiledTrees.end() ? found->second : nullptr;
}

void AARVGamePawn::FileAnimNodes(USkeletalMeshComponent& aMesh, const std::vector<FName>& aNames)
{
    UAnimNode* tree = aMesh.Animations;
    if (tree == nullptr)
        return;
    // Recorded even if none of the names is found, so a lookup can tell a filed tree without that
    // node from a changed one.
    mFiledTrees[&aMesh] = tree;
    for (const FName& name : aNames)
    {
        UAnimNode* node = tree->FindAnimNode(name);
        if (node == nullptr)
            continue;
        // A node goes into the first map whose class fits, and nodes of other kinds are passed
        // over.
        if (node->IsA(UAnimNodeBlend::StaticClass()))
            BlendNodes[node] = name;
        else if (node->IsA(UAnimNodeBlendList::StaticClass()))
            BlendListNodes[node] = name;
        else if (node->IsA(UARVAnim_SequenceListPlayer::StaticClass()))
            SequenceListNodes[node] = name;
    }
}

void AARVGamePawn::CollectAnimNodes()
{
    // The nodes of trees that went (a weapon put away, a mesh without a
    // tree) go first, whatever is filed anew.
    ForgetAnimNodes();
    checkMsg(Mesh != nullptr, "Mesh");
    checkMsg(BodySet != nullptr, "BodySet");
    if (Mesh == nullptr || BodySet == nullptr || Mesh->Animations == nullptr)
        return;
    UAnimNode* tree = Mesh->Animations;
    FileAnimNodes(*Mesh, BodySet->TrackedNodeNames);
    mFiledTrees[Mesh] = tree;
    for (const FBodySocket* socket : AttachedMeshRecords)
        if (USkeletalMeshComponent* attached = AttachedMeshMap[socket])
            FileAnimNodes(*attached, socket->TrackedNodeNames);
    // Jump nodes come from the pawn's own tree alone, not from attached meshes, and names that are
    // missing or not sequences are skipped.
    for (const FName& name : BodySet->JumpSequenceNodeNames)
    {
        UAnimNode* node = tree->FindAnimNode(name);
        if (node != nullptr && node->IsA(UAnimNodeSequence::StaticClass()))
            JumpSequenceNodes.push_back(static_cast<UAnimNodeSequence*>(node));
    }
}

void AARVGamePawn::AlignMeshToCylinder()
{
    checkMsg(Mesh != nullptr, "Mesh");
    if (Mesh == nullptr)
        return;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    GetBoundingCylinder(radius, halfHeight);
    // Lowers the mesh by half the cylinder's height so that its origin lies at the cylinder's
    // bottom: a half height of 44 gives Z -44. The radius is fetched only because the call returns
    // both.
    Mesh->Translation = FVector(0.0f, 0.0f, -halfHeight);
    Mesh->BeginDeferredUpdateTransform();
}

UAnimNode* AARVGamePawn::FindFiledAnimNode(const UClass* aKind, const FName& aName,
                                           const USkeletalMeshComponent& aMesh) const
{
    // The class is compared exactly: asking for a subclass of one of these kinds finds no map and
    // returns null.
    const FAnimNodeMap* map = aKind == UAnimNodeBlend::StaticClass()       ? &BlendNodes
                              : aKind == UAnimNodeBlendList::StaticClass() ? &BlendListNodes
                              : aKind == UARVAnim_SequenceListPlayer::StaticClass() ? &SequenceListNodes
                                                                                     : nullptr;
    // Only while aMesh still shows the tree its nodes were filed from.
    const auto filed = mFiledTrees.find(&aMesh);
    if (map == nullptr || filed == mFiledTrees.end() || aMesh.Animations != filed->second)
        return nullptr;
    // The maps are keyed by node, so a name needs a walk through them. Different meshes can have
    // nodes of the same name, hence the test of the component too.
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
    // Writes the level's default gravity, so the change is not limited to this pawn. A value of 0
    // is ignored and leaves the present gravity.
    if (info != nullptr && aGravityZ != 0.0f)
        info->DefaultGravityZ = aGravityZ;
}

void AARVGamePawn::createFloatingInfo(const FString& aParticleSystem, float aHeight)
{
    // A second call keeps the existing plate and ignores its arguments; destroyFloatingInfo has to
    // come first to build another.
    if (FloatingInfo != nullptr)
        return;
    auto* plate = ConstructObject<UARVFloatingInfoComponent>(UARVFloatingInfoComponent::StaticClass(), this);
    if (plate == nullptr)
        return;
    // An empty name or a failed load leaves the plate without a template, but it is still attached
    // and can take a name and meters.
    if (!aParticleSystem.empty())
        if (UParticleSystem* system = appLoadParticleSystem(aParticleSystem))
            plate->SetTemplate(system);
    // The mesh's socket takes precedence; aHeight matters only when there is no mesh or it lacks
    // this socket.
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
    // The member is emptied first, so a second call finds null and returns.
    UActorComponent* plate = std::exchange(FloatingInfo, nullptr);
    if (plate == nullptr)
        return;
    // createFloatingInfo may have attached the plate to the mesh or to the pawn, and which one is
    // not recorded, so both are asked to detach it.
    if (Mesh != nullptr)
        Mesh->DetachComponent(plate);
    DetachComponent(plate);
    // Without an owner its frame updates stop until the collector takes it.
    plate->Owner = nullptr;
}

void AARVGamePawn::setFloatingInfoName(const std::wstring& aName)
{
    // The cast gives null when there is no plate or it is another kind of component; the call then
    // does nothing and the name is not kept for a later plate.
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

void AARVGamePawn::ResetTurnInPlace()
{
    if (Mesh == nullptr || Mesh->Animations == nullptr)
        return;
    for (UARVAnim_TurnInPlace* node : Mesh->Animations->GetNodesOfClass<UARVAnim_TurnInPlace>())
    {
        // Disabled nodes are passed over, so a reset called after ClearTurnInPlaceState has no
        // effect on the nodes that it switched off.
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

// Reports the objects this pawn holds in plain pointers and maps, so that the collector does not
// free them while they are in use. A new member of that sort needs an entry here. The sockets in
// AttachedMeshRecords need none, as they live inside the reported BodyComponents.
void AARVGamePawn::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, FloatingInfo);
    AddReferencedObject(aObjects, TargetPawn);
    AddReferencedObject(aObjects, WatchedPawn);
    AddReferencedObject(aObjects, GroundTargetAim);
    AddReferencedObject(aObjects, BodySet);
    for (UBodyComponent* component : BodyComponents)
        AddReferencedObject(aObjects, component);
    for (const auto& [socket, component] : AttachedMeshMap)
        AddReferencedObject(aObjects, component);
    for (const FAnimNodeMap* map : {&BlendNodes, &BlendListNodes, &SequenceListNodes})
        for (const auto& [node, name] : *map)
            AddReferencedObject(aObjects, node);
    for (UAnimNodeSequence* node : JumpSequenceNodes)
        AddReferencedObject(aObjects, node);
}

void AARVGamePawn::Destroyed()
{
    // Lets go of the other actors before the base class's step, so a destroyed pawn no longer
    // keeps them referenced.
    TargetPawn = nullptr;
    WatchedPawn = nullptr;
    GroundTargetAim = nullptr;
    Super::Destroyed();
}

