/*
 * Plays a timed kick on one bone. FireWeapon restarts the clock and switches the control on,
 * TickSkelControl advances the clock and calls DeactivatePriority once it has run out, and
 * CalculateNewBoneTransforms evaluates both curves at the current time. RecoilTime, RecoilDuration
 * and bRecoiling are the state these steps share.
 */
#include "player/ARVSkelControlWeaponRecoil.h"

#include "player/AARVGamePawn.h"
#include "platform/engine/UnActorComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Rotation units per degree.
    constexpr float UnitsPerDegree = 182.04445f;

    // Expects 0 to 1, which the callers ensure by clamping. The ends are flat, so a fade starts
    // and stops without a jerk: 0.25 gives 0.15625 and 0.5 gives 0.5.
    float SmoothStep(float aValue) { return 3.0f * aValue * aValue - 2.0f * aValue * aValue * aValue; }

    // Going through a rotator drops translation and scale alike.
    FMatrix RotationOnly(const FMatrix& aMatrix)
    {
        FMatrix result = FMatrix::FromRotationTranslation(aMatrix.Rotator(), FVector());
        return result;
    }

    // Both lambdas hold a reference to aCurve, so the curve must outlive the property list.
    void AddCurve(FAnimPropertyList& aList, const char* aName, FRecoilCurve& aCurve)
    {
        // Amplitude, frequency, phase, offset (three each), blend in, blend out.
        aList.AddCustom(
            aName,
            [&aCurve](const std::vector<std::string>& aTokens, std::string& aError) {
                if (aTokens.size() != 14)
                {
                    aError = "expected 14 numbers";
                    return false;
                }
                // Parsed into a local array first, so that a bad token leaves the curve as it was.
                float values[14];
                for (std::size_t index = 0; index < 14; ++index)
                {
                    if (!FAnimPropertyList::ParseFloat(aTokens[index], values[index], aError))
                        return false;
                }
                aCurve.Amplitude = {values[0], values[1], values[2]};
                aCurve.Frequency = {values[3], values[4], values[5]};
                aCurve.Phase = {values[6], values[7], values[8]};
                aCurve.Offset = {values[9], values[10], values[11]};
                aCurve.BlendInTime = values[12];
                aCurve.BlendOutTime = values[13];
                return true;
            },
            [&aCurve] {
                std::vector<std::string> tokens;
                // The order must match the indices the reader above uses, or written text would
                // not read back as the same curve.
                for (const FVector* vector : {&aCurve.Amplitude, &aCurve.Frequency, &aCurve.Phase, &aCurve.Offset})
                {
                    tokens.push_back(FAnimPropertyList::FormatFloat(vector->X));
                    tokens.push_back(FAnimPropertyList::FormatFloat(vector->Y));
                    tokens.push_back(FAnimPropertyList::FormatFloat(vector->Z));
                }
                tokens.push_back(FAnimPropertyList::FormatFloat(aCurve.BlendInTime));
                tokens.push_back(FAnimPropertyList::FormatFloat(aCurve.BlendOutTime));
                return tokens;
            });
    }
}

FVector FRecoilCurve::Evaluate(float aTime, float aDuration) const
{
    // A blend time of zero means no fade and also avoids the division. With BlendInTime 0.1, a
    // time of 0.05 gives a factor of 0.5.
    const float fadeIn = BlendInTime > 0.0f ? SmoothStep(std::clamp(aTime / BlendInTime, 0.0f, 1.0f)) : 1.0f;
    const float fadeOut = BlendOutTime > 0.0f ? SmoothStep(std::clamp((aDuration - aTime) / BlendOutTime, 0.0f, 1.0f)) : 1.0f;
    // The product lets both fades overlap in a short recoil. Past aDuration the factor is 0 if
    // there is a blend-out time, so the bone is back at rest before the recoil is switched off.
    const float fade = fadeIn * fadeOut;
    return {(std::sin(Frequency.X * aTime + Phase.X) * Amplitude.X + Offset.X) * fade,
            (std::sin(Frequency.Y * aTime + Phase.Y) * Amplitude.Y + Offset.Y) * fade,
            (std::sin(Frequency.Z * aTime + Phase.Z) * Amplitude.Z + Offset.Z) * fade};
}

void UARVSkelControlWeaponRecoil::FireWeapon(float aDuration, std::int32_t aPriority, bool aUseOverride)
{
    bRecoiling = true;
    RecoilDuration = aDuration;
    RecoilTime = 0.0f;
    bControlActive = true;
    // Full strength at once, without a blend of its own, because the curves do the fading. The
    // call is skipped when the strength is already there and no blend is running.
    if (StrengthTarget != 1.0f || BlendTimeToGo > 0.0f)
        SetSkelControlStrength(1.0f, 0.0f);
    ActivatePriority(aPriority, aUseOverride);
}

