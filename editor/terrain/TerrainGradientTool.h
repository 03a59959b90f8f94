// The terrain tool that turns a band of terrain into a straight ramp:
// Shift + left click picks the start, Shift + right click the end, and a
// Ctrl + left click sets every vertex within RadiusMin of the segment
// (between the perpendiculars at its ends) to the height interpolated from
// the terrain at the start to the terrain at the end, across every terrain
// the band touches. Escape forgets the points. Main thread only.
#pragma once

#include "editor/terrain/TerrainToolSettings.h"

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <vector>

class ATerrain;
class FEditorDrawInterface;

class FModeTool_TerrainGradient
{
public:
    static constexpr std::int32_t ToolId = 22;
    static const wchar_t* GetName() { return L"Terrain Gradient"; }

    bool bHasStart = false;
    bool bHasEnd = false;
    FVector StartPoint;
    FVector EndPoint;
    FLinearColor StartColour{0.0f, 1.0f, 0.0f, 1.0f};
    FLinearColor EndColour{1.0f, 0.0f, 0.0f, 1.0f};
    FLinearColor BandColour{0.0f, 0.0f, 1.0f, 1.0f};
    bool bNextIsStart = true;
    float PointSize = 10.0f;
    // Raw heights read at the two points; the base height until a read.
    std::uint16_t StartHeight = 32768;
    std::uint16_t EndHeight = 32768;
    // The terrains the next application writes (not owned).
    std::vector<ATerrain*> GradientTerrains;

    // aKey: "Escape", "LeftMouseButton", "RightMouseButton" ...; aPick: the
    // terrain under the mouse (null: none). aTerrains: the editor's loaded
    // terrains. True when handled (a Ctrl + left click is left to the
    // stroke after GradientTerrains is built).
    bool InputKey(const wchar_t* aKey, bool bShift, bool bCtrl, const FVector* aPick, const std::vector<ATerrain*>& aTerrains,
                  const FTerrainToolSettings& aSettings);
    // The stroke's apply: writes the ramp once (GradientTerrains emptied).
    // Heights only (aSettings.LayerIndex -1); nothing without both points
    // or for a start and an end at one X/Y place. aTerrains: where the
    // points' heights are traced.
    void Apply(const std::vector<ATerrain*>& aTerrains, const FTerrainToolSettings& aSettings);

    // What the tool shows over the terrain: the cursor dot at aDown (the
    // surface straight below the brush; null: none) in the colour of the
    // point the next Shift + click sets, and once a start is set, the start,
    // the end (or the cursor while there is none) and the band's outline.
    void Render(FEditorDrawInterface& aDraw, const FVector* aDown, const FTerrainToolSettings& aSettings) const;

    std::vector<ATerrain*> ModifiedTerrains;
};
