/*
 * Makes dragged actors keep their height over the ground. FollowTerrainDrag takes the height at
 * the old and the new place through FindLoadedTerrainVertexZ, which asks FindTerrainVertexZ level
 * by level, and puts the difference into the step's Z. Heights are those of the nearest vertex,
 * not interpolated across a quad.
 */
#include "editor/terrain/TerrainFollowDrag.h"

#include "editor/terrain/TerrainSelActor.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Delta components below this count as no move (float epsilon).
    constexpr float MoveTolerance = 1.1920929e-7f;

    // The dragged actor's own level first, then every other loaded level: in
    // a chunked world the ground past a chunk border is the next chunk's.
    bool FindLoadedTerrainVertexZ(const ULevel& aLevel, const FVector& aPoint, float& aZ)
    {
        if (FindTerrainVertexZ(aLevel, aPoint, aZ))
            return true;
        // Without a world only the actor's own level can answer.
        if (GWorld == nullptr)
            return false;
        for (const ULevel* level : GWorld->GetLevels())
            if (level != &aLevel && FindTerrainVertexZ(*level, aPoint, aZ))
                return true;
        return false;
    }
}

bool FindTerrainVertexZ(const ULevel& aLevel, const FVector& aPoint, float& aZ)
{
    for (AActor* actor : aLevel.GetActors())
    {
        if (actor == nullptr || actor->IsPendingKill() || !actor->IsA(ATerrain::StaticClass()))
            continue;
        const auto& terrain = static_cast<const ATerrain&>(*actor);
        // Fewer than two vertices along a side span no quad, so there is no ground to stand on.
        if (terrain.NumVerticesX < 2 || terrain.NumVerticesY < 2)
            continue;
        const float cellX = terrain.DrawScale3D.X * terrain.DrawScale;
        const float cellY = terrain.DrawScale3D.Y * terrain.DrawScale;
        // Turns the world position into grid units. With a cell of 256, a point 600 past the
        // terrain's origin lies at 2.34 and takes vertex 2. Both borders count as inside.
        const float localX = (aPoint.X - terrain.Location.X) / cellX;
        const float localY = (aPoint.Y - terrain.Location.Y) / cellY;
        if (localX < 0.0f || localY < 0.0f || localX > static_cast<float>(terrain.NumPatchesX()) ||
            localY > static_cast<float>(terrain.NumPatchesY()))
            continue;
        // The grid is regular: the nearest vertex is the rounded position.
        const auto x = static_cast<std::int32_t>(std::lround(localX));
        const auto y = static_cast<std::int32_t>(std::lround(localY));
        aZ = terrain.GetVertexLocation(std::min(x, terrain.NumVerticesX - 1), std::min(y, terrain.NumVerticesY - 1)).Z;
        return true;
    }
    return false;
}

std::vector<FVector> FollowTerrainDrag(const ULevel& aLevel, const std::vector<AActor*>& aActors, FVector aDelta,
                                       bool bFollowTerrain)
{
    std::vector<FVector> moves;
    for (AActor* actor : aActors)
    {
        // Tested afresh for each actor against the current delta. Once a follower has given it a
        // Z, later actors no longer count as horizontal and take it as it is.
        const bool horizontal = (std::fabs(aDelta.X) > MoveTolerance || std::fabs(aDelta.Y) > MoveTolerance) &&
                                std::fabs(aDelta.Z) < MoveTolerance;
        const bool follows = bFollowTerrain && actor != nullptr && horizontal && !actor->IsA(ATerrain::StaticClass()) &&
                             CastToQuadSelectionActor(actor) == nullptr;
        float from = 0.0f;
        if (follows && FindLoadedTerrainVertexZ(aLevel, actor->Location, from))
        {
            float to = 0.0f;
            // Ground at 100 before and 130 after gives a Z of 30. An actor that starts off the
            // terrain skips this block and keeps the plain delta.
            if (FindLoadedTerrainVertexZ(aLevel, actor->Location + aDelta, to))
                aDelta.Z = to - from;
            else
                aDelta = FVector();
        }
        // Pushed for null actors too, so that the result matches aActors index by index.
        moves.push_back(aDelta);
    }
    return moves;
}
