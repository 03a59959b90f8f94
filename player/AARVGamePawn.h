// AARVGamePawn: the engine pawn of every being the client shows (the local
// player, other players, creatures). It fills the being's slots (BeingPawn:
// the watched pawns, the ground-target aim point, gravity), answers the
// local-player test of the entity actor, delegates the view to the player
// camera, and steps its velocity in units of the server's update interval.
//
// Spawned by the entity model for its entities (the entity manager's pawn
// class) and destroyed by it; the pointers it holds are engine actors that
// it reports to the collector. Game thread only.
#pragma once

#include "entities/BeingPawn.h"
#include "entities/ComponentSlotData.h"
#include "platform/engine/UnPawn.h"
#include "player/appearance/AppearancePawn.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class AARVController_Player;
class UActorComponent;
class UAnimNode;
class UAnimNodeSequence;
class UBodySet;
class UClass;
struct FBodySocket;
class USkeletalMesh;
class USkeletalMeshComponent;

class AARVGamePawn : public APawn, public BeingPawn, public AppearancePawn
{
    DECLARE_CLASS(AARVGamePawn, APawn, CLASS_Intrinsic | CLASS_Transient, ARVGame)

    // The name plate over the pawn; null until the being gets one.
    UActorComponent* FloatingInfo = nullptr;
    bool bAimTargetInRange = false;
    float CachedAimX = 0.0f;
    float CachedAimY = 0.0f;
    AARVGamePawn* TargetPawn = nullptr;
    AARVGamePawn* WatchedPawn = nullptr;
    AActor* GroundTargetAim = nullptr;
    float CachedAimFrame = 0.0f;
    // Animation selectors: 0 any, 1, 2; the weapon stance (4 melee) is the
    // appearance's.
    std::uint8_t BodyStateSelector = 2;
    std::uint8_t RangeSelector = 2;
    std::uint8_t WeaponStanceSelector = 4;
    // What the appearance dressed the pawn with (the last composited
    // appearance's body set and its components keep themselves alive), and
    // their slot data for the level script.
    UBodySet* BodySet = nullptr;
    std::vector<UBodyComponent*> BodyComponents;
    FComponentSlotMap ComponentSlotData;
    // The tree's nodes the body set tracks, by kind, each with its name;
    // they belong to the mesh's tree and are filed again with every new tree.
    using FAnimNodeMap = std::unordered_map<UAnimNode*, FName>;
    FAnimNodeMap BlendNodes;
    FAnimNodeMap BlendListNodes;
    FAnimNodeMap SequenceListNodes;
    // The sequence nodes the jump plays before the pawn leaves the ground.
    std::vector<UAnimNodeSequence*> JumpSequenceNodes;
    // The body components' sockets whose skeletal mesh is attached to the
    // mesh with a tree of its own, in the order found, and that component.
    std::unordered_map<const FBodySocket*, USkeletalMeshComponent*> AttachedMeshMap;
    std::vector<const FBodySocket*> AttachedMeshRecords;

    // Whether the pawn stands on something.
    bool HasBase() const { return Base != nullptr; }

    // The cast to the game pawn: the object when its class is this one or a
    // subclass, else null (null for null).
    static AARVGamePawn* Cast(UObject* aObject);

    // The camera's view when the controller is a player controller with a
    // player camera; false (no view) otherwise.
    bool CalcCamera(float aDeltaTime, FVector& aLocation, FRotator& aRotation, float& aFieldOfView) override;
    // Into aRotation: under mouse look with the player camera, the camera's
    // rotation while standing and the pawn's own while on nothing; else the
    // engine's answer.
    void GetViewRotation(FRotator& aRotation) const override;
    // The velocity step of one movement step (the engine's rule with the
    // server's update factor, see ServerStepFactor) on the horizontal
    // velocity; the engine's physics keeps the vertical one. aFriction and
    // aFluid are not read.
    void CalcVelocity(FVector& aAccelDir, float aDeltaTime, float aMaxSpeed, float aFriction, bool aFluid, bool aBrake,
                      bool aBuoyancy) override;
    // The same step with the factor given: what CalcVelocity runs after it
    // has turned the delta time into the factor.
    void StepVelocity(FVector& aAccelDir, float aFactor, float aMaxSpeed, bool aBrake, bool aBuoyancy);
    // aDeltaTime over the last server tick interval of the world's game
    // driver: 1 when the interval is not positive, aDeltaTime without a
    // server connection, 0 when the world's driver is not the game's.
    static float ServerStepFactor(float aDeltaTime);

