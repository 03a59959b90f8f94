/*
 * Turns a Ctrl drag of the terrain brush into edits of the shared selection actor. Each step
 * passes its rectangle to Apply, which pastes, deselects or selects through that actor; EndStroke
 * then settles the meshes, the centre and the terrain seams once for the whole stroke. BeginStroke
 * has to come first, because it rearms the paste of the copied meshes. Between strokes InputKey
 * moves the paste height, which Render shows as two rectangles.
 */
#include "editor/terrain/TerrainQuadSelectTool.h"

#include "editor/terrain/TerrainAccess.h"
#include "editor/terrain/TerrainQuadMath.h"
#include "editor/terrain/TerrainSelActor.h"

#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnLog.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

namespace
{
    constexpr float HeightSteps = 128.0f;
    // The world height of one raw step without a source terrain (the
    // default Z scale 200 over 128 steps).
    constexpr float DefaultStepHeight = 1.5625f;

    // Stored Z counts raw steps from the middle height, so it is scaled to world units here: 256
    // steps at Z scale 200 and draw scale 1 give 256 * 200 / 128 = 400. An empty list gives 0.
    float TopHeight(const AARV_TerrainSelStaticMeshActor& aActor, const std::vector<FVector>& aPoints)
    {
        const float top = FQuadBox::Of(aPoints).MaxZ;
        if (aActor.SourceTerrain == nullptr)
            return top * DefaultStepHeight;
        return top * aActor.SourceTerrain->DrawScale3D.Z * aActor.SourceTerrain->DrawScale / HeightSteps;
    }
}

FTerrainBrushRect FTerrainBrushRect::Of(const ATerrain& aTerrain, float aLocalX, float aLocalY, float aRadius)
{
    // The X scale converts the radius for both axes. A radius of 256 at scale 100 is 2.56
    // vertices; about centre 10.5 that spans 7.94 to 13.06, rounded outwards to 7 and 14.
    const float radius = aRadius / aTerrain.DrawScale / aTerrain.DrawScale3D.X;
    FTerrainBrushRect rect;
    rect.MinX0 = static_cast<std::int32_t>(std::floor(aLocalX - radius));
    rect.MinY0 = static_cast<std::int32_t>(std::floor(aLocalY - radius));
    rect.MaxX0 = static_cast<std::int32_t>(std::ceil(aLocalX + radius));
    rect.MaxY0 = static_cast<std::int32_t>(std::ceil(aLocalY + radius));
    // The lower limit of 0 keeps the clamp range valid for a terrain without vertices. A brush
    // wholly past an edge collapses to equal minimum and maximum, which covers no quad.
    const std::int32_t lastX = std::max(aTerrain.NumVerticesX - 1, 0);
    const std::int32_t lastY = std::max(aTerrain.NumVerticesY - 1, 0);
    rect.MinX = std::clamp(rect.MinX0, 0, lastX);
    rect.MinY = std::clamp(rect.MinY0, 0, lastY);
    rect.MaxX = std::clamp(rect.MaxX0, 0, lastX);
    rect.MaxY = std::clamp(rect.MaxY0, 0, lastY);
    return rect;
}

bool FModeTool_TerrainQuadSelect::BeginStroke()
{
    ModifiedTerrains.clear();
    mMeshesPasted = false;
    return true;
}

bool FModeTool_TerrainQuadSelect::Apply(ULevel& aLevel, ATerrain& aTerrain, const FTerrainBrushRect& aRect,
                                        float aDirection)
{
    // Kept for EndStroke, which is given no direction of its own.
    StrokeDirection = static_cast<std::int32_t>(aDirection);
    AARV_TerrainSelStaticMeshActor* actor = CreateQuadSelectionActor(aLevel, aTerrain.Location);
    if (actor == nullptr)
        return true;
    if (std::find(ModifiedTerrains.begin(), ModifiedTerrains.end(), &aTerrain) == ModifiedTerrains.end())
        ModifiedTerrains.push_back(&aTerrain);
    if (bPasteMode)
    {
        // Pasting takes the unclamped rectangle: clamping would move its centre near an edge and
        // lose the part that continues in a neighbour. Selecting and deselecting below use the
        // clamped one, so they stay within this terrain's vertices.
        actor->PasteSelection(aTerrain, aRect.MinX0, aRect.MinY0, aRect.MaxX0, aRect.MaxY0, aDirection, PasteMode);
        if ((actor->QuadSelOptions & QSO_StaticMesh) != 0 && !mMeshesPasted)
        {
            // Set before the attempt, so a refused text is reported once per stroke and not again
            // on each tick.
            mMeshesPasted = true;
            std::string error;
            for (AActor* pasted : actor->PasteStaticMeshes(aTerrain, aRect.MinX0, aRect.MinY0, aRect.MaxX0, aRect.MaxY0, error))
                if (Transactor != nullptr)
                    Transactor->RecordSpawn(*pasted);
            if (!error.empty())
                debugf("Warning", "The copied meshes were not pasted: %s", error.c_str());
        }
    }
    else if (aDirection < 0.0f)
        actor->DeselectQuads(aTerrain, aRect.MinX, aRect.MinY, aRect.MaxX, aRect.MaxY);
    else
        actor->SelectQuads(aTerrain, aRect.MinX, aRect.MinY, aRect.MaxX, aRect.MaxY);
    return true;
}

