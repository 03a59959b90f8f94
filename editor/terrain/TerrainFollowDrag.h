// The widget drag's terrain following: with the editor's follow-terrain
// flag set, a horizontal drag step of an actor takes its vertical part from
// the terrain heights under the old and the new place, so the actor keeps
// its height above the ground. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"

#include <vector>

class AActor;
class ULevel;

// The world Z of the vertex nearest aPoint on the first terrain of aLevel
// (actor order) whose area holds aPoint in X and Y; false when none does.
bool FindTerrainVertexZ(const ULevel& aLevel, const FVector& aPoint, float& aZ);

// One drag step of aActors (in selection order) by aDelta, the terrains
// searched in aLevel and then in the world's other loaded levels: the first actor
// that follows changes the delta (its Z from the terrain, or no move at all
// off the terrain) and every later actor moves by the changed one. Returns
// the delta each actor moves by, in order.
std::vector<FVector> FollowTerrainDrag(const ULevel& aLevel, const std::vector<AActor*>& aActors, FVector aDelta,
                                       bool bFollowTerrain);
