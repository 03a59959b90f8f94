/*
 * Works out where a pawn aims relative to its facing and drives the aim nodes of its animation
 * tree with it. ComputePawnAim picks the target, turns its direction into horizontal and vertical
 * values from -1 to 1, and caches them in the pawn, so several nodes ticking in the same mesh tick
 * share one result. The aim offset and the blend-by-aim approach those values smoothly, while the
 * other two nodes use only the in-range flag and the presence of a target to pick a child or
 * masks. Initialisation must come first, because it fills in the pawn and the turn node.
 */
#include "player/ARVAnim_Aim.h"

#include "player/AARVGamePawn.h"
#include "player/ARVAnim_TurnInPlace.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnActorComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
    constexpr float Pi = std::numbers::pi_v<float>;

    // The unit vector, zero below a squared length of 1e-8.
    FVector Unit(const FVector& aVector)
    {
        const float squared = aVector.SizeSquared();
        // Avoids dividing by almost zero, as happens for a target straight above the pawn, whose
        // horizontal direction is then zero.
        return squared < 1e-8f ? FVector() : aVector * (1.0f / std::sqrt(squared));
    }

    UARVAnim_TurnInPlace* FirstTurnNode(const USkeletalMeshComponent* aComponent)
    {
        if (aComponent == nullptr || aComponent->Animations == nullptr)
            return nullptr;
        const std::vector<UARVAnim_TurnInPlace*> nodes = aComponent->Animations->GetNodesOfClass<UARVAnim_TurnInPlace>();
        return nodes.empty() ? nullptr : nodes.front();
    }

    // The aiming fields every aim node fills at initialisation.
    void SetUpAimNode(UAnimNode& aNode, USkeletalMeshComponent* aComponent, AARVGamePawn*& aPawn,
                      UARVAnim_TurnInPlace*& aTurnNode)
    {
        aPawn = ARVAnimGamePawn(aNode);
        aTurnNode = FirstTurnNode(aComponent);
    }

    // The aim offset's and the blend-by-aim's tick: the pawn's aim as the
    // target, approached at aSpeed.
    template <class T>
    void TickAim(T& aNode, float aDeltaSeconds)
    {
        // Without a pawn or with aiming off, the target values stay as they were, and the node
        // goes on approaching them.
        if (aNode.Pawn != nullptr && aNode.bAimAtTarget)
            ComputePawnAim(aNode.TurnNode, *aNode.Pawn, aNode.MaxAimAngle, aNode.bDrawAimDebug, aNode.TargetAimX,
                           aNode.TargetAimY);
        aNode.AimX = ARVApproach(aNode.AimX, aNode.TargetAimX, aNode.AimSpeed, aDeltaSeconds);
        aNode.AimY = ARVApproach(aNode.AimY, aNode.TargetAimY, aNode.AimSpeed, aDeltaSeconds);
    }

    template <class T>
    void DescribeAim(T& aNode, FAnimPropertyList& aList)
    {
        aList.Add("AimSpeed", aNode.AimSpeed);
        aList.Add("bAddTurnOffset", aNode.bAddTurnOffset);
        aList.Add("bDrawAimDebug", aNode.bDrawAimDebug);
        aList.Add("bAimAtTarget", aNode.bAimAtTarget);
        aList.Add("MaxAimAngle", aNode.MaxAimAngle);
    }

    // True when every blend-by-aim at or below aNode has its animations.
    bool AimAnimsValidBelow(UAnimNode& aNode)
    {
        // Reads the flags CheckAnims stored, so the nodes below must have run it before. With no
        // such node below, the answer is true.
        for (UARVAnim_BlendByAim* node : aNode.GetNodesOfClass<UARVAnim_BlendByAim>())
        {
            if (!node->bAimAnimsValid)
                return false;
        }
        return true;
    }
}

