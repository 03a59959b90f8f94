// The pieces a level's brush model is cut into for the export: cubes of
// PieceSize engine units over the model's bounds, numbered x outermost, z
// innermost. Each face is clipped to every piece box it overlaps (each box
// one unit larger on every side than its cube, so neighbours overlap by two
// units and no seam opens); a clipped face of two vertices or fewer is
// dropped.
#pragma once

#include "platform/engine/UnBrush.h"

#include <array>
#include <cstdint>
#include <vector>

struct FPieceGrid
{
    // 50 server metres: a chunk holds four pieces across.
    static constexpr float PieceSize = 5000.0f;

    FVector Min;
    std::array<std::int32_t, 3> Count{0, 0, 0};

    // The grid over the model's bounds; no pieces without vertices.
    static FPieceGrid over(const FLevelModel& aModel);
    std::size_t size() const
    {
        return static_cast<std::size_t>(Count[0]) * static_cast<std::size_t>(Count[1]) *
               static_cast<std::size_t>(Count[2]);
    }
    // The piece box of piece aIndex (its cube grown by one unit).
    void box(std::size_t aIndex, FVector& aMin, FVector& aMax) const;
    FVector centre(std::size_t aIndex) const;
    // Each piece's polygons, the model's faces clipped to its box.
    std::vector<std::vector<std::vector<FVector>>> clip(const FLevelModel& aModel) const;
};
