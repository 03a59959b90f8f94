// UBigWorldInfo: the engine's one object of the server platform's settings
// (engine class "Engine.BigWorldInfo"). The game engine makes it at its
// initialisation from the class named by the game ini's
// [Engine.BigWorldInfo] DefaultBigWorld (this class or a derived one), keeps
// it for its lifetime and calls Init once. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

class UBigWorldInfo : public UObject
{
    DECLARE_CLASS(UBigWorldInfo, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Nothing to set up here; derived classes may.
    virtual void Init() {}
};
