// UARVTargetIndicator: the engine object that marks the local player's
// current target (engine class "ARVGAME.ARVTargetIndicator"). It keeps the
// target's id and follows that entity's pawn: the pawn given when the target
// is set, each new pawn the entity gets, none once the entity is gone.
//
// Made by the targeting engine host and kept alive by its garbage-collector
// report; the indicator reports the pawn it marks. While a target is set it
// hears that entity's Event_Entity_Destroyed and Event_Entity_PawnGiven; the
// subscriptions end with the target or with the object. Drawing the marker
// belongs to the player character and is not built here. Main thread only.
#pragma once

#include "events/GameEntitySubject.h"
#include "platform/engine/UnObject.h"

#include <cstdint>

class APawn;
struct Event_Entity_Destroyed;
struct Event_Entity_PawnGiven;

class UARVTargetIndicator : public UObject
{
    DECLARE_CLASS(UARVTargetIndicator, UObject, CLASS_Intrinsic | CLASS_Transient, ARVGAME)

    // Called when the target entity leaves the world, before the indicator
    // drops it: the local player gives up the target.
    using FTargetLost = void (*)(void* aContext);

    ~UARVTargetIndicator() override;

    // Follows the entered entity of aEntityId (0: no target); a target that
    // has no pawn yet is marked once its pawn arrives.
    void SetTarget(std::int32_t aEntityId);
    std::int32_t GetTargetId() const { return mCurrentTargetID; }
    // Null while the target has no pawn or there is no target.
    APawn* GetMarkedPawn() const { return MarkedPawn; }
    // Null stops the reports.
    void SetTargetLostHandler(FTargetLost aHandler, void* aContext);

    void onTargetDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);
    void onTargetPawnGiven(const Event_Entity_PawnGiven* aEvent, GameEntitySubject aSubject);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    void connectTarget();
    void disconnectTarget();

    APawn* MarkedPawn = nullptr;
    std::int32_t mCurrentTargetID = 0;
    FTargetLost mTargetLost = nullptr;
    void* mTargetLostContext = nullptr;
};
