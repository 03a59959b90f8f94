// The engine's basic shaping brushes beside the game's tools: Paint raises
// (left button) or lowers the heights, or paints the chosen layer's weights
// (the stock paint dab); Smooth pulls each vertex towards the mean of its
// eight neighbours; Flatten pulls the vertices towards the height under the
// brush where the stroke began. Both pulls are a share of the gap per tick
// (the brush's falloff times Strength / 100 times the tick's seconds times
// PullPerSecond, at most all of it). Main thread only.
#pragma once

#include "editor/terrain/TerrainPaint.h"

#include <cstdint>
#include <vector>

class ATerrain;

// At Strength 100 a vertex under the brush's full weight closes this share
// of its gap each second: a held stroke settles within about a second.
constexpr float TerrainPullPerSecond = 4.0f;

// The share of the gap a vertex of brush weight aWeight closes in one tick.
float TerrainPullShare(float aWeight, float aStrength, float aDeltaTime);
// aDab's Strength is unused; the pull uses aStrength and aDeltaTime.
void TerrainSmooth(ATerrain& aTerrain, const FTerrainPaintDab& aDab, float aStrength, float aDeltaTime,
                   std::vector<ATerrain*>& aWritten);
void TerrainFlatten(ATerrain& aTerrain, const FTerrainPaintDab& aDab, std::uint16_t aTarget, float aStrength, float aDeltaTime,
                    std::vector<ATerrain*>& aWritten);
