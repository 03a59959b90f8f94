// The terrain tool whose strokes select, deselect or paste quads of the
// quad selection (TerrainSelActor.h). A stroke is begin, one apply per
// tick while the Ctrl + mouse drag lasts, and end; the brush gives each
// apply two vertex rectangles, clamped to the terrain and not. Main thread
// only.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <vector>

class AActor;
class ATerrain;
class FEditorDrawInterface;
class ULevel;
class UTransactor;

// The vertex rectangles of one stroke step: the brush's bounding square
// (outer radius in vertex units around the local centre), and the same
// clamped to the terrain's vertices.
struct FTerrainBrushRect
{
    std::int32_t MinX = 0;
    std::int32_t MinY = 0;
    std::int32_t MaxX = 0;
    std::int32_t MaxY = 0;
    std::int32_t MinX0 = 0;
    std::int32_t MinY0 = 0;
    std::int32_t MaxX0 = 0;
    std::int32_t MaxY0 = 0;

    // aLocalX, aLocalY: the brush centre in vertices; aRadius in world units.
    static FTerrainBrushRect Of(const ATerrain& aTerrain, float aLocalX, float aLocalY, float aRadius);
};

class FModeTool_TerrainQuadSelect
{
public:
    static constexpr std::int32_t ToolId = 20;
    static const wchar_t* GetName() { return L"Quad Select"; }

    bool bPasteMode = false;
    std::int32_t PasteMode = 0;
    std::int32_t StrokeDirection = 0;
    float HeightOffset = 0.0f;
    // The history the actors a paste makes are recorded in, inside the
    // stroke's transaction (not owned; null: none).
    UTransactor* Transactor = nullptr;

    bool BeginStroke();
    // One step over aTerrain; makes the selection actor in aLevel at the
    // terrain's place when there is none. aDirection: +1 left button, -1 not.
    bool Apply(ULevel& aLevel, ATerrain& aTerrain, const FTerrainBrushRect& aRect, float aDirection);
    // aGathered: the static mesh actors the stroke found under the brush
    // (gathered while the editor's follow-terrain flag is set): added to
    // the selection's meshes, or taken out by a negative stroke. Then the
    // selection is recentred and the next stroke pastes afresh.
    void EndStroke(const std::vector<AActor*>& aGathered = {});

    // Ctrl + wheel moves the paste height by aStrength; Ctrl + middle button
    // sets it to aHitZ (a terrain hit) and rebases the copy. False when the
    // key is not the tool's.
    bool InputKey(bool bCtrl, const wchar_t* aKey, float aStrength, const float* aHitZ);
    // The box where a paste lands (paste mode: the copy's, else the
    // selection's extent) about the brush hit aHit, or about aTerrain's
    // origin with Snap to Actor: at HeightOffset and again at the top
    // height above it, in green over the world. Nothing without a
    // selection actor or with an empty extent.
    void Render(FEditorDrawInterface& aDraw, const ATerrain& aTerrain, const FVector& aHit) const;

    std::vector<ATerrain*> ModifiedTerrains;

private:
    // The copy's meshes are pasted once per stroke, not once per tick.
    bool mMeshesPasted = false;
};
