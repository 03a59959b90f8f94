// The quad selection of the terrain tools: one actor of the editor run
// (GQuadSelectionActor, made on first need, never saved) holds the selected
// terrain quads with their alpha words and layers, the last copy of them,
// and shows the selection as a mesh 10 units above the heights it was taken
// from. The selection works across linked terrains: a paste that runs over
// an edge continues in the neighbour (TerrainAccess.h).
//
// A quad (i, j) is four points, vertices (i, j+1), (i+1, j+1), (i, j),
// (i+1, j) in that order: world X and Y, and Z the raw height minus 32768.
// A point carries 16 alpha words (its vertex's 4 x 4 samples, row by row),
// byte k holding layer k's weight. The level owns the terrains and meshes
// the actor points at. Main thread only.
#pragma once

#include "editor/terrain/QuadLayerList.h"

#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnTerrain.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ULevel;
class UTransactor;

// The four ways a copy lands on the terrain.
enum EQuadSelPasteMode : std::int32_t
{
    QSPM_Replace = 0,
    QSPM_Displace = 1,
    QSPM_Combine = 2,
};

// Bits of QuadSelOptions.
constexpr std::uint32_t QSO_Height = 0x01;
constexpr std::uint32_t QSO_Alpha = 0x02;
constexpr std::uint32_t QSO_Layer = 0x04;
constexpr std::uint32_t QSO_StaticMesh = 0x08;
constexpr std::uint32_t QSO_SnapToActor = 0x10;
constexpr std::uint32_t QSO_AlignToTop = 0x20;

