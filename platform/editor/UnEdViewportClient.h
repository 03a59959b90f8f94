// The editor's level viewport, without its window: the camera moves a
// designer makes with the mouse, and hit proxies (what lies under a pixel).
// The toolkit's canvas hands it the mouse; the world is drawn by the editor
// engine's world draw from UUnrealEdEngine::Camera.
//
// Mouse: dragging with the left button turns the camera (yaw by X, pitch by
// Y), with the right button moves it along its view (Y) and turns it (X),
// with both or the middle button pans it; the wheel moves it forward and
// back. A left click without a drag selects what lies under the pointer
// (with Ctrl, toggles it), or nothing. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"

#include <cstdint>
#include <vector>

class AActor;
class UUnrealEdEngine;
struct FWorldLine;

// The box an actor fills in the world: its static meshes' boxes, a
// terrain's, or for an actor without geometry its icon's.
FBox appEditorActorBounds(const AActor& aActor);
// The twelve edges of aBox in aColor, appended to aLines.
void appAddBoxLines(std::vector<FWorldLine>& aLines, const FBox& aBox, const FLinearColor& aColor);

// What a pixel of the view shows.
struct FEditorHit
{
    AActor* Actor = nullptr; // null: nothing under the pixel
    FVector Location;        // the point hit (for nothing: a point along the ray)
};

class FEditorViewportClient final : public FViewportClient
{
public:
    // An actor without geometry (a spawn point, a region's handle) is hit
    // within this many units of its location: the size of its icon.
    static constexpr float IconRadius = 64.0f;
    // Engine units a pixel of drag moves the camera; rotation units a pixel turns it.
    static constexpr float MoveSpeed = 8.0f;
    static constexpr float TurnSpeed = 64.0f;
    static constexpr float WheelStep = 256.0f;
    // The farthest a ray looks for a hit.
    static constexpr float PickDistance = 262144.0f;
    // A press and release closer than this (pixels) is a click, not a drag.
    static constexpr int ClickSlop = 3;

    explicit FEditorViewportClient(UUnrealEdEngine& aEditor) : mEditor(aEditor) {}

    void Draw(FViewport* aViewport, FCanvas* aCanvas) override;
    void ViewportResized(FViewport* aViewport) override;

    // The view the camera gives a viewport of aSizeX x aSizeY pixels.
    FSceneViewInit GetViewInit(std::int32_t aSizeX, std::int32_t aSizeY) const;
    // The ray through pixel (aX, aY), PickDistance long.
    void GetPixelRay(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY, FVector& aStart,
                     FVector& aEnd) const;
    // The hit proxy of pixel (aX, aY).
    FEditorHit HitTest(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY) const;

    enum EButton : std::uint32_t
    {
        Button_Left = 1,
        Button_Right = 2,
        Button_Middle = 4,
    };
    void MouseDown(std::uint32_t aButton, std::int32_t aX, std::int32_t aY);
    // A Ctrl + press offered to the editor's current mode: true when it
    // takes the drag as a stroke, which then has the moves until the release.
    bool ModeMouseDown(std::uint32_t aButton, std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY);
    // aButtons: every button held.
    void MouseMove(std::uint32_t aButtons, std::int32_t aX, std::int32_t aY);
    // True when it was a click (no drag).
    bool MouseUp(std::uint32_t aButton, std::int32_t aX, std::int32_t aY);
    void MouseWheel(int aSteps);
    // The click's selection (Ctrl: aToggle).
    void ClickSelect(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY, bool aToggle);

    // What the viewport shows: bits the editor's folders define (the
    // cover-node flag is bit 62); every one set when it opens.
    std::uint64_t ShowFlags = ~std::uint64_t{0};

private:
    UUnrealEdEngine& mEditor;
    std::int32_t mLastX = 0;
    std::int32_t mLastY = 0;
    std::int32_t mDownX = 0;
    std::int32_t mDownY = 0;
    bool mDragged = false;
    // A mode's stroke holds the drag; the view's size at its press.
    bool mModeDrag = false;
    std::int32_t mModeSizeX = 0;
    std::int32_t mModeSizeY = 0;
};
