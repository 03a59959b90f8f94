// UWorld: the engine's world, as far as the game's network code touches it:
// the slot of the world's net driver (ticked once a frame, kept alive by the
// world), its server clock, and the notify that hears what the driver
// reports. GWorld is the
// current world, null until the engine has one. Main thread only.
#pragma once

#include "platform/engine/UnNetDriver.h"
#include "platform/engine/UnObject.h"

class UWorld : public UObject, public FNetworkNotify
{
    DECLARE_CLASS(UWorld, UObject, CLASS_Transient | CLASS_Intrinsic, Engine)

    // The driver's reports go to the engine log ("DevNet").
    void NotifyReceivedText(UNetConnectionBase* aConnection, const FString& aText) override;
    // Ticks the net driver's dispatch, when there is one.
    void TickNetDriver(float aDeltaTime);
    // The server clock of the world's net driver, seconds; 0 without one.
    double GetServerTime() const { return NetDriver != nullptr ? NetDriver->ServerTime() : 0.0; }

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    UNetDriver* NetDriver = nullptr;
};

extern UWorld* GWorld;
