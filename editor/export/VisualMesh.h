// VisualMesh: one piece of static geometry as the server platform receives
// it, built from a static mesh's convex collision hulls or from a level
// model's solid polygons, then sorted, merged and written as a render set,
// its index and vertex blocks and an XML dump of them.
//
// Positions are server metres on the export axes: 0.01 x (engine Y, engine
// X, engine Z); the writer stores (x, y, z) as (x, z, y). Readers snap every
// position to a multiple of 0.001 (Snap) and weld exactly equal vertices.
// Not thread-safe; one mesh is built by one thread.
#pragma once

#include "editor/export/VisualMaterial.h"
#include "editor/export/VisualVertex.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/UnMeshAssets.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class BWResource;
class BinSection;
class XMLSection;

class VisualMesh
{
public:
    // Coordinates at or beyond this many metres are dropped from a level
    // model: the platform's space limit.
    static constexpr float MaxCoordinate = 262143.0f;
    // Past this many vertices the index entries are 32 bits wide.
    static constexpr std::size_t MaxShortVertices = 65536;

    std::vector<VisualVertex> Vertices;
    std::vector<VisualTriangle> Triangles;
    // Distinct materials (findOrAddMaterial), and the material index of
    // each of the source's material slots.
    std::vector<VisualMaterial> Materials;
    std::vector<std::int32_t> MaterialSlots;
    std::string Identifier = "Scene Root";
    std::array<float, 3> BoundsMin{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    std::array<float, 3> BoundsMax{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    bool Snap = true;

    // Fills an empty mesh from the hulls; every face a triangle of the one
    // default material, wound for the platform, with smoothed normals.
    // False when the hulls hold no point.
    bool readCollisionHulls(const std::vector<FKConvexElem>& aHulls);
    // Fills an empty mesh from triangles of engine points (indices into
    // aPoints), placed relative to aOrigin; a triangle with a coordinate at
    // or past MaxCoordinate is dropped. Normals stay zero. False when
    // nothing remains.
    bool readTriangles(const std::vector<FVector>& aPoints, const std::vector<std::array<std::int32_t, 3>>& aTriangles,
                       const FVector& aOrigin);

    // The index of the first material equal to aMaterial, or of the
    // appended copy.
    std::int32_t findOrAddMaterial(const VisualMaterial& aMaterial);
    // The default material, its index appended to the slots; the readers
    // call it first, so it is material 0.
    void addDefaultMaterial();
    // Every material's resources, in material order.
    void collectMaterialResources(std::vector<std::string>& aResources) const;

    // Multiples of 0.001, halves away from zero.
    static float snapped(float aValue);
    // Converts, snaps and welds one point into corner aCorner of aTriangle.
    void addVertex(const std::array<float, 3>& aPosition, std::int32_t aSourceIndex, VisualTriangle& aTriangle,
                   int aCorner);
    // The index of an equal vertex sharing a smoothing bit, or of the
    // appended one.
    std::int32_t findOrAddVertex(const VisualVertex& aVertex);
    void reverseWinding();
    void computeNormals();
    // The bounding box of the vertices; false without vertices.
    bool finishStatic();
    // Triangles by material; the vertices of each material contiguous, in
    // order of first use, unused ones dropped.
    void sortTriangles();
    // Joins vertices within 0.0001 of each other in the same unit cell.
    void mergeVertices();

    // Sorts and merges, then sets the blocks "<Identifier>.indices" and
    // "<Identifier>.vertices" (no prefix without aUseIdentifier) in
    // aPrimitives, fills aDump with "faces" and "vertices", and appends a
    // "renderSet" to aVisual naming them, with one primitive group per
    // material in use (carried from aPrevious where it has one). Material
    // paths are made relative to aResources' root when it is given.
    void save(XMLSection& aVisual, const DataSection* aPrevious, BinSection& aPrimitives, XMLSection& aDump,
              bool aUseIdentifier, const BWResource* aResources = nullptr);

private:
    std::map<VisualVertexKey, std::set<std::int32_t>> mWeld;
    // Source index to the vertices made from it, for smoothing.
    std::map<std::int32_t, std::vector<std::int32_t>> mShared;
};
