// The editor's level viewport, without its window: the camera moves a
// designer makes with the mouse, the keys held, the transform widget's
// drags, and hit proxies (what lies under a pixel). The toolkit's canvas
// hands it the mouse and the keys; the world is drawn by the editor
// engine's world draw from UUnrealEdEngine::Camera.
//
// Mouse: a left press on a handle of the transform widget drags it: the
// current mode is offered each step (InputDelta) and, when it takes none,
// the selected actors move, inside one undo transaction per drag (with the
// terrain following of the actor drag filter; with Shift the camera moves
// along). Otherwise dragging with the left button turns the camera (yaw by
// X, pitch by Y), with the right button moves it along its view (Y) and
// turns it (X), with both or the middle button pans it; the wheel moves it
// forward and back. A click without a drag goes to the current mode with
// the hit proxy under the pointer (HandleClick); when the mode does not
// handle a left click it selects what lies under the pointer (with Ctrl,
// toggles it), or nothing. Keys go to the current mode (InputKey).
// Main thread only.
#pragma once

#include "platform/editor/UnEdMode.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class AActor;
class ULevel;
class UUnrealEdEngine;
struct FWorldLine;

// The box an actor fills in the world: its static meshes' boxes, a
// terrain's, or for an actor without geometry its icon's.
FBox appEditorActorBounds(const AActor& aActor);
// The twelve edges of aBox in aColor, appended to aLines.
void appAddBoxLines(std::vector<FWorldLine>& aLines, const FBox& aBox, const FLinearColor& aColor);

// What the editor's placing clicks trace against: level geometry, movers,
// static geometry, terrain, volumes and other actors.
constexpr std::uint32_t TRACE_EditorPlacement =
    TRACE_Movers | TRACE_Level | TRACE_Volumes | TRACE_Others | TRACE_LevelGeometry | TRACE_Terrain;
static_assert(TRACE_EditorPlacement == 0x209e);

// The nearest hit of GWorld on aStart -> aEnd with aFlags; false without a
// world or a hit.
bool appEditorLineTrace(FCheckResult& aHit, const FVector& aStart, const FVector& aEnd,
                        std::uint32_t aFlags = TRACE_EditorPlacement);

// The keys held over the viewport. Ctrl, Shift and Alt come with every
// mouse event as well as by their own keys.
class FEditorKeyState
{
public:
    void SetModifiers(bool aCtrl, bool aShift, bool aAlt);
    // aKey pressed (true) or released.
    void SetKey(const FName& aKey, bool aDown);
    bool IsKeyDown(const FName& aKey) const { return mHeld.count(aKey.GetKey()) != 0; }
    // Every key let go: the window lost the keyboard, so no release will come.
    void ReleaseAll() { *this = FEditorKeyState(); }
    bool IsCtrlDown() const { return mCtrl; }
    bool IsShiftDown() const { return mShift; }
    bool IsAltDown() const { return mAlt; }

private:
    std::set<FString> mHeld;
    bool mCtrl = false;
    bool mShift = false;
    bool mAlt = false;
};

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
    // An actor's scale grows by one for every hundred units the scale widget is dragged.
    static constexpr float ActorScalePerUnit = 0.01f;
    // The farthest a ray looks for a hit.
    static constexpr float PickDistance = 262144.0f;
    // A press and release closer than this (pixels) is a click, not a drag.
    static constexpr int ClickSlop = 3;

    // The selected actors' move of one widget step: the move each actor
    // makes for the drag aDelta (terrain following, editor/terrain). Null:
    // every actor moves by aDelta.
    using FActorDragFilter = std::vector<FVector> (*)(const ULevel& aLevel, const std::vector<AActor*>& aActors,
                                                      FVector aDelta, bool bFollowTerrain);
    static void SetActorDragFilter(FActorDragFilter aFilter);
    // Run when a widget drag that moved the selected actors ends, inside the
    // drag's transaction, with the actors it moved (a chunked world re-homes
    // them into the chunks that now hold them). Null: nothing more happens.
    using FActorDragEndHook = void (*)(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aMoved);
    static void SetActorDragEndHook(FActorDragEndHook aHook);

    explicit FEditorViewportClient(UUnrealEdEngine& aEditor) : mEditor(aEditor) {}

    UUnrealEdEngine& GetEditor() const { return mEditor; }
    FEditorKeyState Keys;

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
    // A press that may grab the transform widget: true when a handle lies
    // under (aX, aY); the drag then has the moves until the release.
    bool WidgetMouseDown(std::uint32_t aButton, std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY);
    EWidgetAxis GetWidgetAxis() const { return mWidgetAxis; }
    // A click (a release without a drag) at (aX, aY) with Keys' modifiers:
    // the current mode is offered it with the proxy under the pointer; a left
    // click it does not handle selects. True when the mode handled it.
    bool Click(std::uint32_t aButton, std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY);
    // The hit proxy under (aX, aY): the foreground's first, else the actor's.
    std::shared_ptr<HHitProxy> GetHitProxy(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY);
    // A key: the current mode's first; true when it handled it.
    bool InputKey(const FName& aKey, EInputEvent aEvent);
    // One widget step (a drag in world units, rotation and scale deltas):
    // the current mode's, else the selected actors' move (inside the
    // widget drag's transaction when there is one). True when something moved.
    bool ApplyWidgetDelta(const FVector& aDrag, const FRotator& aRotation, const FVector& aScale);
    // The camera moves by aDrag (the engine's drag-along with Shift held).
    void DragCameraAlong(const FVector& aDrag);

private:
    // The selected actors' share of a widget step: a drag moves them, else
    // the rotation turns and the scale resizes them.
    bool MoveSelectedActors(const FVector& aDrag, const FRotator& aRotation, const FVector& aScale);
    bool TurnAndScaleSelectedActors(const std::vector<AActor*>& aActors, const FRotator& aRotation, const FVector& aScale);
    void EndWidgetDrag();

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
    // The widget's drag: the handle held, its place and length at the press,
    // the actors moved so far (each kept for undo once).
    EWidgetAxis mWidgetAxis = EWidgetAxis::None;
    FVector mWidgetLocation;
    float mWidgetLength = 0.0f;
    bool mWidgetMoved = false;
};
