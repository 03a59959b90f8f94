/*
 * Supplies the view of a player's camera and of a camera placed in a map, and moves the placed
 * camera's field of view in and out of map properties. The player's camera hands the question to a
 * live pawn and otherwise looks from the controller itself.
 */
#include "platform/engine/UnCamera.h"

#include "platform/engine/UnMapFile.h"

#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"

bool ACamera::CalcView(float aDeltaTime, FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV)
{
    // Set before any return, so the caller has a field of view even when the result is false;
    // location and rotation are then left untouched.
    aOutFOV = DefaultFOV;
    if (PCOwner == nullptr)
        return false;
    // A pawn marked for removal no longer decides the view.
    if (PCOwner->Pawn != nullptr && !PCOwner->Pawn->IsPendingKill())
        return PCOwner->Pawn->CalcCamera(aDeltaTime, aOutLocation, aOutRotation, aOutFOV);
    aOutLocation = PCOwner->Location;
    aOutRotation = PCOwner->Rotation;
    return true;
}

void ACamera::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // Reports the controller along with the objects the base class refers to.
    AddReferencedObject(aObjects, PCOwner);
}

bool ACameraActor::CalcCamera(float, FVector& aOutLocation, FRotator& aOutRotation, float& aOutFOV)
{
    aOutLocation = Location;
    aOutRotation = Rotation;
    aOutFOV = FOVAngle;
    return true;
}

bool ACameraActor::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"FOVAngle")
        return Super::ImportProperty(aKey, aValue, aError);
    if (MapValue::ParseFloat(aValue, FOVAngle) && FOVAngle > 0.0f && FOVAngle < 180.0f)
        return true;
    aError = L"bad value '" + aValue + L"' of property 'FOVAngle' (degrees, above 0 and below 180)";
    return false;
}

void ACameraActor::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    aProperties.emplace_back(L"FOVAngle", appFromUTF8(MapValue::FormatFloat(FOVAngle)));
}