void UARVSkelControlWeaponRecoil::DeactivatePriority()
{
    bRecoiling = false;
    RecoilTime = 0.0f;
    bControlActive = false;
    if (StrengthTarget != 0.0f || BlendTimeToGo > 0.0f)
        SetSkelControlStrength(0.0f, 0.0f);
    Super::DeactivatePriority();
}

void UARVSkelControlWeaponRecoil::TickSkelControl(float aDeltaSeconds, USkeletalMeshComponent* aComponent)
{
    if (!bPriorityNodesFound && aComponent != nullptr)
        Pawn = AARVGamePawn::Cast(aComponent->Owner);
    if (bRecoiling && aComponent != nullptr && !aComponent->bPauseAnims)
    {
        // Tested before the clock advances: with a duration of 0.1 and ticks of 0.04 the times are
        // 0.04, 0.08 and 0.12, and the fourth tick ends the recoil. While animations are paused
        // the clock stands still.
        if (RecoilTime >= RecoilDuration)
            DeactivatePriority();
        RecoilTime += aDeltaSeconds;
    }
    Super::TickSkelControl(aDeltaSeconds, aComponent);
}

void UARVSkelControlWeaponRecoil::GetAffectedBones(std::int32_t aBoneIndex, USkeletalMeshComponent*,
                                                   std::vector<std::int32_t>& aOut)
{
    checkMsg(aOut.empty(), "OutBoneIndices.Num() == 0");
    aOut.push_back(aBoneIndex);
}

void UARVSkelControlWeaponRecoil::CalculateNewBoneTransforms(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                                             std::vector<FMatrix>& aOut)
{
    checkMsg(aBoneIndex != 0, "BoneIndex != 0");
    if (aBoneIndex <= 0 || aComponent == nullptr || static_cast<std::size_t>(aBoneIndex) >= aComponent->SpaceBases.size())
        return;
    const FMatrix& start = aComponent->SpaceBases[static_cast<std::size_t>(aBoneIndex)];
    const float aimX = Pawn != nullptr ? Pawn->CachedAimX : 0.5f;
    const float aimY = Pawn != nullptr ? Pawn->CachedAimY : 0.5f;
    // With AimAngle 45, an aim value of 1 turns the frame by about 8192 rotation units.
    const FMatrix aim = FMatrix::FromRotationTranslation(
        FRotator{static_cast<std::int32_t>(AimAngle * aimY * UnitsPerDegree),
                 static_cast<std::int32_t>(AimAngle * aimX * UnitsPerDegree), 0},
        FVector());
    if (!bRecoiling)
    {
        // The bone was announced as affected, so its unchanged matrix is still handed back.
        aOut.push_back(start);
        return;
    }
    // Without the scale this is a pure rotation, and its inverse brings the kick back without
    // stretching the bone.
    const FMatrix componentToActor = RotationOnly(FMatrix::FromScale(aComponent->Scale3D * aComponent->Scale) *
                                                  FMatrix::FromRotationTranslation(aComponent->Rotation, FVector()));
    const FVector offset = TranslationCurve.Evaluate(RecoilTime, RecoilDuration);
    const FVector turn = RotationCurve.Evaluate(RecoilTime, RecoilDuration);
    // FRotator takes pitch, yaw, roll while the curve holds pitch, roll, yaw; hence X, Z, Y.
    const FMatrix kick = FMatrix::FromRotationTranslation(
        FRotator{static_cast<std::int32_t>(turn.X), static_cast<std::int32_t>(turn.Z), static_cast<std::int32_t>(turn.Y)},
        FVector());
    const FMatrix actorToComponent = componentToActor.Inverse();
    // Vectors are rows, so this reads left to right: into actor axes, out of the aiming frame,
    // kick, and all the way back. A zero kick cancels to the start rotation.
    FMatrix result = start * componentToActor * aim.Inverse() * kick * aim * actorToComponent;
    // The turn is about the bone's own origin; the offset, taken in the
    // aiming frame, is subtracted from it.
    const FVector origin = start.GetOrigin() - actorToComponent.TransformNormal(aim.TransformNormal(offset));
    // The product has also swung the bone's position about the component's origin, so the
    // translation row is replaced.
    result.M[3][0] = origin.X;
    result.M[3][1] = origin.Y;
    result.M[3][2] = origin.Z;
    aOut.push_back(result);
}

void UARVSkelControlWeaponRecoil::DescribeProperties(FAnimPropertyList& aList)
{
    Super::DescribeProperties(aList);
    aList.Add("AimAngle", AimAngle);
    AddCurve(aList, "TranslationCurve", TranslationCurve);
    AddCurve(aList, "RotationCurve", RotationCurve);
}
