// UARVTargetIndicator: the engine object that marks the local player's
// current target (engine class "ARVGAME.ARVTargetIndicator"). It keeps the
// target's id and follows that entity's pawn: the pawn given when the target
// is set, each new pawn the entity gets, none once the entity is gone.
//
// Made by the targeting engine host and kept alive by its garbage-collector
// report; the indicator reports the pawn it marks. While a target is set it
// hears that entity's Event_Entity_Destroyed and Event_Entity_PawnGiven; the
// subscriptions end with the target or with the object. The marker is a
// particle effect ("TargetParticleSystem" of [ARVGame.ARVPlayer]) attached
// to the marked pawn and sized by its collision cylinder ("RadiusScale",
// "HeightScale"); without a configured effect nothing is shown. Main thread
// only.
#pragma once

#include "events/GameEntitySubject.h"
#include "platform/engine/UnObject.h"

#include <cstdint>

class APawn;
class UParticleSystemComponent;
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
    // The marker effect on the marked pawn; null without one.
    UParticleSystemComponent* GetMarker() const { return TargetMarker; }
    // Null stops the reports.
    void SetTargetLostHandler(FTargetLost aHandler, void* aContext);

    void onTargetDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);
    void onTargetPawnGiven(const Event_Entity_PawnGiven* aEvent, GameEntitySubject aSubject);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    void connectTarget();
    void disconnectTarget();
    // A new marker from the configured effect; false without one.
    bool createMarker();
    // Releases the marker of the previous pawn and marks aPawn (null: none).
    void moveMarker(APawn* aPawn);

    UParticleSystemComponent* TargetMarker = nullptr;
    APawn* MarkedPawn = nullptr;
    std::int32_t mCurrentTargetID = 0;
    FTargetLost mTargetLost = nullptr;
    void* mTargetLostContext = nullptr;
};
