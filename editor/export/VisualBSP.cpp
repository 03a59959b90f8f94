/*
 * Builds a binary space partition over a mesh's triangles and serialises it as one block.
 * Triangles are first copied with swapped axes and renumbered materials, then a work stack splits
 * them into nodes, and finally nodes and reordered triangles are appended to the block. Nodes
 * refer to triangles by range and to children by index, so both arrays must be written in the
 * order they were built.
 */
#include "editor/export/VisualBSP.h"

#include "editor/export/ExportBinary.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace
{
    using FPoint = std::array<float, 3>;

    struct FTriangle
    {
        std::array<FPoint, 3> Corners;
        std::int32_t Material;
    };
    // First and Count name a run in the reordered triangle list, and -1 in Front or Back means no
    // child on that side.
    struct FNode
    {
        std::array<float, 4> Plane{};
        std::int32_t First = 0;
        std::int32_t Count = 0;
        std::int32_t Front = -1;
        std::int32_t Back = -1;
    };


    std::array<float, 4> planeOf(const FTriangle& aTriangle)
    {
        const FPoint& a = aTriangle.Corners[0];
        const FPoint& b = aTriangle.Corners[1];
        const FPoint& c = aTriangle.Corners[2];
        const FPoint u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const FPoint v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        FPoint n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area has a zero normal, which is left as it is to avoid dividing by
        // zero.
        if (length > 0.0f)
            n = {n[0] / length, n[1] / length, n[2] / length};
        return {n[0], n[1], n[2], n[0] * a[0] + n[1] * a[1] + n[2] * a[2]};
    }
    float distance(const std::array<float, 4>& aPlane, const FPoint& aPoint)
    {
        return aPlane[0] * aPoint[0] + aPlane[1] * aPoint[1] + aPlane[2] * aPoint[2] - aPlane[3];
    }
}

std::string VisualBSP::build(const VisualMesh& aMesh, std::vector<std::string>& aMaterials)
{
    aMaterials.clear();
    if (aMesh.Triangles.empty())
        return {};
    std::map<std::int32_t, std::int32_t> materialOrder;
    std::vector<FTriangle> triangles;
    for (const VisualTriangle& triangle : aMesh.Triangles)
    {
        FTriangle out{};
        for (std::size_t c = 0; c < 3; ++c)
        {
            // On the axes of the vertex block, (x, z, y), as the tree's
            // readers meet the triangles there.
            const auto& position = aMesh.Vertices[static_cast<std::size_t>(triangle.Index[c])].Position;
            out.Corners[c] = {position[0], position[2], position[1]};
        }
        // Materials are numbered by first appearance, and emplace leaves a known entry alone: mesh
        // indices 5, 2, 5 become 0, 1, 0. The number is also the position in aMaterials, so the
        // two must grow together.
        const auto [entry, added] =
            materialOrder.emplace(triangle.MaterialIndex, static_cast<std::int32_t>(aMaterials.size()));
        if (added)
        {
            // A negative index becomes a huge unsigned value, fails the range test and gets the
            // name "empty" like one past the end.
            const auto material = static_cast<std::size_t>(triangle.MaterialIndex);
            aMaterials.push_back(material < aMesh.Materials.size() ? aMesh.Materials[material].Identifier : "empty");
        }
        out.Material = entry->second;
        triangles.push_back(out);
    }

    std::vector<FNode> nodes;
    std::vector<FTriangle> ordered;
    // Each entry: a set of triangles, and where the new node's index goes.
    struct FPending
    {
        std::vector<FTriangle> Set;
        std::int32_t Parent;
        bool Front;
    };
    // An explicit stack replaces recursion because one-sided splits can make the tree as deep as
    // there are triangles.
    std::vector<FPending> stack;
    stack.push_back({std::move(triangles), -1, false});
    while (!stack.empty())
    {
        FPending pending = std::move(stack.back());
        stack.pop_back();
        // The parent was stored before its children were pushed, so its link can be filled in now
        // that the child's index is known. The root has parent -1 and skips this.
        const auto index = static_cast<std::int32_t>(nodes.size());
        if (pending.Parent >= 0)
            (pending.Front ? nodes[static_cast<std::size_t>(pending.Parent)].Front
                           : nodes[static_cast<std::size_t>(pending.Parent)].Back) = index;
        FNode node;
        node.Plane = planeOf(pending.Set.front());
        node.First = static_cast<std::int32_t>(ordered.size());
        std::vector<FTriangle> front;
        std::vector<FTriangle> back;
        // The plane's own triangle stays in its node whatever rounding
        // says, so every step takes one triangle and the build ends.
        ordered.push_back(pending.Set.front());
        for (std::size_t i = 1; i < pending.Set.size(); ++i)
        {
            const FTriangle& triangle = pending.Set[i];
            float centre = 0.0f;
            bool onPlane = true;
            for (const FPoint& corner : triangle.Corners)
            {
                const float d = distance(node.Plane, corner);
                onPlane = onPlane && std::fabs(d) <= PlaneEpsilon;
                centre += d;
            }
            // Triangles are never cut. One off the plane goes whole to the side given by the sum
            // of its corner distances: 3, -1, -1 sum to 1 and go to the front, while a sum of zero
            // goes to the back.
            if (onPlane)
                ordered.push_back(triangle);
            else
                (centre > 0.0f ? front : back).push_back(triangle);
        }
        // The run is contiguous because child sets add their triangles only when they are popped
        // later.
        node.Count = static_cast<std::int32_t>(ordered.size()) - node.First;
        nodes.push_back(node);
        // The back set is pushed first so that the front is popped first; a front child therefore
        // directly follows its parent, and its whole subtree precedes the back one.
        if (!back.empty())
            stack.push_back({std::move(back), index, false});
        if (!front.empty())
            stack.push_back({std::move(front), index, true});
    }

    // The tag and two counts take 16 bytes, each node 32 and each triangle 40, so one node with
    // two triangles makes 128 bytes.
    std::string block = "bsp2tree";
    ExportAppendI32(block, static_cast<std::int32_t>(nodes.size()));
    ExportAppendI32(block, static_cast<std::int32_t>(ordered.size()));
    for (const FNode& node : nodes)
    {
        for (const float value : node.Plane)
            ExportAppendF32(block, value);
        for (const std::int32_t value : {node.First, node.Count, node.Front, node.Back})
            ExportAppendI32(block, value);
    }
    for (const FTriangle& triangle : ordered)
    {
        for (const FPoint& corner : triangle.Corners)
            for (const float value : corner)
                ExportAppendF32(block, value);
        ExportAppendI32(block, triangle.Material);
    }
    return block;
}
