// AWorldInfo: the one actor every level has from its creation to its
// cleanup. Code that needs some actor of the world (a placement fallback)
// uses it. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

class AWorldInfo : public AActor
{
    DECLARE_CLASS(AWorldInfo, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)
};
