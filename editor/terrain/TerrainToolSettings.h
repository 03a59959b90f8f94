// The settings the terrain tools share (the panel writes them): the brush's
// two radii (world units), its strength, the layer painted, and the speckle
// tool's ranges.
#pragma once

#include <cstdint>

struct FTerrainToolSettings
{
    // Full strength within RadiusMin, falling off to nothing at RadiusMax.
    float RadiusMin = 256.0f;
    float RadiusMax = 512.0f;
    float Strength = 100.0f;
    // The layer painted; -1: heights.
    std::int32_t LayerIndex = -1;
    // The speckle dabs' radius (world units) and opacity (strength units).
    std::int32_t SpeckleRadiusMin = 16;
    std::int32_t SpeckleRadiusMax = 64;
    std::int32_t OpacityMin = 10;
    std::int32_t OpacityMax = 100;
};
