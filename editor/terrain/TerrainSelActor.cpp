/*
 * Keeps the set of selected terrain quads and the mesh that displays it. SelectQuads appends
 * points, alpha words and layers; DeselectQuads finds quads by position and closes the gaps, and
 * both finish by rebuilding the mesh. Points and alpha are parallel arrays in quad order, so
 * whatever adds, drops or reorders one must do the same to the other. A quad is identified by the
 * exact world position of its first point. Mesh vertices are relative to the actor, so moving it
 * in X or Y calls for a rebuild.
 */
#include "editor/terrain/TerrainSelActor.h"

#include "editor/terrain/TerrainAccess.h"
#include "editor/terrain/TerrainQuadMath.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPackage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>

AARV_TerrainSelStaticMeshActor* GQuadSelectionActor = nullptr;

namespace
{
    // Raw heights step 1/128 of the terrain's Z scale; the mesh floats this
    // far above the selected heights so that it never hides in the terrain.
    constexpr float HeightSteps = 128.0f;
    constexpr float MeshLift = 10.0f;

    // Layers count as the same when their texture paths match; their other settings are not
    // compared.
    bool SameSetup(const FTerrainLayer& aLeft, const FTerrainLayer& aRight)
    {
        return aLeft.TexturePath == aRight.TexturePath;
    }

    // Selecting and deselecting must both compute positions through these two helpers: QuadKey
    // compares the bits of the floats, so a differently ordered calculation could round
    // differently and miss the quad.
    float VertexWorldX(const ATerrain& aTerrain, std::int32_t aX)
    {
        return static_cast<float>(aX) * aTerrain.DrawScale3D.X * aTerrain.DrawScale + aTerrain.Location.X;
    }
    float VertexWorldY(const ATerrain& aTerrain, std::int32_t aY)
    {
        return static_cast<float>(aY) * aTerrain.DrawScale3D.Y * aTerrain.DrawScale + aTerrain.Location.Y;
    }
}

AARV_TerrainSelStaticMeshActor* GetQuadSelectionActor()
{
    return GQuadSelectionActor;
}

bool HasQuadSelectionActor()
{
    return GQuadSelectionActor != nullptr;
}

AARV_TerrainSelStaticMeshActor* CreateQuadSelectionActor(ULevel& aLevel, const FVector& aLocation)
{
    // An existing actor is returned as it stands, with its location, options and selection
    // untouched; aLevel and aLocation matter only for a new one.
    if (GQuadSelectionActor != nullptr)
        return GQuadSelectionActor;
    auto* actor = aLevel.SpawnActor<AARV_TerrainSelStaticMeshActor>(NAME_None, aLocation, FRotator());
    if (actor == nullptr)
        return nullptr;
    actor->PostBeginPlay();
    actor->SelectionMirror = FVector(1.0f, 1.0f, 1.0f);
    actor->QuadSelOptions = (actor->QuadSelOptions | QSO_Height) & ~(QSO_Alpha | QSO_Layer | QSO_StaticMesh);
    GQuadSelectionActor = actor;
    return actor;
}

AARV_TerrainSelStaticMeshActor* CastToQuadSelectionActor(UObject* aObject)
{
    if (aObject == nullptr || !aObject->GetClass()->IsChildOf(AARV_TerrainSelStaticMeshActor::StaticClass()))
        return nullptr;
    return static_cast<AARV_TerrainSelStaticMeshActor*>(aObject);
}

void AARV_TerrainSelStaticMeshActor::Destroyed()
{
    // A map closed or the actor deleted: the next tool use makes a new one.
    if (GQuadSelectionActor == this)
        GQuadSelectionActor = nullptr;
    Super::Destroyed();
}