class AARV_TerrainSelStaticMeshActor : public AStaticMeshActor
{
    DECLARE_CLASS(AARV_TerrainSelStaticMeshActor, AStaticMeshActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    AARV_TerrainSelStaticMeshActor() { bWorldGeometry = false; }

    // The sizes of one quad's data.
    static constexpr std::size_t PointsPerQuad = 4;
    static constexpr std::size_t AlphaWordsPerPoint = 16;
    // A selection keeps the layers of at most this many alpha bytes.
    static constexpr std::size_t MaxLayers = MaxQuadLayers;
    // Raw heights are centred on this value.
    static constexpr float HeightZero = 32768.0f;

    std::vector<FVector> SelectedPoints;
    std::vector<FVector> CopiedPoints;
    FVector CopyCenter;
    std::vector<std::uint32_t> SelectedAlpha;
    std::vector<std::uint32_t> CopiedAlpha;
    std::vector<FTerrainLayer> SelectedLayers;
    std::vector<FTerrainLayer> CopiedLayers;
    std::vector<AActor*> SelectedMeshes;
    FString MeshText;
    FString CopiedMeshText;
    FRotator SelectionRotation;
    FVector SelectionMirror{1.0f, 1.0f, 1.0f};
    FRotator CopiedRotation;
    FVector CopiedMirror{1.0f, 1.0f, 1.0f};
    std::uint32_t QuadSelOptions = QSO_Height;
    float PasteHeight = 0.0f;
    ATerrain* SourceTerrain = nullptr;
    std::vector<ATerrain*> PastedTerrains;

    // Selection (TerrainSelActor.cpp). Rectangles are of vertices; quad
    // (i, j) is taken for MinX <= i < MaxX and MinY <= j < MaxY.
    void SelectQuads(ATerrain& aTerrain, std::int32_t aMinX, std::int32_t aMinY, std::int32_t aMaxX, std::int32_t aMaxY);
    void DeselectQuads(ATerrain& aTerrain, std::int32_t aMinX, std::int32_t aMinY, std::int32_t aMaxX, std::int32_t aMaxY);
    // Writes the copy once per terrain of the stroke (PastedTerrains), its
    // centre on the rectangle's centre (or where it was taken, with
    // QSO_SnapToActor). Every terrain written gets one UpdatePatches.
    void PasteSelection(ATerrain& aTerrain, std::int32_t aMinX0, std::int32_t aMinY0, std::int32_t aMaxX0,
                        std::int32_t aMaxY0, float aDirection, std::int32_t aMode);
    void RecentreSelection();
    // Two triangles per quad, (P0, P1, P2) and (P2, P1, P3), each vertex
    // Z x draw scale x scale Z / 128 + 10 above the actor.
    void RebuildSelectionMesh(const FVector& aScale, float aDrawScale);
    // With SourceTerrain's scale and draw scale, or (100, 100, 200) and 1.
    void RebuildWithSourceScale();
    std::size_t NumQuads() const { return SelectedPoints.size() / PointsPerQuad; }

    // Commands (QuadSelectionCommands.cpp).
    void CopySelection();
    void RotateSelection();
    void FlipSelectionX();
    void FlipSelectionY();
    void ClearSelection();
    void SelectAllQuads(ATerrain& aTerrain);
    void OffsetSelection();
    // Writes the selection's heights back into every terrain of aTerrains
    // it overlaps: the stored heights with Replace; Displace and Combine as
    // a positive paste of the points at their own base. Clamped to 16 bits.
    void ApplySelection(const std::vector<ATerrain*>& aTerrains, std::int32_t aMode);
    void RebaseCopiedHeights();
    // MeshText = SelectedMeshes as map text of "Begin Actor" blocks, placed
    // relative to the selection's centre, turned and mirrored like it
    // (QuadSelectionMeshes.cpp).
    void ExportMeshText();
    // Makes the actors of CopiedMeshText in aTerrain's level around the
    // brush centre, each set on the terrain vertex nearest it. The actors
    // made; none (with aError) when the text is refused.
    std::vector<AActor*> PasteStaticMeshes(ATerrain& aTerrain, std::int32_t aMinX0, std::int32_t aMinY0, std::int32_t aMaxX0,
                                           std::int32_t aMaxY0, std::string& aError);
    // Cuts a terrain of 101 x 101 vertices into 5 x 5 new terrains of 20 x
    // 20 quads in its level, with its heights, layers and weights (the
    // source stays; the caller deletes it). False, nothing done, for any
    // other size (TerrainConvert.cpp).
    bool ConvertTerrainTo20x20(ATerrain& aTerrain);
    // The centre of the points' X/Y box; Z of the first point.
    static FVector PointsCentre(const std::vector<FVector>& aPoints);

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
    // The selection lives only in the editor's run.
    bool IsSavedInMap() const override { return false; }
    // Clears GQuadSelectionActor when it is this one.
    void Destroyed() override;

private:
    void ReadQuadAlpha(const ATerrain& aTerrain, std::int32_t aX, std::int32_t aY);
    void AddTerrainLayers(const ATerrain& aTerrain);
    void PruneTerrainLayers(const ATerrain& aTerrain);
    void WriteQuadHeight(ATerrain& aTerrain, std::int32_t aX, std::int32_t aY, std::size_t aPoint, float aDirection,
                         std::int32_t aMode);
    void WriteQuadAlpha(std::size_t aPoint, ATerrain& aTerrain, std::int32_t aX0, std::int32_t aY0);
    void MergeCopiedLayers(ATerrain& aTerrain);
    void NotePasted(ATerrain& aTerrain);

    // The terrains the current paste step wrote heights to.
    std::vector<ATerrain*> mStepWritten;
};

// The selection actor of the editor run; null until made.
extern AARV_TerrainSelStaticMeshActor* GQuadSelectionActor;
AARV_TerrainSelStaticMeshActor* GetQuadSelectionActor();
bool HasQuadSelectionActor();
// The existing actor, else a new one in aLevel at aLocation with the
// selection's start options.
AARV_TerrainSelStaticMeshActor* CreateQuadSelectionActor(ULevel& aLevel, const FVector& aLocation);
AARV_TerrainSelStaticMeshActor* CastToQuadSelectionActor(UObject* aObject);

// The layers a terrain may have to be converted: one alpha byte each.
constexpr std::size_t MaxConvertLayers = 4;
// The names of aTerrains with more than MaxConvertLayers layers, each
// followed by a line feed; empty when all may be converted.
FString TerrainsOverLayerLimit(const std::vector<ATerrain*>& aTerrains);
// Whether aTerrain has the size the conversion cuts (100 x 100 quads).
bool IsConvertibleTo20x20(const ATerrain& aTerrain);
// The Convert command over aTerrains: refused as a whole (aRefusal lists
// the names, one a line) when any has more than MaxConvertLayers layers;
// otherwise each 101 x 101 terrain is converted and destroyed, the others
// kept, and the level's terrains linked again. With aTrans (inside its
// transaction) the new terrains and the destroyed one are recorded, so
// the conversion is one undo step; aProgress hears of each terrain done.
// The number converted.
std::int32_t ConvertTerrainsTo20x20(AARV_TerrainSelStaticMeshActor& aActor, const std::vector<ATerrain*>& aTerrains,
                                    FString& aRefusal, UTransactor* aTrans = nullptr,
                                    const std::function<void(std::size_t aDone, std::size_t aTotal)>& aProgress = {});
