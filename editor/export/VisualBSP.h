// VisualBSP: the tree of a visual's triangles that the platform keeps in a
// primitives file's "bsp2" block, with "bsp2_materials" naming each
// triangle's material.
//
// Built by taking, in triangle order, the first triangle of a set as the
// node's plane; a triangle whose three corners lie on the plane (within
// PlaneEpsilon) stays in the node, the others go front or back by the side
// of their centre. Triangles are not split. Points are on the vertex
// block's axes, (x, z, y) of the mesh. Block layout, little-endian, no
// padding:
//   0   8   "bsp2tree"
//   8   4   node count N (int32)
//   12  4   triangle count T (int32)
//   16  32N nodes: plane normal x y z and distance (floats), first triangle,
//           triangle count, front node, back node (int32; -1: none)
//   ..  40T triangles in node order: three corners x y z (floats), the
//           material's index in "bsp2_materials" (int32)
// The tree's depth is bounded by the triangle count: recursion is replaced
// by an explicit stack.
#pragma once

#include "editor/export/VisualMesh.h"

#include <string>
#include <vector>

namespace VisualBSP
{
    // Corners within this many metres of a plane lie on it.
    inline constexpr float PlaneEpsilon = 0.0001f;

    // The block of aMesh's triangles; empty when it has none. aMaterials
    // receives the material identifiers in the block's material order.
    std::string build(const VisualMesh& aMesh, std::vector<std::string>& aMaterials);
}
