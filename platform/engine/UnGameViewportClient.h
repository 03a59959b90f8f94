// UGameViewportClient: the engine object through which the game takes part
// in the viewport: the class named by [Engine.Engine] GameViewportClientClass
// (default "Engine.GameViewportClient") is made once by the game engine's
// Init and rooted. The game's class derives from it. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

class UGameViewportClient : public UObject
{
    DECLARE_CLASS(UGameViewportClient, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Whether the developer console may open.
    virtual bool ShouldAllowConsole() { return false; }
};
