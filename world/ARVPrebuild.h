// Prebuilds: groups of actors kept as an asset, so a designer can place the
// same arrangement (a camp, a ruin) again and again. The editor makes one
// from the selected actors and places its actors again at a clicked point.
// The data is a map document of "Begin Actor" blocks (UnMapFile.h), saved
// as the file "<object path>.prebuild" under the content folder
// ("Camps.Small.Fire" is "Camps/Small/Fire.prebuild"). Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

class UARVPrebuild : public UObject
{
    DECLARE_CLASS(UARVPrebuild, UObject, CLASS_Intrinsic, Engine)

    FString Data;
};

// The engine's network-driver package declares this class in script; its
// native side has nothing of its own.
class UTestIpDrv : public UObject
{
    DECLARE_CLASS(UTestIpDrv, UObject, CLASS_Intrinsic, IpDrv)
};
