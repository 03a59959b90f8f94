// The terrain tool that, while the stroke is held, scatters small dabs of
// random radius and opacity inside the brush instead of painting all of
// it: at most Strength / multiplier dabs a second ("SpeckleSpeedMultiplier"
// of [UnrealEd.TerrainEditOptions], default 1). Main thread only.
#pragma once

#include "editor/terrain/TerrainToolSettings.h"

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <vector>

class ATerrain;

class FModeTool_TerrainSpeckle
{
public:
    static constexpr std::int32_t ToolId = 21;
    static const wchar_t* GetName() { return L"Terrain Speckle"; }

    // Seconds since the last dab; kept between strokes.
    float SpeckleTimer = 0.0f;
    // The generator the dabs are drawn from (0 ... RandMax).
    int (*Random)() = nullptr;
    int RandMax = 0;

    FModeTool_TerrainSpeckle();

    // One tick of the stroke over the terrains under the brush (nulls
    // skipped), the brush hit at aHit: one dab on each when the timer
    // allows. True when it dabbed. A Strength of 0 or less makes no dab.
    bool Tick(float aDeltaTime, const FTerrainToolSettings& aSettings, std::int32_t aSpeedMultiplier,
              const std::vector<ATerrain*>& aTerrains, const FVector& aHit, bool bLeftButton);

    // The inward margin of every dab of the run, fixed by the first dab's
    // RadiusMin (at most 30 units).
    static float SpeckleMargin;
    static bool bSpeckleMarginSet;
    std::vector<ATerrain*> ModifiedTerrains;
};