void AARV_TerrainSelStaticMeshActor::SelectQuads(ATerrain& aTerrain, std::int32_t aMinX, std::int32_t aMinY,
                                                 std::int32_t aMaxX, std::int32_t aMaxY)
{
    // The terrain selected from last supplies the scale for later rebuilds, even when the
    // selection spans several terrains.
    SourceTerrain = &aTerrain;
    // Quads by their first point: a lookup, so that selecting all of a
    // large terrain stays linear.
    std::unordered_set<std::uint64_t> selected;
    for (std::size_t point = 0; point < SelectedPoints.size(); point += PointsPerQuad)
        selected.insert(QuadKey(SelectedPoints[point].X, SelectedPoints[point].Y));
    // Neighbouring indices i + 1 and j + 1 are clamped to the last vertex, so a rectangle reaching
    // the edge repeats the edge height. A raw height of 33024 is stored as 256.
    const auto height = [&aTerrain](std::int32_t aX, std::int32_t aY) {
        const std::int32_t x = std::clamp(aX, 0, std::max(aTerrain.NumVerticesX - 1, 0));
        const std::int32_t y = std::clamp(aY, 0, std::max(aTerrain.NumVerticesY - 1, 0));
        return static_cast<float>(aTerrain.GetHeight(x, y)) - HeightZero;
    };
    for (std::int32_t j = aMinY; j < aMaxY; ++j)
        for (std::int32_t i = aMinX; i < aMaxX; ++i)
        {
            const float x0 = VertexWorldX(aTerrain, i);
            const float x1 = VertexWorldX(aTerrain, i + 1);
            const float y0 = VertexWorldY(aTerrain, j);
            const float y1 = VertexWorldY(aTerrain, j + 1);
            // The insert both tests and marks the quad. One already selected is skipped and keeps
            // the heights and alpha it was first taken with, so dragging over it again adds no
            // duplicate.
            if (!selected.insert(QuadKey(x0, y1)).second)
                continue;
            SelectedPoints.push_back({x0, y1, height(i, j + 1)});
            SelectedPoints.push_back({x1, y1, height(i + 1, j + 1)});
            SelectedPoints.push_back({x0, y0, height(i, j)});
            SelectedPoints.push_back({x1, y0, height(i + 1, j)});
            // The alpha is read in the same vertex order as the points above; each quad thus adds
            // 4 points and 64 words, which DeselectQuads relies on to find its data.
            ReadQuadAlpha(aTerrain, i, j + 1);
            ReadQuadAlpha(aTerrain, i + 1, j + 1);
            ReadQuadAlpha(aTerrain, i, j);
            ReadQuadAlpha(aTerrain, i + 1, j);
        }
    AddTerrainLayers(aTerrain);
    // The mesh subtracts only the actor's X and Y from the points, so a Z left in the location
    // would shift the displayed heights.
    Location.Z = 0.0f;
    RebuildSelectionMesh(aTerrain.DrawScale3D, aTerrain.DrawScale);
}

// Packs one vertex's samples into words, a byte per layer: weights 255 for layer 0 and 16 for
// layer 1 give 0x10FF. For vertex (3, 5), row 2 and column 1 read the sample at (13, 22).
void AARV_TerrainSelStaticMeshActor::ReadQuadAlpha(const ATerrain& aTerrain, std::int32_t aX, std::int32_t aY)
{
    const std::size_t layers = std::min(aTerrain.Layers.size(), MaxLayers);
    for (std::int32_t r = 0; r < AlphaSamplesPerVertex; ++r)
        for (std::int32_t c = 0; c < AlphaSamplesPerVertex; ++c)
        {
            std::uint32_t word = 0;
            for (std::size_t k = 0; k < layers; ++k)
                if (aTerrain.Layers[k].AlphaMapIndex != -1)
                    word |= static_cast<std::uint32_t>(TerrainGetAlpha(aTerrain, static_cast<std::int32_t>(k),
                                                                       AlphaSamplesPerVertex * aX + c,
                                                                       AlphaSamplesPerVertex * aY + r))
                            << (8 * k);
            // Pushed even when the terrain has no layers, since each point must own its full 16
            // words.
            SelectedAlpha.push_back(word);
        }
}

void AARV_TerrainSelStaticMeshActor::AddTerrainLayers(const ATerrain& aTerrain)
{
    for (const FTerrainLayer& layer : aTerrain.Layers)
    {
        const bool known = std::any_of(SelectedLayers.begin(), SelectedLayers.end(),
                                       [&layer](const FTerrainLayer& aHeld) { return SameSetup(aHeld, layer); });
        // Once the list is full, further layers are left out without notice.
        if (!known && SelectedLayers.size() < MaxLayers)
            SelectedLayers.push_back(layer);
    }
}