bool HasAimTarget(const AARVGamePawn& aPawn)
{
    // TargetPawn does not count here, although GetAimTargetLocation falls back to it; a pawn
    // watching itself has no target either.
    return (aPawn.WatchedPawn != nullptr && aPawn.WatchedPawn != &aPawn) || aPawn.GroundTargetAim != nullptr;
}

bool GetAimTargetLocation(const AARVGamePawn& aPawn, FVector& aOutLocation)
{
    if (aPawn.GroundTargetAim != nullptr)
    {
        aOutLocation = aPawn.GroundTargetAim->Location;
        return true;
    }
    // The ground point has already won above. Next comes the watched pawn, unless it is this pawn
    // itself, and then TargetPawn.
    const AARVGamePawn* target =
        aPawn.WatchedPawn != nullptr && aPawn.WatchedPawn != &aPawn ? aPawn.WatchedPawn : aPawn.TargetPawn;
    if (target == nullptr || target == &aPawn)
        return false;
    aOutLocation = target->Location;
    // Where its body set says it is aimed at; without that socket, its origin.
    if (target->BodySet != nullptr && !target->BodySet->AimSocketName.IsNone() && target->Mesh != nullptr)
        target->Mesh->GetSocketWorldLocationAndRotation(target->BodySet->AimSocketName, aOutLocation);
    return true;
}

UARVAimDebugComponent* UARVAimDebugComponent::Of(AARVGamePawn& aPawn)
{
    // One display per pawn: an attached one is reused, and a new one is made only on first use.
    for (UActorComponent* component : aPawn.Components)
    {
        if (component != nullptr && component->IsA(StaticClass()))
            return static_cast<UARVAimDebugComponent*>(component);
    }
    auto* display = ConstructObject<UARVAimDebugComponent>(StaticClass(), &aPawn);
    if (display != nullptr)
    {
        // Set before attaching, so the debug lines never enter the collision as an object.
        display->CollideActors = false;
        aPawn.AttachComponent(display);
    }
    return display;
}

void UARVAimDebugComponent::GetDynamicLines(std::vector<FWorldLine>& aLines) const
{
    aLines.insert(aLines.end(), Lines.begin(), Lines.end());
}

