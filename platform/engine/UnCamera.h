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