    bool IsControlledEntity() const override;

    // Resets every enabled turn-in-place node of the tree (placed, teleported).
    void ResetTurnInPlace();
    // Switches turning in place off on every turn-in-place node.
    void ClearTurnInPlaceState();

    // AppearancePawn.
    void SetBodySet(UBodySet* aBodySet, const std::vector<UBodyComponent*>& aComponents) override;
    UBodySet* GetBodySet() const override { return BodySet; }
    void SetWeaponStance(std::uint8_t aStance) override { WeaponStanceSelector = aStance; }
    // ComponentSlotData from the first visualization of each body
    // component for the body set.
    void BuildComponentSlotData() override;
    // AttachedMeshRecords and AttachedMeshMap from every visualization's
    // sockets: the skeletal-mesh component attached at the socket's bone
    // (the first there), when it has a tree; each component for the first
    // socket that finds it.
    void CollectAttachedMeshes() override;
    // The selectors from aBeing (state bit 0x8, its melee-range test; both 2
    // without a being), then the mesh plays the body set's matching anim
    // sets and each attached mesh its socket's, their trees initialised
    // again. Nothing without a mesh or a body set.
    void ApplyBodySetAnimSets(const GameBeing* aBeing) override;
    // Files the body set's tracked nodes of the mesh's tree (and each
    // attached mesh's socket's of its tree) into BlendNodes, BlendListNodes
    // and SequenceListNodes, and its jump nodes into JumpSequenceNodes.
    // Needs a mesh and a body set (checks).
    void CollectAnimNodes() override;
    // The mesh at the bottom of the collision cylinder. Needs a mesh (check).
    void AlignMeshToCylinder() override;
    // The node of that name filed in the map for aKind (a simple blend, a
    // blend list or a sequence-list player) whose tree is aMesh's; null when
    // none is.
    UAnimNode* FindFiledAnimNode(const UClass* aKind, const FName& aName, const USkeletalMeshComponent& aMesh) const;
    // The tree of the pawn's mesh the maps and JumpSequenceNodes were filed
    // from (null: none); a mesh given another tree since has no filed nodes.
    const UAnimNode* FiledTree() const;

    // BeingPawn.
    APawn* getWatchedPawn(WatchSlot aSlot) const override;
    void setWatchedPawn(WatchSlot aSlot, APawn* aPawn) override;
    AActor* getAimPoint() const override { return GroundTargetAim; }
    void setAimPoint(AActor* aAimPoint) override { GroundTargetAim = aAimPoint; }
    // Into the world information of the pawn's level (0 is kept out: the
    // world constants before the server sent them).
    void setGravity(float aGravityZ) override;
    void applyBodySetAnimSets(const GameBeing* aBeing) override { ApplyBodySetAnimSets(aBeing); }
    void resetTurnInPlace() override { ResetTurnInPlace(); }
    void clearTurnInPlaceState() override { ClearTurnInPlaceState(); }
    // On the animation controllers of the mesh's tree (DeathAnimName).
    void showFallen(bool aFallen) override;
    bool hasFloatingInfo() const override { return FloatingInfo != nullptr; }
    void createFloatingInfo(const FString& aParticleSystem, float aHeight) override;
    void destroyFloatingInfo() override;
    void setFloatingInfoName(const std::wstring& aName) override;
    void setFloatingInfoHealth(float aCurrent, float aMax) override;
    void setFloatingInfoFocus(float aCurrent, float aMax) override;
    void refreshFloatingInfoLevel() override;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
    void Destroyed() override;

    // The animation a fallen being's controllers play and hold.
    static inline const wchar_t* const DeathAnimName = L"death";
    bool IsFallen() const { return bFallen; }

private:
    AARVController_Player* PlayerController() const;
    void ForgetAnimNodes();
    // The death pose on the tree's animation controllers: from the start of
    // the fall, or (a tree made anew) already lying.
    void ApplyFallen(bool aFromStart);
    bool bFallen = false;
    // Files aNames of aMesh's tree by their nodes' kinds.
    void FileAnimNodes(USkeletalMeshComponent& aMesh, const std::vector<FName>& aNames);
    // Each filed mesh (the pawn's and its attached ones) with the tree its
    // nodes came from.
    std::unordered_map<const USkeletalMeshComponent*, const UAnimNode*> mFiledTrees;
};
