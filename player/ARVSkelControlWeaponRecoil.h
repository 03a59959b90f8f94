// Weapon recoil: a skeletal control that kicks one bone (a weapon or hand)
// with a short oscillating translation and rotation when script fires a
// weapon, shaped by two curves, faded in and out, and applied in the frame
// the character aims in.
#pragma once

#include "player/ARVAnim_Choosers.h"

struct FRecoilCurve
{
    FVector Amplitude;
    // Radians per second.
    FVector Frequency;
    // Radians.
    FVector Phase;
    FVector Offset;
    // Seconds.
    float BlendInTime = 0.0f;
    float BlendOutTime = 0.0f;

    // Per axis: (sin(frequency t + phase) amplitude + offset), faded in over
    // BlendInTime and out over the last BlendOutTime of aDuration.
    FVector Evaluate(float aTime, float aDuration) const;
};

class UARVSkelControlWeaponRecoil : public UARVAnim_SkelControlBasePriority
{
    DECLARE_CLASS(UARVSkelControlWeaponRecoil, UARVAnim_SkelControlBasePriority, CLASS_Intrinsic | CLASS_Transient,
                  ARVGame)

    // Seconds.
    float RecoilDuration = 0.0f;
    float RecoilTime = 0.0f;
    // Degrees a full aim value stands for.
    float AimAngle = 45.0f;
    // Engine units.
    FRecoilCurve TranslationCurve;
    // Rotation units: x pitch, y roll, z yaw.
    FRecoilCurve RotationCurve;
    bool bRecoiling = false;
    AARVGamePawn* Pawn = nullptr;

    virtual void FireWeapon(float aDuration, std::int32_t aPriority, bool aUseOverride);
    void DeactivatePriority() override;
    void TickSkelControl(float aDeltaSeconds, USkeletalMeshComponent* aComponent) override;
    void GetAffectedBones(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                          std::vector<std::int32_t>& aOut) override;
    void CalculateNewBoneTransforms(std::int32_t aBoneIndex, USkeletalMeshComponent* aComponent,
                                    std::vector<FMatrix>& aOut) override;
    void DescribeProperties(FAnimPropertyList& aList) override;
};
