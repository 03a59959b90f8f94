/*
 * Applies one brush dab to a terrain's heights or to one layer's weights. TerrainPaint walks the
 * dab's vertex rectangle, weights each vertex with TerrainBrushFalloff and writes through the
 * shared terrain access functions.
 */
#include "editor/terrain/TerrainPaint.h"

#include "editor/terrain/TerrainAccess.h"

#include "platform/engine/UnTerrain.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A full-strength step: heights by 10 raw units, weights by a tenth of
    // their range, per strength unit.
    constexpr float HeightStep = 10.0f;
    constexpr float AlphaStep = 25.5f;
}

// Full strength up to aMin, then a straight fall to zero at aMax: with radii 2 and 6, distance 3
// gives 0.75. Equal radii never reach the division.
float TerrainBrushFalloff(float aDistance, float aMin, float aMax)
{
    if (aDistance <= aMin)
        return 1.0f;
    if (aDistance < aMax)
        return 1.0f - (aDistance - aMin) / (aMax - aMin);
    return 0.0f;
}

void TerrainPaint(ATerrain& aTerrain, const FTerrainPaintDab& aDab, std::vector<ATerrain*>& aWritten)
{
    // The bounds are inclusive and, like the centre and radii, in vertex units.
    for (std::int32_t y = aDab.MinY0; y <= aDab.MaxY0; ++y)
        for (std::int32_t x = aDab.MinX0; x <= aDab.MaxX0; ++x)
        {
            const float distance = std::hypot(static_cast<float>(x) - aDab.LocalX, static_cast<float>(y) - aDab.LocalY);
            const float weight = TerrainBrushFalloff(distance, aDab.MinRadius, aDab.MaxRadius);
            if (weight <= 0.0f)
                continue;
            if (aDab.LayerIndex < 0)
            {
                std::uint16_t current = 0;
                if (!TerrainGetHeight(&aTerrain, x, y, current))
                    continue;
                // Height 32768 with weight 0.5, strength 2 and direction 1 becomes 32778; a
                // negative direction lowers it.
                const float value = static_cast<float>(current) + weight * aDab.Strength * aDab.Direction * HeightStep;
                TerrainSetHeight(&aTerrain, x, y, static_cast<std::int64_t>(std::trunc(std::clamp(value, -1.0f, 65536.0f))),
                                 &aWritten);
                continue;
            }
            // The stand-in keeps one weight per vertex: one write per vertex,
            // or a dab would add itself once per sample.
            const FTerrainVertex vertex = FindTerrainForVertex(&aTerrain, x, y);
            if (vertex.Terrain == nullptr)
                continue;
            const std::int32_t sampleX = AlphaSamplesPerVertex * vertex.X;
            const std::int32_t sampleY = AlphaSamplesPerVertex * vertex.Y;
            const float current = TerrainGetAlpha(*vertex.Terrain, aDab.LayerIndex, sampleX, sampleY);
            // Floor rounds down in both directions: from 100, a full step of 25.5 gives 125
            // upwards and 74 downwards. The clamp then keeps the cast within a byte.
            const float value = std::floor(current + weight * aDab.Strength * aDab.Direction * AlphaStep);
            TerrainSetAlpha(*vertex.Terrain, aDab.LayerIndex, sampleX, sampleY,
                            static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)));
        }
}