// Works in two passes: the rectangle only marks quads, then a single sweep moves the kept ones
// forward. The map makes the cost grow with the rectangle plus the selection, not with their
// product.
void AARV_TerrainSelStaticMeshActor::DeselectQuads(ATerrain& aTerrain, std::int32_t aMinX, std::int32_t aMinY,
                                                   std::int32_t aMaxX, std::int32_t aMaxY)
{
    std::unordered_map<std::uint64_t, std::size_t> quads;
    for (std::size_t point = 0; point < SelectedPoints.size(); point += PointsPerQuad)
        quads.emplace(QuadKey(SelectedPoints[point].X, SelectedPoints[point].Y), point / PointsPerQuad);
    std::vector<bool> removed(NumQuads(), false);
    for (std::int32_t j = aMinY; j < aMaxY; ++j)
        for (std::int32_t i = aMinX; i < aMaxX; ++i)
        {
            const auto found = quads.find(QuadKey(VertexWorldX(aTerrain, i), VertexWorldY(aTerrain, j + 1)));
            if (found != quads.end())
                removed[found->second] = true;
        }
    std::size_t kept = 0;
    // Has to be worked out before the points shrink. If the alpha does not match the points in
    // size, a quad's words cannot be located, and the array is left alone.
    const bool alphaComplete = SelectedAlpha.size() == SelectedPoints.size() * AlphaWordsPerPoint;
    for (std::size_t quad = 0; quad < removed.size(); ++quad)
    {
        if (removed[quad])
            continue;
        // The write position never passes the read position, so no unread quad is overwritten.
        // With quad 1 of four removed, quad 2 moves to slot 1 and quad 3 to slot 2, and 12 points
        // remain.
        std::copy_n(SelectedPoints.begin() + static_cast<std::ptrdiff_t>(quad * PointsPerQuad), PointsPerQuad,
                    SelectedPoints.begin() + static_cast<std::ptrdiff_t>(kept * PointsPerQuad));
        if (alphaComplete)
        {
            constexpr std::size_t words = PointsPerQuad * AlphaWordsPerPoint;
            std::copy_n(SelectedAlpha.begin() + static_cast<std::ptrdiff_t>(quad * words), words,
                        SelectedAlpha.begin() + static_cast<std::ptrdiff_t>(kept * words));
        }
        ++kept;
    }
    SelectedPoints.resize(kept * PointsPerQuad);
    if (alphaComplete)
        SelectedAlpha.resize(SelectedPoints.size() * AlphaWordsPerPoint);
    // Runs after the compaction, because it judges by the points that are left.
    PruneTerrainLayers(aTerrain);
    RebuildSelectionMesh(aTerrain.DrawScale3D, aTerrain.DrawScale);
}

// Drops this terrain's layers once the remaining selection no longer reaches it. The test uses the
// box around all points, so quads lying on either side of the terrain keep its layers although
// none lies on it.
void AARV_TerrainSelStaticMeshActor::PruneTerrainLayers(const ATerrain& aTerrain)
{
    const FQuadBox box = FQuadBox::Of(SelectedPoints);
    const float terrainMaxX = aTerrain.Location.X + static_cast<float>(aTerrain.NumVerticesX) * aTerrain.DrawScale3D.X *
                                                        aTerrain.DrawScale;
    const float terrainMaxY = aTerrain.Location.Y + static_cast<float>(aTerrain.NumVerticesY) * aTerrain.DrawScale3D.Y *
                                                        aTerrain.DrawScale;
    // The box of no points is all zero and could seem to overlap a terrain at the origin, hence
    // the separate test for an empty selection.
    const bool overlaps = !SelectedPoints.empty() && box.MinX <= terrainMaxX && box.MaxX >= aTerrain.Location.X &&
                          box.MinY <= terrainMaxY && box.MaxY >= aTerrain.Location.Y;
    if (overlaps)
        return;
    std::erase_if(SelectedLayers, [&aTerrain](const FTerrainLayer& aHeld) {
        return std::any_of(aTerrain.Layers.begin(), aTerrain.Layers.end(),
                           [&aHeld](const FTerrainLayer& aLayer) { return SameSetup(aHeld, aLayer); });
    });
}

