// The terrain editor panel's tool buttons: button k has command id
// FirstTerrainToolId + k and selects the mode's tool of that name (any
// case); an empty name selects nothing.
#pragma once

#include <cstdint>
#include <iterator>

constexpr std::int32_t FirstTerrainToolId = 32921;
constexpr const wchar_t* TerrainToolButtonNames[] = {
    L"AddRemoveSectors", L"", L"Paint", L"VertexEdit", L"", L"Flatten", L"", L"Smooth", L"Average", L"Noise", L"Visibility",
    L"Tex Pan", L"Tex Rotate", L"Tex Scale", L"", L"", L"SplitX", L"SplitY", L"Merge", L"OrientationFlip", L"Quad Select",
    L"Terrain Speckle", L"Terrain Gradient",
};
constexpr std::int32_t NumTerrainToolButtons = static_cast<std::int32_t>(std::size(TerrainToolButtonNames));
constexpr std::int32_t LastTerrainToolId = FirstTerrainToolId + NumTerrainToolButtons - 1;
