// Distance-streamed levels, and the map file's streaming-level block as
// world objects.
//
// A chunked world declares one ULevelStreamingDistance per chunk map, its
// Origin at the chunk's centre: the level belongs to the viewer while it is
// within MaxDistance of that point. In a map file the block names its class
// and the distance keys only for such a level, and the visibility flags
// only when they differ from their defaults, so maps of plain streaming
// levels read and write as before:
//
//   Begin StreamingLevel
//     Package=Maps/World-00010002
//     Origin=(X=15000,Y=25000,Z=5000)
//     Class=Engine.LevelStreamingDistance
//     MaxDistance=50000
//     DrawColor=(R=0.2,G=0.8,B=0.4,A=1)
//     ShouldBeVisibleInEditor=False
//   End StreamingLevel
//
// Main thread only.
#pragma once

#include "platform/engine/UnWorld.h"

struct FMapStreamingLevel;

class ULevelStreamingDistance : public ULevelStreaming
{
    DECLARE_CLASS(ULevelStreamingDistance, ULevelStreaming, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Engine units from Origin within which the level is streamed in.
    float MaxDistance = 0.0f;
    // The colour the editor draws the level's bounds and name in.
    FLinearColor DrawColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// A streaming level of aWorld made from a map's block (its class, origin and
// flags), not yet loaded; null when the object cannot be made.
ULevelStreaming* appMakeStreamingLevel(UWorld& aWorld, const FMapStreamingLevel& aEntry);
// The block that writes aLevel back.
FMapStreamingLevel appDescribeStreamingLevel(const ULevelStreaming& aLevel);
