// AController: the actor that steers a pawn, the player's or an AI's. It
// runs as a small state machine by state name ("PlayerWalking",
// "PlayerWaiting", ...) and takes the server's corrections of the pawn it
// controls. The game's player controller derives from it.
//
// Possess links controller and pawn both ways; UnPossess undoes it. Main
// thread only.
#pragma once

#include "platform/engine/UnActor.h"

#include <cstdint>

class APawn;

class AController : public AActor
{
    DECLARE_CLASS(AController, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    APawn* Pawn = nullptr;
    // Move the pawn exactly to Destination (engine units) this frame.
    bool bPreciseDestination = false;
    FVector Destination;

    void Possess(APawn* aPawn);
    void UnPossess();

    const FName& GetStateName() const { return mStateName; }
    void GotoState(const FName& aState) { mStateName = aState; }

    // The server's correction of the controlled pawn's movement, at server
    // time aTimeStamp: new state, physics (EPhysics), location and velocity
    // (engine units), base and floor normal. The engine's client correction
    // puts the pawn where the server says.
    virtual void LongClientAdjustPosition(float aTimeStamp, const FName& aNewState, std::uint8_t aNewPhysics,
                                          const FVector& aNewLocation, const FVector& aNewVelocity, AActor* aNewBase,
                                          const FVector& aNewFloor);

    // A destroyed controller leaves its pawn.
    void Destroyed() override { UnPossess(); }
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    FName mStateName;
};