void FModeTool_TerrainQuadSelect::EndStroke(const std::vector<AActor*>& aGathered)
{
    ModifiedTerrains.clear();
    AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor();
    if (actor == nullptr)
        return;
    for (AActor* gathered : aGathered)
    {
        auto& meshes = actor->SelectedMeshes;
        const auto found = std::find(meshes.begin(), meshes.end(), gathered);
        // The selection actor is itself a static mesh actor and may be gathered under the brush;
        // it must not become part of its own selection.
        if (StrokeDirection < 0 && found != meshes.end())
            meshes.erase(found);
        else if (StrokeDirection >= 0 && found == meshes.end() && gathered != actor)
            meshes.push_back(gathered);
    }
    // The mesh list has to be final by now, since the text is made from it.
    actor->ExportMeshText();
    actor->RecentreSelection();
    // The stroke's terrains and those around them leave it with matching seams.
    std::vector<ATerrain*> changed;
    for (ATerrain* pasted : actor->PastedTerrains)
    {
        MatchTerrainSeams(*pasted, &changed);
        for (ATerrain* neighbor : pasted->Neighbors)
            if (neighbor != nullptr)
                MatchTerrainSeams(*neighbor, &changed);
    }
    // Patches are updated only after every seam is matched, because matching a later terrain can
    // still change heights of an earlier one.
    for (ATerrain* terrain : changed)
        terrain->UpdatePatches(0, 0, terrain->NumPatchesX(), terrain->NumPatchesY());
    actor->PastedTerrains.clear();
}

bool FModeTool_TerrainQuadSelect::InputKey(bool bCtrl, const wchar_t* aKey, float aStrength, const float* aHitZ)
{
    if (!bCtrl || aKey == nullptr)
        return false;
    AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor();
    if (std::wcscmp(aKey, L"MouseScrollUp") == 0)
        HeightOffset += aStrength;
    else if (std::wcscmp(aKey, L"MouseScrollDown") == 0)
        HeightOffset -= aStrength;
    else if (std::wcscmp(aKey, L"MiddleMouseButton") == 0)
    {
        if (aHitZ != nullptr)
            HeightOffset = *aHitZ;
        if (actor != nullptr)
        {
            // Rebasing comes before TopHeight, which must measure the copy's new heights. With a
            // hit at 500 and a top of 400 the offset becomes 100, so the upper rectangle in Render
            // lies at the hit.
            actor->RebaseCopiedHeights();
            if ((actor->QuadSelOptions & QSO_AlignToTop) != 0)
                HeightOffset -= TopHeight(*actor, actor->CopiedPoints);
        }
    }
    else
        return false;
    // The actor holds its own paste height, so each change made here is passed on to it.
    if (actor != nullptr)
        actor->PasteHeight = HeightOffset;
    return true;
}

void FModeTool_TerrainQuadSelect::Render(FEditorDrawInterface& aDraw, const ATerrain& aTerrain, const FVector& aHit) const
{
    const AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor();
    if (actor == nullptr)
        return;
    const std::vector<FVector>& points = bPasteMode ? actor->CopiedPoints : actor->SelectedPoints;
    if (points.empty())
        return;
    const FQuadBox box = FQuadBox::Of(points);
    const float ex = box.MaxX - box.MinX;
    const float ey = box.MaxY - box.MinY;
    // Written as negated comparisons so that a NaN extent is rejected along with an empty one.
    if (!(ex > 0.0f) || !(ey > 0.0f))
        return;
    const bool snap = (actor->QuadSelOptions & QSO_SnapToActor) != 0;
    const float cx = snap ? aTerrain.Location.X : aHit.X;
    const float cy = snap ? aTerrain.Location.Y : aHit.Y;
    const FLinearColor green{0.0f, 1.0f, 0.0f, 1.0f};
    const auto rectangle = [&](float aZ) {
        const FVector corners[] = {FVector(cx - ex / 2, cy - ey / 2, aZ), FVector(cx - ex / 2, cy + ey / 2, aZ),
                                   FVector(cx + ex / 2, cy + ey / 2, aZ), FVector(cx + ex / 2, cy - ey / 2, aZ)};
        for (int i = 0; i < 4; ++i)
            aDraw.DrawLine(corners[i], corners[(i + 1) % 4], green, SDPG_Foreground);
    };
    rectangle(HeightOffset);
    rectangle(HeightOffset + TopHeight(*actor, points));
}
