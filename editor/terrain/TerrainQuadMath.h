// Small helpers of the quad selection: the X/Y box of a point list and the
// hash keys that find a quad or a point without a quadratic search.
#pragma once

#include "platform/engine/UnMath.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

// Points closer than this are one: the selection's positions are computed
// from the same vertex indices, so a match is in practice exact.
constexpr float QuadPointTolerance = 1e-8f;

// -0 and +0 are one position.
inline std::uint32_t FloatKey(float aValue)
{
    return std::bit_cast<std::uint32_t>(aValue == 0.0f ? 0.0f : aValue);
}

inline std::uint64_t QuadKey(float aX, float aY)
{
    return (static_cast<std::uint64_t>(FloatKey(aX)) << 32) | FloatKey(aY);
}

struct FQuadBox
{
    float MinX = 0.0f;
    float MinY = 0.0f;
    float MaxX = 0.0f;
    float MaxY = 0.0f;
    float MinZ = 0.0f;
    float MaxZ = 0.0f;

    // All zero for no points.
    static FQuadBox Of(const std::vector<FVector>& aPoints)
    {
        if (aPoints.empty())
            return {};
        FQuadBox box{std::numeric_limits<float>::max(),  std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                     std::numeric_limits<float>::max(),  std::numeric_limits<float>::lowest()};
        for (const FVector& point : aPoints)
        {
            box.MinX = std::min(box.MinX, point.X);
            box.MinY = std::min(box.MinY, point.Y);
            box.MaxX = std::max(box.MaxX, point.X);
            box.MaxY = std::max(box.MaxY, point.Y);
            box.MinZ = std::min(box.MinZ, point.Z);
            box.MaxZ = std::max(box.MaxZ, point.Z);
        }
        return box;
    }
};
