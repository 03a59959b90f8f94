/*
 * Keeps the pointers of a controller and its pawn in step as pawns change hands, and writes server
 * corrections into the pawn.
 */
#include "platform/engine/UnController.h"

#include "platform/engine/UnPawn.h"

void AController::Possess(APawn* aPawn)
{
    UnPossess();
    if (aPawn == nullptr)
        return;
    // The pawn's previous controller lets go first, or its Pawn would still point here after the
    // takeover.
    if (aPawn->Controller != nullptr)
        aPawn->Controller->UnPossess();
    Pawn = aPawn;
    aPawn->Controller = this;
}

void AController::UnPossess()
{
    // The pawn's link is cleared only while it names this controller, so a newer owner is not cut
    // off.
    if (Pawn != nullptr && Pawn->Controller == this)
        Pawn->Controller = nullptr;
    Pawn = nullptr;
}

void AController::LongClientAdjustPosition(float, const FName& aNewState, std::uint8_t aNewPhysics,
                                           const FVector& aNewLocation, const FVector& aNewVelocity, AActor*,
                                           const FVector& aNewFloor)
{
    GotoState(aNewState);
    if (Pawn == nullptr)
        return;
    Pawn->PreNetReceive();
    Pawn->Physics = aNewPhysics;
    Pawn->Location = aNewLocation;
    Pawn->Velocity = aNewVelocity;
    Pawn->Floor = aNewFloor;
    Pawn->PostNetReceive();
}

void AController::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Pawn);
}
