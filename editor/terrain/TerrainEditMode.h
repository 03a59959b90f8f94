// The terrain editing mode: the game's terrain tools by name, the brush
// settings the panel writes, the remembered options, and the stroke the
// level viewport drives (Ctrl + drag: begin, one apply per tick, end) over
// the terrains under the brush, found by tracing the mouse ray. Each
// stroke is one undo step of the transactor the editor gives: every
// terrain's data are kept as it begins, and a stroke that changed none is
// no step. Main thread only.
#pragma once

#include "editor/terrain/TerrainEditOptions.h"
#include "editor/terrain/TerrainGradientTool.h"
#include "editor/terrain/TerrainSpeckleTool.h"
#include "editor/terrain/TerrainToolSettings.h"

#include "platform/editor/UnEdMode.h"
#include "platform/engine/UnMath.h"

#include <cstdint>
#include <vector>

class ATerrain;
class UTransactor;
struct FWorldLine;

class FEdModeTerrainEditing final : public FEdMode
{
public:
    enum class ETool : std::uint8_t
    {
        None,
        QuadSelect,
        Speckle,
        Gradient,
        Paint,
        Smooth,
        Flatten,
    };

    // The mode of the editor run (its options read from the ini on first use).
    static FEdModeTerrainEditing& Get();

    FTerrainToolSettings Settings;
    FTerrainEditOptions Options;
    FModeTool_TerrainSpeckle Speckle;
    FModeTool_TerrainGradient Gradient;
    // The editor's history, which every stroke joins (not owned; null: none).
    UTransactor* Transactor = nullptr;

    // Makes the tool of that name (any case) current; false, and the tool
    // unchanged, for a name the mode has no tool for.
    bool SetCurrentTool(const wchar_t* aName);
    ETool GetCurrentTool() const { return mTool; }
    // Whether the mode has a tool of that name.
    static bool HasTool(const wchar_t* aName);
    const wchar_t* GetCurrentToolName() const;

    // The nearest terrain the segment hits, and where; null when none.
    static ATerrain* TraceTerrain(const std::vector<ATerrain*>& aTerrains, const FVector& aStart, const FVector& aEnd,
                                  FVector& aHit);

    // Starts a stroke where the ray meets aTerrains (false, no stroke, when
    // it meets none or there is no tool); aLeft: the left button (raise,
    // select), else lower or deselect.
    bool BeginStroke(const std::vector<ATerrain*>& aTerrains, const FVector& aStart, const FVector& aEnd, bool aLeft);
    // The mouse moved while stroking: the brush follows the new ray.
    void MoveStroke(const FVector& aStart, const FVector& aEnd);
    // One apply of the current tool under the brush.
    void TickStroke(float aDeltaTime);
    void EndStroke();
    bool IsStroking() const { return mStroking; }
    // A key or click outside a stroke ("LeftMouseButton", "Escape",
    // "MouseScrollUp" ...) for the current tool, the ray under the mouse
    // given; true when the tool took it.
    bool InputKey(const std::vector<ATerrain*>& aTerrains, const wchar_t* aKey, bool aShift, bool aCtrl,
                  const FVector& aStart, const FVector& aEnd);

    // The brush at the last hit: its inner and outer radius as two squares
    // on the terrain surface.
    void AddBrushLines(std::vector<FWorldLine>& aLines) const;
    // The viewport's stroke over every loaded terrain of GWorld.
    bool StartDrag(const FVector& aStart, const FVector& aEnd, bool aLeft) override;
    void MoveDrag(const FVector& aStart, const FVector& aEnd) override { MoveStroke(aStart, aEnd); }
    void EndDrag() override { EndStroke(); }
    void Tick(float aDeltaSeconds) override { TickStroke(aDeltaSeconds); }
    void AddOverlayLines(std::vector<FWorldLine>& aLines) const override { AddBrushLines(aLines); }
    // The current tool's own drawing at the brush: the quad tool's paste
    // box, the gradient tool's points and band.
    void Render(FEditorDrawInterface& aDraw) const override;
    // The viewport's clicks (Shift + click: the gradient's points; Ctrl +
    // middle click: the quad tool's paste height) and Escape, to the tool.
    bool HandleClick(FEditorViewportClient& aClient, HHitProxy* aProxy, const FViewportClick& aClick) override;
    bool InputViewportKey(FEditorViewportClient& aClient, const FName& aKey, EInputEvent aEvent) override;
    // Every loaded terrain of GWorld.
    static std::vector<ATerrain*> WorldTerrains();

    bool HasBrush() const { return mHasHit; }
    const FVector& GetBrushHit() const { return mHit; }

private:
    // The terrains whose area the brush's outer square touches.
    std::vector<ATerrain*> TerrainsUnderBrush() const;

    // One tick of Paint, Smooth or Flatten over the terrains under the brush.
    void TickShaping(float aDeltaTime, const std::vector<ATerrain*>& aUnder);

    ETool mTool = ETool::None;
    // Flatten's height: the terrain's under the brush as the stroke began.
    std::uint16_t mFlattenHeight = 0;
    bool mInTransaction = false;
    std::vector<ATerrain*> mTerrains;
    FVector mHit;
    bool mHasHit = false;
    bool mStroking = false;
    bool mLeft = true;
};