void AARV_TerrainSelStaticMeshActor::RecentreSelection()
{
    if (!SelectedPoints.empty())
    {
        const FQuadBox box = FQuadBox::Of(SelectedPoints);
        // The centre is cut to whole units towards zero: a box from -250 to 401 has its middle at
        // 75.5 and gives 75.
        Location.X = std::trunc((box.MaxX + box.MinX) / 2.0f);
        Location.Y = std::trunc((box.MaxY + box.MinY) / 2.0f);
    }
    // Needed after the move because vertices are stored relative to the actor. With no points the
    // location stays and the mesh is rebuilt empty.
    RebuildWithSourceScale();
}

void AARV_TerrainSelStaticMeshActor::RebuildWithSourceScale()
{
    if (SourceTerrain != nullptr)
        RebuildSelectionMesh(SourceTerrain->DrawScale3D, SourceTerrain->DrawScale);
    else
        RebuildSelectionMesh(FVector(100.0f, 100.0f, 200.0f), 1.0f);
}

void AARV_TerrainSelStaticMeshActor::RebuildSelectionMesh(const FVector& aScale, float aDrawScale)
{
    // World units per raw step: Z scale 200 at draw scale 1 gives 1.5625, so a stored height of
    // 256 becomes 400, and 410 with the lift.
    const float heightFactor = aDrawScale * aScale.Z / HeightSteps;
    auto data = std::make_shared<FMeshRenderData>();
    data->Name = "QuadSelect";
    data->Vertices.reserve(SelectedPoints.size());
    for (const FVector& point : SelectedPoints)
    {
        FMeshVertex vertex;
        vertex.Position = FVector(point.X - Location.X, point.Y - Location.Y, point.Z * heightFactor + MeshLift);
        data->Vertices.push_back(vertex);
    }
    for (std::uint32_t quad = 0; quad < NumQuads(); ++quad)
    {
        const std::uint32_t first = quad * static_cast<std::uint32_t>(PointsPerQuad);
        // Both triangles share the edge between points 1 and 2 and wind the same way, so they face
        // the same side. Quad 1 gives 4, 5, 6 and 6, 5, 7.
        data->Indices.insert(data->Indices.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
    }
    data->Sections.push_back({0, static_cast<std::uint32_t>(data->Indices.size()), 0});
    // The component is dereferenced right below, so it has to exist from here on.
    if (StaticMeshComponent == nullptr)
        PostBeginPlay();
    // The mesh object and its material are made once; later rebuilds replace only the bounds and
    // the render data.
    if (StaticMeshComponent->StaticMesh == nullptr)
    {
        auto* mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        FMeshMaterial material;
        material.Name = L"WidgetMaterial_Z";
        material.BaseColor = FLinearColor{0.0f, 0.0f, 1.0f, 1.0f};
        mesh->Materials.push_back(material);
        StaticMeshComponent->SetStaticMesh(mesh);
    }
    UStaticMesh* mesh = StaticMeshComponent->StaticMesh;
    // The bounds are relative to the actor like the vertices, and must be gathered before the data
    // is moved into the mesh.
    FBox bounds;
    for (const FMeshVertex& vertex : data->Vertices)
        bounds += vertex.Position;
    mesh->Bounds = bounds;
    // The render data is immutable once handed over: a new one each time.
    mesh->RenderData = std::move(data);
}

// These members are plain pointers, so the objects they name are reported here along with those of
// the base class.
void AARV_TerrainSelStaticMeshActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, SourceTerrain);
    for (AActor* actor : SelectedMeshes)
        AddReferencedObject(aObjects, actor);
    for (ATerrain* terrain : PastedTerrains)
        AddReferencedObject(aObjects, terrain);
}
