// One vertex and one triangle of a visual mesh, as the export builds them
// before writing. Positions are on the export axes (server metres, the
// writer swaps the second and third components).
#pragma once

#include <array>
#include <compare>
#include <cstdint>

struct VisualVertex
{
    std::array<float, 3> Position{};
    std::array<float, 3> Normal{};
    std::array<float, 2> Uv{};
    std::int32_t SourceIndex = 0;
    std::uint32_t SmoothingMask = 1;
    std::array<float, 3> Binormal{};
    std::array<float, 3> Tangent{};
    std::int32_t NodeIndex = 0;
};

// The weld key: every field but the smoothing mask, compared exactly.
struct VisualVertexKey
{
    std::array<float, 3> Position;
    std::array<float, 3> Normal;
    std::array<float, 2> Uv;
    std::int32_t SourceIndex;
    std::array<float, 3> Binormal;
    std::array<float, 3> Tangent;
    std::int32_t NodeIndex;

    explicit VisualVertexKey(const VisualVertex& aVertex)
        : Position(aVertex.Position), Normal(aVertex.Normal), Uv(aVertex.Uv), SourceIndex(aVertex.SourceIndex),
          Binormal(aVertex.Binormal), Tangent(aVertex.Tangent), NodeIndex(aVertex.NodeIndex)
    {
    }
    auto operator<=>(const VisualVertexKey&) const = default;
};

struct VisualTriangle
{
    std::array<std::int32_t, 3> Index{};
    std::array<std::int32_t, 3> SourceIndex{};
    std::uint32_t SmoothingMask = 1;
    std::int32_t MaterialIndex = 0;
};
