// Line traces: what a trace may hit (the trace flags) and what it reports.
//
// UWorld::LineTrace walks the world's live actors: terrain (TRACE_Terrain),
// static meshes of world-geometry actors (TRACE_LevelGeometry, triangle
// exact), and the collision cylinders of pawns (TRACE_Pawns) and of other
// colliding actors (TRACE_Others). The other bits are accepted and change
// nothing here: the stand-in has no movers, volumes, materials or tesselated
// collision. Engine units. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnName.h"

#include <cstdint>

class AActor;
class UPrimitiveComponent;

// The engine's trace flag bits.
enum ETraceFlags : std::uint32_t
{
    TRACE_Pawns = 0x00001,
    TRACE_Movers = 0x00002,
    TRACE_Level = 0x00004,
    TRACE_Volumes = 0x00008,
    TRACE_Others = 0x00010,
    TRACE_OnlyProjActor = 0x00020,
    TRACE_Blocking = 0x00040,
    TRACE_LevelGeometry = 0x00080,
    TRACE_ShadowCast = 0x00100,
    TRACE_StopAtAnyHit = 0x00200,
    TRACE_SingleResult = 0x00400,
    TRACE_Material = 0x00800,
    TRACE_Visible = 0x01000,
    TRACE_Terrain = 0x02000,
    TRACE_Tesselation = 0x04000,
    TRACE_PhysicsVolumes = 0x08000,
    TRACE_TerrainIgnoreHoles = 0x10000,
    TRACE_ComplexCollision = 0x20000,

    // Everything that stands still: what a camera pulls in front of.
    TRACE_World = TRACE_Level | TRACE_Movers | TRACE_LevelGeometry | TRACE_Terrain,
    TRACE_Actors = TRACE_Pawns | TRACE_Movers | TRACE_Others | TRACE_LevelGeometry | TRACE_Terrain,
};

// The nearest hit of a trace. Time is the fraction of the way from start to
// end (0 at the start, 1 = no hit); Location = start + (end - start) * Time.
struct FCheckResult
{
    AActor* Actor = nullptr;
    // The component hit: the terrain has none, a static mesh its
    // UStaticMeshComponent, a pawn its collision cylinder.
    UPrimitiveComponent* Component = nullptr;
    FVector Location;
    // Unit normal of the surface hit, facing the start.
    FVector Normal;
    float Time = 1.0f;
    // Not filled by the stand-in (no per-bone collision).
    FName BoneName;
};
