/*
 * Times and places random paint dabs during a stroke. Tick adds up frame time until the interval
 * has passed, then draws a direction, distance, opacity and radius for each terrain, keeps the dab
 * within RadiusMin and hands it to TerrainPaint in terrain cells. The margin is static, so all
 * instances share the value the first dab fixed. Patches are updated once all dabs are painted,
 * while ModifiedTerrains gathers the terrains across ticks.
 */
#include "editor/terrain/TerrainSpeckleTool.h"

#include "editor/terrain/TerrainPaint.h"

#include "platform/engine/UnTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

float FModeTool_TerrainSpeckle::SpeckleMargin = 0.0f;
bool FModeTool_TerrainSpeckle::bSpeckleMarginSet = false;

namespace
{
    // The margin never exceeds this, so small brushes keep room for dabs.
    constexpr float MaxSpeckleMargin = 30.0f;
    constexpr float HeightSteps = 128.0f;
    constexpr float DirectionTolerance = 1e-8f;
}

// Random and RandMax belong together: a replaced generator needs its own maximum, or the draws
// leave 0 to 1.
FModeTool_TerrainSpeckle::FModeTool_TerrainSpeckle() : Random(std::rand), RandMax(RAND_MAX) {}

bool FModeTool_TerrainSpeckle::Tick(float aDeltaTime, const FTerrainToolSettings& aSettings, std::int32_t aSpeedMultiplier,
                                    const std::vector<ATerrain*>& aTerrains, const FVector& aHit, bool bLeftButton)
{
    // No strength, no dabs (the interval would divide by zero).
    if (aSettings.Strength <= 0.0f)
        return false;
    SpeckleTimer += aDeltaTime;
    // Multiplier 1 and Strength 100 give 0.01 seconds. The timer restarts from zero, so a long
    // frame still yields a single round of dabs.
    if (SpeckleTimer < static_cast<float>(aSpeedMultiplier) / aSettings.Strength)
        return false;
    SpeckleTimer = 0.0f;
    if (!bSpeckleMarginSet)
    {
        SpeckleMargin = std::min(aSettings.RadiusMin, MaxSpeckleMargin);
        bSpeckleMarginSet = true;
    }
    // The generator's whole range maps onto 0 ... 1.
    const auto draw = [this] { return static_cast<float>(Random()) / static_cast<float>(RandMax); };
    std::vector<ATerrain*> written;
    for (ATerrain* terrain : aTerrains)
    {
        if (terrain == nullptr)
            continue;
        const float r1 = draw();
        const float r2 = draw() * 2.0f - 1.0f;
        const float r3 = draw() * 2.0f - 1.0f;
        FVector direction(r3, r2, 0.0f);
        const float length = std::hypot(direction.X, direction.Y);
        // A vector too short to normalise is kept as it is, which avoids dividing by zero.
        if (length >= DirectionTolerance)
            direction = FVector(direction.X / length, direction.Y / length, 0.0f);
        const float sign = bLeftButton ? 1.0f : -1.0f;
        // With the limits swapped, the low end equals the maximum and the draw always returns that
        // maximum. The radius below follows the same rule.
        const float opacityLow = static_cast<float>(std::min(aSettings.OpacityMin, aSettings.OpacityMax));
        const float opacity = draw() * (static_cast<float>(aSettings.OpacityMax) - opacityLow) + opacityLow;
        const float strength = opacity / terrain->DrawScale3D.Z * aDeltaTime * HeightSteps;
        const float radiusLow = static_cast<float>(std::min(aSettings.SpeckleRadiusMin, aSettings.SpeckleRadiusMax));
        float radius = draw() * (static_cast<float>(aSettings.SpeckleRadiusMax) - radiusLow) + radiusLow;
        radius = std::min(radius, aSettings.RadiusMin);
        // For RadiusMin 256 and margin 30 the offset runs from -30 to 226; a negative one lands on
        // the opposite side of the hit.
        const float offset = aSettings.RadiusMin * r1 - SpeckleMargin;
        FVector centre(aHit.X + direction.X * offset, aHit.Y + direction.Y * offset, aHit.Z);
        if (std::hypot(centre.X - aHit.X, centre.Y - aHit.Y) + radius > aSettings.RadiusMin)
        {
            // A radius of 64 at offset 226 would reach 290, past 256, so the centre moves in to
            // 192. The cap on radius above keeps this from going negative.
            const float inward = aSettings.RadiusMin - radius;
            centre = FVector(aHit.X + direction.X * inward, aHit.Y + direction.Y * inward, aHit.Z);
        }
        const float cellX = terrain->DrawScale * terrain->DrawScale3D.X;
        const float cellY = terrain->DrawScale * terrain->DrawScale3D.Y;
        FTerrainPaintDab dab;
        dab.LayerIndex = aSettings.LayerIndex;
        dab.LocalX = (centre.X - terrain->Location.X) / cellX;
        dab.LocalY = (centre.Y - terrain->Location.Y) / cellY;
        dab.MinRadius = radius / cellX;
        // The dab keeps the brush's falloff width: 512 - 256 + 64 = 320 units.
        dab.MaxRadius = (aSettings.RadiusMax - aSettings.RadiusMin + radius) / cellX;
        dab.Direction = sign;
        dab.Strength = strength;
        dab.MinX0 = static_cast<std::int32_t>(std::floor(dab.LocalX - dab.MaxRadius));
        dab.MinY0 = static_cast<std::int32_t>(std::floor(dab.LocalY - dab.MaxRadius));
        dab.MaxX0 = static_cast<std::int32_t>(std::ceil(dab.LocalX + dab.MaxRadius));
        dab.MaxY0 = static_cast<std::int32_t>(std::ceil(dab.LocalY + dab.MaxRadius));
        TerrainPaint(*terrain, dab, written);
        if (std::find(ModifiedTerrains.begin(), ModifiedTerrains.end(), terrain) == ModifiedTerrains.end())
            ModifiedTerrains.push_back(terrain);
    }
    for (ATerrain* terrain : written)
        terrain->UpdatePatches(0, 0, terrain->NumPatchesX(), terrain->NumPatchesY());
    return true;
}
