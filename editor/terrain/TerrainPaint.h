// The stock paint stroke of the terrain tools: heights or a layer's weights
// raised (or, with a negative direction, lowered) by a brush of full
// strength within the minimum radius and a linear falloff to the maximum.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class ATerrain;

struct FTerrainPaintDab
{
    std::int32_t LayerIndex = -1; // -1: heights
    float LocalX = 0.0f;          // the centre, in vertices
    float LocalY = 0.0f;
    float MinRadius = 0.0f;       // in vertices
    float MaxRadius = 0.0f;
    float Direction = 1.0f;
    float Strength = 0.0f;
    // The vertex rectangle, unclamped: indices past the edge continue in
    // the neighbours.
    std::int32_t MinX0 = 0;
    std::int32_t MinY0 = 0;
    std::int32_t MaxX0 = 0;
    std::int32_t MaxY0 = 0;
};

// Paints one dab; the terrains whose heights it wrote are added to
// aWritten (once each) for the caller's UpdatePatches.
void TerrainPaint(ATerrain& aTerrain, const FTerrainPaintDab& aDab, std::vector<ATerrain*>& aWritten);
// 1 within aMin, falling linearly to 0 at aMax.
float TerrainBrushFalloff(float aDistance, float aMin, float aMax);
