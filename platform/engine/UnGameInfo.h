// AGameInfo: the actor that holds a world's game rules. The world spawns one
// of the class named by [Engine.GameInfo] DefaultGame (default
// "Engine.GameInfo") when a map is loaded; the game registers its own class.
// Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

class AGameInfo : public AActor
{
    DECLARE_CLASS(AGameInfo, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)
};
