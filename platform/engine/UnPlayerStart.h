// APlayerStart: a spawn place of a map. The local player's pawn is put at
// the first one (FindPlayerStart) when the server names no place of its own;
// the editor places them. Not drawn, not hit by traces. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"

class UWorld;

class APlayerStart : public AActor
{
    DECLARE_CLASS(APlayerStart, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    APlayerStart() { bCollideActors = false; }

    // The first live player start of aWorld's loaded levels whose Tag is
    // aTag (NAME_None: any); null when there is none.
    static APlayerStart* FindPlayerStart(UWorld& aWorld, const FName& aTag = NAME_None);
};