void ComputePawnAim(const UARVAnim_TurnInPlace* aTurnNode, AARVGamePawn& aPawn, float aMaxAngleDegrees, bool aDraw,
                    float& aOutX, float& aOutY)
{
    // The mesh's tick tag marks the cache. Without a mesh it is 0, which equals the initial
    // CachedAimFrame, so a pawn that never had one gets the initial aim of 0, 0.
    const float frame = aPawn.Mesh != nullptr ? static_cast<float>(aPawn.Mesh->TickTag) : 0.0f;
    aOutX = aPawn.CachedAimX;
    aOutY = aPawn.CachedAimY;
    // The first call in a tick decides for the rest: later callers get its values even if they
    // pass another maximum angle.
    if (aPawn.CachedAimFrame == frame)
        return;
    // Both are written before the target is looked up, so having no target is also remembered for
    // this tick. The outputs then keep the last computed aim instead of jumping to the centre.
    aPawn.bAimTargetInRange = false;
    aPawn.CachedAimFrame = frame;
    FVector target;
    if (!GetAimTargetLocation(aPawn, target))
        return;
    // The yaw the turn-in-place node holds back from the mesh, scaled by that node's weight.
    // Taking it off the pawn's yaw measures the aim from where the body is shown facing.
    float held = 0.0f;
    if (aTurnNode != nullptr)
        held = static_cast<float>(ARVWrap16(aPawn.Rotation.Yaw - aTurnNode->LastYaw) + aTurnNode->YawOffset) *
               aTurnNode->NodeTotalWeight;
    // A full turn is 65536 units, so a yaw of 16384 with nothing held gives pi/2, a facing along
    // +Y.
    const float facingYaw = (static_cast<float>(aPawn.Rotation.Yaw) - held) * Pi / 32768.0f;
    const FVector facing = Unit(FVector(std::cos(facingYaw), std::sin(facingYaw), 0.0f));
    const FVector toTarget = Unit(FVector(target.X - aPawn.Location.X, target.Y - aPawn.Location.Y, 0.0f));
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    float angle = std::acos(std::clamp(facing | toTarget, -1.0f, 1.0f));
    const float maximum = aMaxAngleDegrees * Pi / 180.0f;
    // Tested before the angle is limited, since afterwards it would hold for any target. With a
    // maximum of 90 degrees, a target at 45 is in range and gives 0.5; one at 120 is out of range
    // and gives 1.
    if (angle <= maximum)
        aPawn.bAimTargetInRange = true;
    angle = std::min(angle, maximum);
    float horizontal = maximum > 0.0f ? std::clamp(angle / maximum, -1.0f, 1.0f) : 0.0f;
    // acos gives only the size of the angle, so the side is found here. The sine of t is facing.X
    // and its cosine facing.Y, which makes the test below a 2D cross product. Facing +X, a target
    // toward +Y keeps the positive sign and one toward -Y turns it negative.
    float t = std::acos(std::clamp(facing.Y, -1.0f, 1.0f));
    if (facing.X < 0.0f)
        t = -t;
    if (std::cos(t) * toTarget.X - std::sin(t) * toTarget.Y > 0.0f)
        horizontal = -horizontal;
    const float dx = target.X - aPawn.Location.X;
    const float dy = target.Y - aPawn.Location.Y;
    // Measured from the horizontal plane, not from the body. A target 100 units away and 100
    // higher is at 45 degrees, or 0.5 with a maximum of 90. The pitch has no effect on
    // bAimTargetInRange.
    const float pitch = std::atan2(target.Z - aPawn.Location.Z, std::sqrt(dx * dx + dy * dy));
    const float vertical = maximum > 0.0f ? std::clamp(pitch / maximum, -1.0f, 1.0f) : 0.0f;
    if (aDraw)
    {
        if (UARVAimDebugComponent* display = UARVAimDebugComponent::Of(aPawn))
        {
            // Engine units of the cone's and the facing's lines.
            constexpr float Length = 100.0f;
            const FVector from = aPawn.Location;
            const auto toward = [&](float aYaw) { return from + FVector(std::cos(aYaw), std::sin(aYaw), 0.0f) * Length; };
            const FLinearColor cone{1.0f, 1.0f, 0.0f, 1.0f};
            // The facing line turns red when the pitch exceeds the maximum, which the flat cone
            // cannot show.
            const FLinearColor facingColour = std::fabs(pitch) > maximum ? FLinearColor{1.0f, 0.0f, 0.0f, 1.0f}
                                                                         : FLinearColor{0.0f, 1.0f, 0.0f, 1.0f};
            display->Lines = {{from, toward(facingYaw - maximum), cone},
                              {from, toward(facingYaw + maximum), cone},
                              {from, toward(facingYaw), facingColour},
                              {from, target, FLinearColor{0.0f, 0.5f, 1.0f, 1.0f}}};
        }
    }
    aPawn.CachedAimX = horizontal;
    aPawn.CachedAimY = vertical;
    aOutX = horizontal;
    aOutY = vertical;
}

void UARVAnim_AimOffset::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    SetUpAimNode(*this, aComponent, Pawn, TurnNode);
}

void UARVAnim_AimOffset::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    // Done before the base class ticks, so that this tick's aim is already in place for it.
    TickAim(*this, aDeltaSeconds);
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UARVAnim_AimOffset::AdjustAim(float& aX, float&) const
{
    if (bAddTurnOffset)
        aX += TurnAimOffset;
}

void UARVAnim_AimOffset::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    DescribeAim(*this, aList);
}

void UARVAnim_BlendByAim::CheckAnims()
{
    // An empty list counts as valid, because all_of is true for no elements.
    bAimAnimsValid = std::all_of(Anims.begin(), Anims.end(), [](const FBlendAnimInfo& aInfo) { return aInfo.AnimSeq != nullptr; });
}

