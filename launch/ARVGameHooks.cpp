#include "launch/ARVGameHooks.h"

#include "platform/engine/UnLog.h"

// Each hook gains the start-up and shut-down steps of the subsystems as they
// are built; until then a hook only marks its place in the launch order.

void ARVPreInit()
{
    debugf("Init", "ARVPreInit");
}

void ARVPreEngineInit()
{
    debugf("Init", "ARVPreEngineInit");
}

void ARVPostEngineInit()
{
    debugf("Init", "ARVPostEngineInit");
}

void ARVEngineExit()
{
    debugf("Exit", "ARVEngineExit");
}
