#include "platform/engine/UnCamera.h"

#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"

bool ACamera::CalcView(float aDeltaTime, FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV)
{
    aOutFOV = DefaultFOV;
    if (PCOwner == nullptr)
        return false;
    if (PCOwner->Pawn != nullptr && !PCOwner->Pawn->IsPendingKill())
        return PCOwner->Pawn->CalcCamera(aDeltaTime, aOutLocation, aOutRotation, aOutFOV);
    aOutLocation = PCOwner->Location;
    aOutRotation = PCOwner->Rotation;
    return true;
}

void ACamera::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, PCOwner);
}
