// ACamera: the actor a player controller looks through. The controller
// spawns one of its CameraClass with itself as PCOwner; each frame the
// viewport asks it for the view (CalcView). The plain camera looks through
// the controller's pawn (its CalcCamera), else from the controller. The
// game's camera derives from it. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

class APlayerController;

class ACamera : public AActor
{
    DECLARE_CLASS(ACamera, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    APlayerController* PCOwner = nullptr;
    // Horizontal, degrees.
    float DefaultFOV = 90.0f;

    // The view after aDeltaTime seconds: false when the camera gives none
    // (the controller then uses the pawn's or its own).
    virtual bool CalcView(float aDeltaTime, FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// A view placed in a map ("Engine.CameraActor"): where it stands, where it
// looks and its horizontal field of view. A player controller looks
// through it once it is the controller's view target (the level script's
// SeqAct_SetCameraTarget makes it so).
class ACameraActor : public AActor
{
    DECLARE_CLASS(ACameraActor, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Degrees.
    float FOVAngle = 90.0f;

    bool CalcCamera(float aDeltaTime, FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV) override;
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
};