void UARVAnim_BlendByAim::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    SetUpAimNode(*this, aComponent, Pawn, TurnNode);
    CheckAnims();
}

void UARVAnim_BlendByAim::OnAnimSetsChanged()
{
    Super::OnAnimSetsChanged();
    // A change of anim sets can alter which sequences are found, so the flag from initialisation
    // may no longer hold.
    CheckAnims();
}

void UARVAnim_BlendByAim::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    TickAim(*this, aDeltaSeconds);
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UARVAnim_BlendByAim::GetAim(float& aX, float& aY) const
{
    // The turn offset is added to the returned value only; stored in AimX, it would pile up from
    // tick to tick.
    aX = bAddTurnOffset ? AimX + TurnAimOffset : AimX;
    aY = AimY;
}

void UARVAnim_BlendByAim::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    DescribeAim(*this, aList);
}

void UARVAnim_BlendbyAiming::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    SetUpAimNode(*this, aComponent, Pawn, TurnNode);
    // Comes after the base initialisation, because the answer depends on flags held by the nodes
    // below.
    bAimAnimsValid = AimAnimsValidBelow(*this);
}

void UARVAnim_BlendbyAiming::OnAnimSetsChanged()
{
    Super::OnAnimSetsChanged();
    bAimAnimsValid = AimAnimsValidBelow(*this);
}

void UARVAnim_BlendbyAiming::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    checkMsg(Children.size() == 2, "Children.Num() == 2");
    if (Pawn != nullptr)
    {
        if (bAimAnimsValid)
        {
            float x = 0.0f;
            float y = 0.0f;
            // Called for its side effect, the pawn's bAimTargetInRange; x and y are not used.
            ComputePawnAim(TurnNode, *Pawn, MaxAimAngle, false, x, y);
            // A watched pawn or ground point selects child 1 at any angle. A pawn that has only
            // TargetPawn needs it within MaxAimAngle: at 120 degrees with a maximum of 90, child 0
            // is chosen.
            SetActiveChildWithItsTime(Pawn->bAimTargetInRange || HasAimTarget(*Pawn) ? 1 : 0);
        }
        else
        {
            // Without all aim animations child 1 cannot be shown in full, so child 0 takes over
            // with no blend time.
            SetActiveChild(0, 0.0f);
        }
    }
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
}

void UARVAnim_BlendbyAiming::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("MaxAimAngle", MaxAimAngle);
}

void UARVAnim_AimPlaybackSwitch::InitAnim(USkeletalMeshComponent* aComponent, UAnimNodeBlendBase* aParent)
{
    Super::InitAnim(aComponent, aParent);
    SetUpAimNode(*this, aComponent, Pawn, TurnNode);
    bAimAnimsValid = AimAnimsValidBelow(*this);
}

void UARVAnim_AimPlaybackSwitch::OnAnimSetsChanged()
{
    Super::OnAnimSetsChanged();
    bAimAnimsValid = AimAnimsValidBelow(*this);
}

void UARVAnim_AimPlaybackSwitch::TickAnim(float aDeltaSeconds, float aTotalWeight)
{
    // The base class ticks first here, so ActiveChildIndex below is read after its update.
    Super::TickAnim(aDeltaSeconds, aTotalWeight);
    if (Pawn == nullptr || Children.empty())
        return;
    if (bAimAnimsValid)
    {
        float x = 0.0f;
        float y = 0.0f;
        ComputePawnAim(TurnNode, *Pawn, MaxAimAngle, false, x, y);
        // An active child 1 also counts as aiming, so the masks stay at 1 while it is selected,
        // even after the target is gone.
        const bool aiming = Pawn->bAimTargetInRange || HasAimTarget(*Pawn) || ActiveChildIndex == 1;
        SetMasks(aiming ? 1.0f : 0.0f);
    }
    else
    {
        SetMasks(0.0f);
        SetActiveChild(0, 0.0f);
    }
}

void UARVAnim_AimPlaybackSwitch::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("MaxAimAngle", MaxAimAngle);
}
