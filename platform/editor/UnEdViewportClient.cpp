/*
 * Turns mouse and key input over the level viewport into camera moves, widget drags, mode strokes
 * and selection. A press goes through MouseDown, WidgetMouseDown or ModeMouseDown, and which drag
 * state it leaves decides where MouseMove sends each step: a held widget axis comes first, then a
 * mode's stroke, then the camera. MouseUp closes that state and reports whether the release may
 * count as a click, which Click offers to the mode before selecting. Picking, widget and
 * foreground tests build their view from the same camera through GetViewInit, so they agree on
 * what lies under a pixel.
 */
#include "platform/editor/UnEdViewportClient.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdMode.h"
#include "platform/editor/UnEdWidget.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnCollision.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorldRenderer.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <cmath>
#include <cstdlib>

namespace
{
    // Both hooks are file-wide, so one setting serves every viewport client. Setting a new one
    // replaces the old, and null switches it off.
    FEditorViewportClient::FActorDragFilter GActorDragFilter = nullptr;
    FEditorViewportClient::FActorDragEndHook GActorDragEndHook = nullptr;
}

bool appEditorLineTrace(FCheckResult& aHit, const FVector& aStart, const FVector& aEnd, std::uint32_t aFlags)
{
    // The world's trace takes the end before the start, the reverse of this function's own
    // parameters.
    return GWorld != nullptr && GWorld->LineTrace(aHit, nullptr, aEnd, aStart, aFlags);
}

// Overwrites all three flags, whatever the held keys say. SetKey later recomputes a flag only when
// one of that modifier's own keys comes in.
void FEditorKeyState::SetModifiers(bool aCtrl, bool aShift, bool aAlt)
{
    mCtrl = aCtrl;
    mShift = aShift;
    mAlt = aAlt;
}

void FEditorKeyState::SetKey(const FName& aKey, bool aDown)
{
    // The held set has to change before the loop below, which reads it back through IsKeyDown. A
    // repeated press or a release of a key not held changes nothing in the set.
    if (aDown)
        mHeld.insert(aKey.GetKey());
    else
        mHeld.erase(aKey.GetKey());
    // A modifier's own key sets it; other keys leave what the mouse said.
    const struct
    {
        const wchar_t* Left;
        const wchar_t* Right;
        bool* Flag;
    } modifiers[] = {{L"LeftControl", L"RightControl", &mCtrl}, {L"LeftShift", L"RightShift", &mShift},
                     {L"LeftAlt", L"RightAlt", &mAlt}};
    // Either side keeps the flag up: with both Ctrl keys held, releasing LeftControl leaves mCtrl
    // true because RightControl is still in the set.
    for (const auto& modifier : modifiers)
        if (aKey == FName(modifier.Left) || aKey == FName(modifier.Right))
            *modifier.Flag = IsKeyDown(FName(modifier.Left)) || IsKeyDown(FName(modifier.Right));
}

void FEditorViewportClient::SetActorDragEndHook(FActorDragEndHook aHook)
{
    GActorDragEndHook = aHook;
}

void FEditorViewportClient::SetActorDragFilter(FActorDragFilter aFilter)
{
    GActorDragFilter = aFilter;
}

// Tries three sources in order: a terrain's own bounds, the union of the valid static mesh boxes
// moved into world space, then a cube around the location.
FBox appEditorActorBounds(const AActor& aActor)
{
    if (aActor.IsA(ATerrain::StaticClass()))
        return static_cast<const ATerrain&>(aActor).GetBounds();
    FBox box;
    for (const UActorComponent* component : aActor.Components)
    {
        if (component == nullptr || !component->IsA(UStaticMeshComponent::StaticClass()))
            continue;
        const auto* mesh = static_cast<const UStaticMeshComponent*>(component);
        if (mesh->StaticMesh != nullptr && mesh->StaticMesh->Bounds.IsValid)
            box += mesh->StaticMesh->Bounds.TransformBy(mesh->GetLocalToWorld());
    }
    // No mesh gave a box, so the icon's size stands in: an actor at the origin gets -64 to 64 on
    // each axis, 128 units a side. HitTest picks with the same radius.
    if (!box.IsValid)
    {
        const float radius = FEditorViewportClient::IconRadius;
        box += aActor.Location - FVector(radius, radius, radius);
        box += aActor.Location + FVector(radius, radius, radius);
    }
    return box;
}

void appAddBoxLines(std::vector<FWorldLine>& aLines, const FBox& aBox, const FLinearColor& aColor)
{
    const FVector& a = aBox.Min;
    const FVector& b = aBox.Max;
    // Corners 0 to 3 go round the bottom face in order and 4 to 7 repeat them at the top, so
    // corner n + 4 lies straight above corner n. The loop depends on this order.
    const FVector corners[8] = {{a.X, a.Y, a.Z}, {b.X, a.Y, a.Z}, {b.X, b.Y, a.Z}, {a.X, b.Y, a.Z},
                                {a.X, a.Y, b.Z}, {b.X, a.Y, b.Z}, {b.X, b.Y, b.Z}, {a.X, b.Y, b.Z}};
    // Each pass adds a bottom edge, the top edge above it and the upright at its first corner. For
    // side 3 the modulo closes the rings: 3 to 0, 7 to 4, and the upright 3 to 7.
    for (int side = 0; side < 4; ++side)
    {
        aLines.push_back({corners[side], corners[(side + 1) % 4], aColor});
        aLines.push_back({corners[side + 4], corners[(side + 1) % 4 + 4], aColor});
        aLines.push_back({corners[side], corners[side + 4], aColor});
    }
}

void FEditorViewportClient::Draw(FViewport*, FCanvas*)
{
    // The world and the selection's boxes are drawn by the editor's world
    // draw before this; the canvas holds nothing of the editor's own yet.
}

void FEditorViewportClient::ViewportResized(FViewport*)
{
    GCallbackEvent->Send(CALLBACK_RedrawAllViewports);
}

// The size must be that of the viewport the pixel coordinates came from, or rays and handle tests
// land beside the pointer.
FSceneViewInit FEditorViewportClient::GetViewInit(std::int32_t aSizeX, std::int32_t aSizeY) const
{
    FSceneViewInit init;
    init.ViewLocation = mEditor.Camera.Location;
    init.ViewRotation = mEditor.Camera.Rotation;
    init.FOV = mEditor.Camera.FOV;
    init.SizeX = aSizeX;
    init.SizeY = aSizeY;
    return init;
}

void FEditorViewportClient::GetPixelRay(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY,
                                        FVector& aStart, FVector& aEnd) const
{
    const FSceneView view(GetViewInit(aSizeX, aSizeY));
    aStart = view.GetViewLocation();
    // The half moves the ray from the pixel's corner to its centre, so pixel 0 is looked up at
    // 0.5.
    aEnd = aStart + view.DeprojectDirection(static_cast<float>(aX) + 0.5f, static_cast<float>(aY) + 0.5f) * PickDistance;
}

// Traces the world first, then lets actor icons compete on distance along the same ray, so an icon
// wins only when it is nearer than the geometry hit.
FEditorHit FEditorViewportClient::HitTest(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY) const
{
    FEditorHit result;
    FVector start;
    FVector end;
    GetPixelRay(aX, aY, aSizeX, aSizeY, start, end);
    // Dividing by the length GetPixelRay gave the ray brings back its direction, so the dot
    // products below are distances in world units.
    const FVector direction = (end - start) * (1.0f / PickDistance);
    // The answer when nothing is hit: a point 1024 units out along the ray, with Actor left null.
    result.Location = start + direction * 1024.0f;
    if (GWorld == nullptr)
        return result;
    float nearest = PickDistance;
    FCheckResult hit;
    if (GWorld->LineTrace(hit, nullptr, end, start, TRACE_World | TRACE_Actors))
    {
        result.Actor = hit.Actor;
        result.Location = hit.Location;
        nearest = (hit.Location - start).Size();
    }
    // Actors without geometry are hit by their icon, a ball around their place.
    for (FActorIterator it(*GWorld); it; ++it)
    {
        AActor* actor = *it;
        if (actor->bWorldGeometry || actor->bHidden || actor->IsA(AWorldInfo::StaticClass()))
            continue;
        const FVector toCentre = actor->Location - start;
        const float along = toCentre | direction;
        // Drops icons level with or behind the camera, and those beyond the best hit so far. With
        // a wall at 500, an icon at 400 passes and one at 600 does not.
        if (along <= 0.0f || along >= nearest)
            continue;
        // The point on the ray closest to the actor's centre; the icon is hit when the gap between
        // them is at most IconRadius. That point, not the actor's place, becomes the hit location.
        const FVector closest = start + direction * along;
        if ((actor->Location - closest).Size() <= IconRadius)
        {
            // Narrowing the limit makes the nearest icon win whatever order the iterator gives.
            nearest = along;
            result.Actor = actor;
            result.Location = closest;
        }
    }
    return result;
}

// Starts the tracking afresh. The mode and widget presses call it before they decide, so a press
// they refuse can still go on as a camera drag from the right pixel.
void FEditorViewportClient::MouseDown(std::uint32_t, std::int32_t aX, std::int32_t aY)
{
    mLastX = mDownX = aX;
    mLastY = mDownY = aY;
    mDragged = false;
}

bool FEditorViewportClient::ModeMouseDown(std::uint32_t aButton, std::int32_t aX, std::int32_t aY, std::int32_t aSizeX,
                                          std::int32_t aSizeY)
{
    MouseDown(aButton, aX, aY);
    // A stroke needs the left or right button; a middle press alone is left to the camera.
    // StartDrag is told which through its last argument, true for left.
    if (mEditor.CurrentMode == nullptr || (aButton & (Button_Left | Button_Right)) == 0)
        return false;
    FVector start;
    FVector end;
    GetPixelRay(aX, aY, aSizeX, aSizeY, start, end);
    mModeDrag = mEditor.CurrentMode->StartDrag(start, end, (aButton & Button_Left) != 0);
    // MouseMove is not given the view's size, so it is kept here for the rays of the stroke. A
    // widget drag uses the same two fields.
    mModeSizeX = aSizeX;
    mModeSizeY = aSizeY;
    return mModeDrag;
}

void FEditorViewportClient::MouseMove(std::uint32_t aButtons, std::int32_t aX, std::int32_t aY)
{
    if (mWidgetAxis != EWidgetAxis::None)
    {
        const FSceneView view(GetViewInit(mModeSizeX, mModeSizeY));
        // Measured from the last pointer place, so it must come before mLastX and mLastY are
        // overwritten below.
        const FVector drag = FEditorWidget::DragDelta(mWidgetAxis, view, mWidgetLocation, mWidgetLength, static_cast<float>(mLastX),
                                                      static_cast<float>(mLastY), static_cast<float>(aX), static_cast<float>(aY));
        mLastX = mEditor.CursorX = aX;
        mLastY = mEditor.CursorY = aY;
        mDragged = true;
        if (drag == FVector())
            return;
        switch (mEditor.ModeTools.WidgetMode)
        {
        case EWidgetMode::Translate:
            // The widget follows only when something moved, so later steps are measured from where
            // the handle now stands.
            if (ApplyWidgetDelta(drag, FRotator(), FVector()))
                mWidgetLocation = mWidgetLocation + drag;
            break;
        case EWidgetMode::Rotate:
        {
            // A drag of one handle's length turns a quarter (16384 units) about the axis held.
            const float along = drag | FEditorWidget::AxisVector(mWidgetAxis);
            // The length is held to at least 1 to avoid dividing by zero. With a handle of 100, a
            // drag of 50 along the axis gives 8192 units, an eighth of a turn.
            const auto turn = static_cast<std::int32_t>(along / std::max(1.0f, mWidgetLength) * 16384.0f);
            const FRotator rotation = mWidgetAxis == EWidgetAxis::X   ? FRotator{0, 0, turn}
                                      : mWidgetAxis == EWidgetAxis::Y ? FRotator{turn, 0, 0}
                                                                      : FRotator{0, turn, 0};
            ApplyWidgetDelta(FVector(), rotation, FVector());
            break;
        }
        case EWidgetMode::Scale:
            ApplyWidgetDelta(FVector(), FRotator(), drag);
            break;
        }
        return;
    }
    // A stroke keeps its moves whatever buttons are reported; only the release ends it.
    if (mModeDrag && mEditor.CurrentMode != nullptr)
    {
        mLastX = mEditor.CursorX = aX;
        mLastY = mEditor.CursorY = aY;
        FVector start;
        FVector end;
        GetPixelRay(aX, aY, mModeSizeX, mModeSizeY, start, end);
        mEditor.CurrentMode->MoveDrag(start, end);
        return;
    }
    // The last place is updated even with no button held, so the next camera step covers only the
    // latest movement.
    const std::int32_t dx = aX - mLastX;
    const std::int32_t dy = aY - mLastY;
    mLastX = aX;
    mLastY = aY;
    mEditor.CursorX = aX;
    mEditor.CursorY = aY;
    if (aButtons == 0 || (dx == 0 && dy == 0))
        return;
    // Measured from the press, not the last move: 3 pixels away is still a click, 4 is a drag.
    // Once set, the flag stays until the next press, even if the pointer comes back.
    if (std::abs(aX - mDownX) > ClickSlop || std::abs(aY - mDownY) > ClickSlop)
        mDragged = true;
    FEditorCamera& camera = mEditor.Camera;
    FVector forward;
    FVector right;
    FVector up;
    FSceneView::GetAxes(camera.Rotation, forward, right, up);
    const bool pan = (aButtons & Button_Middle) != 0 || (aButtons & (Button_Left | Button_Right)) == (Button_Left | Button_Right);
    // Screen Y grows downward, hence the minus: a drag 10 pixels down lowers the camera 80 units
    // along its up axis.
    if (pan)
        camera.Location = camera.Location + right * (static_cast<float>(dx) * MoveSpeed) - up * (static_cast<float>(dy) * MoveSpeed);
    else if ((aButtons & Button_Right) != 0)
    {
        camera.Location = camera.Location - forward * (static_cast<float>(dy) * MoveSpeed);
        camera.Rotation.Yaw += static_cast<std::int32_t>(static_cast<float>(dx) * TurnSpeed);
    }
    else
    {
        // At 64 rotation units a pixel, 256 pixels sideways make a quarter turn of 16384.
        camera.Rotation.Yaw += static_cast<std::int32_t>(static_cast<float>(dx) * TurnSpeed);
        // Straight up or down at most: a quarter turn each way.
        camera.Rotation.Pitch = std::clamp(camera.Rotation.Pitch - static_cast<std::int32_t>(static_cast<float>(dy) * TurnSpeed),
                                           -16384, 16384);
    }
    GCallbackEvent->Send(CALLBACK_CameraMoved);
}

// Widget drags and mode strokes return false even when the pointer never moved, so their release
// is not taken as a click.
bool FEditorViewportClient::MouseUp(std::uint32_t, std::int32_t aX, std::int32_t aY)
{
    mLastX = aX;
    mLastY = aY;
    if (mWidgetAxis != EWidgetAxis::None)
    {
        EndWidgetDrag();
        return false;
    }
    if (mModeDrag)
    {
        mModeDrag = false;
        if (mEditor.CurrentMode != nullptr)
            mEditor.CurrentMode->EndDrag();
        return false;
    }
    return !mDragged;
}

void FEditorViewportClient::MouseWheel(int aSteps)
{
    FVector forward;
    FVector right;
    FVector up;
    FSceneView::GetAxes(mEditor.Camera.Rotation, forward, right, up);
    mEditor.Camera.Location = mEditor.Camera.Location + forward * (static_cast<float>(aSteps) * WheelStep);
    GCallbackEvent->Send(CALLBACK_CameraMoved);
}

// A plain click replaces the selection, and on empty space clears it; a toggling click on empty
// space leaves it as it was. The change is noted in every case.
void FEditorViewportClient::ClickSelect(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX, std::int32_t aSizeY,
                                        bool aToggle)
{
    USelection& selection = mEditor.GetSelectedActors();
    const FEditorHit hit = HitTest(aX, aY, aSizeX, aSizeY);
    if (aToggle)
    {
        if (hit.Actor != nullptr)
            selection.Select(hit.Actor, !selection.IsSelected(hit.Actor));
    }
    else
    {
        selection.DeselectAll();
        if (hit.Actor != nullptr)
            selection.Select(hit.Actor);
    }
    selection.NoteSelectionChange();
}

// Takes the press only when a handle of the widget lies under the pointer. Each early return comes
// before any widget state is set, leaving the press to other uses.
bool FEditorViewportClient::WidgetMouseDown(std::uint32_t aButton, std::int32_t aX, std::int32_t aY, std::int32_t aSizeX,
                                            std::int32_t aSizeY)
{
    MouseDown(aButton, aX, aY);
    if (aButton != Button_Left)
        return false;
    FVector location;
    if (!FEditorWidget::GetLocation(mEditor, location))
        return false;
    // The foreground is drawn before it is tested, so the test runs against the handles as the
    // editor stands now.
    mEditor.DrawForeground();
    const FSceneView view(GetViewInit(aSizeX, aSizeY));
    auto* axis = HitProxyCast<HWidgetAxis>(mEditor.Foreground.HitTest(view, static_cast<float>(aX), static_cast<float>(aY)));
    if (axis == nullptr)
        return false;
    mWidgetAxis = axis->Axis;
    mWidgetLocation = location;
    // Fixed for the whole drag, so the rate at which a rotation turns does not change while the
    // mouse moves.
    mWidgetLength = FEditorWidget::HandleLength(mEditor, location);
    mWidgetMoved = false;
    mModeSizeX = aSizeX;
    mModeSizeY = aSizeY;
    // Opened at the press, before anything moves, and closed by EndWidgetDrag; every step between
    // them joins one undo entry, whether it moves, turns or scales.
    mEditor.Trans.Begin(L"Move Actors");
    return true;
}

// Finishes in a set order: the actors' final edit notice and the end hook run while the
// transaction is open, then it closes, then the world change is noted. A drag that moved no actor
// still closes its transaction.
void FEditorViewportClient::EndWidgetDrag()
{
    mWidgetAxis = EWidgetAxis::None;
    if (mWidgetMoved)
    {
        // The selection is read at the release, so this list holds every actor selected then.
        const std::vector<AActor*> moved = mEditor.GetSelectedActors().GetSelectedOf<AActor>();
        for (AActor* actor : moved)
            actor->PostEditMove(true);
        if (GActorDragEndHook != nullptr)
            GActorDragEndHook(mEditor, moved);
    }
    mEditor.Trans.End();
    if (mWidgetMoved)
        mEditor.NoteWorldChange();
    mWidgetMoved = false;
}

// Steps the mode takes return true without touching mWidgetMoved, so a drag made only of those
// ends without the actor notices in EndWidgetDrag. The camera follows with Shift only when the
// actors were moved here.
bool FEditorViewportClient::ApplyWidgetDelta(const FVector& aDrag, const FRotator& aRotation, const FVector& aScale)
{
    FEdMode* mode = mEditor.CurrentMode;
    bool moved = false;
    if (mode != nullptr && mode->InputDelta(*this, aDrag, aRotation, aScale))
        moved = true;
    else
    {
        moved = MoveSelectedActors(aDrag, aRotation, aScale);
        if (moved && Keys.IsShiftDown())
            DragCameraAlong(aDrag);
    }
    if (moved)
        GCallbackEvent->Send(CALLBACK_RedrawAllViewports);
    return moved;
}

// Each actor turns and grows in place, since Location is not touched.
bool FEditorViewportClient::TurnAndScaleSelectedActors(const std::vector<AActor*>& aActors, const FRotator& aRotation,
                                                       const FVector& aScale)
{
    if (aRotation == FRotator() && aScale == FVector())
        return false;
    for (AActor* actor : aActors)
    {
        // A step can also arrive outside a widget drag; with no transaction open, nothing is
        // recorded.
        if (mEditor.Trans.IsActive())
            mEditor.Trans.Modify(*actor);
        actor->Rotation = actor->Rotation + aRotation;
        // Scale is added, not multiplied: 50 units dragged along X take an X scale of 2 to 2.5.
        actor->DrawScale3D = actor->DrawScale3D + aScale * ActorScalePerUnit;
        actor->ForceUpdateComponents(false, true);
    }
    mWidgetMoved = true;
    return true;
}

// A drag other than zero takes the whole step, and rotation and scale count only without one.
// Actors being destroyed and the world info are left out first.
bool FEditorViewportClient::MoveSelectedActors(const FVector& aDrag, const FRotator& aRotation, const FVector& aScale)
{
    std::vector<AActor*> actors;
    for (AActor* actor : mEditor.GetSelectedActors().GetSelectedOf<AActor>())
        if (!actor->IsPendingKill() && !actor->IsA(AWorldInfo::StaticClass()))
            actors.push_back(actor);
    if (actors.empty())
        return false;
    if (aDrag == FVector())
        return TurnAndScaleSelectedActors(actors, aRotation, aScale);
    // Without a filter every actor makes the same move. With one, each gets its own entry, matched
    // by index, and the level passed is that of the first actor.
    std::vector<FVector> moves(actors.size(), aDrag);
    if (GActorDragFilter != nullptr && actors.front()->GetLevel() != nullptr)
        moves = GActorDragFilter(*actors.front()->GetLevel(), actors, aDrag, mEditor.HasFlag(EDITORFLAG_FollowTerrain));
    bool moved = false;
    // The second bound keeps the loop inside a filter result shorter than the actor list; actors
    // past its end stay put.
    for (std::size_t k = 0; k < actors.size() && k < moves.size(); ++k)
    {
        if (moves[k] == FVector())
            continue;
        // Kept for undo once per transaction, before the first change.
        if (mEditor.Trans.IsActive())
            mEditor.Trans.Modify(*actors[k]);
        actors[k]->Location = actors[k]->Location + moves[k];
        actors[k]->PostEditMove(false);
        actors[k]->ForceUpdateComponents(false, true);
        moved = true;
    }
    // Adds to earlier steps, so a last step that moves nothing does not cancel the work due at the
    // release.
    mWidgetMoved = mWidgetMoved || moved;
    return moved;
}

void FEditorViewportClient::DragCameraAlong(const FVector& aDrag)
{
    mEditor.Camera.Location = mEditor.Camera.Location + aDrag;
    GCallbackEvent->Send(CALLBACK_CameraMoved);
}

std::shared_ptr<HHitProxy> FEditorViewportClient::GetHitProxy(std::int32_t aX, std::int32_t aY, std::int32_t aSizeX,
                                                              std::int32_t aSizeY)
{
    mEditor.DrawForeground();
    const FSceneView view(GetViewInit(aSizeX, aSizeY));
    if (HHitProxy* proxy = mEditor.Foreground.HitTest(view, static_cast<float>(aX), static_cast<float>(aY)))
    {
        // The hit test gives a bare pointer, so the points and lines are searched for the shared
        // pointer that owns it. Returning that one keeps the proxy alive for the caller; wrapping
        // the bare pointer anew would delete it twice.
        for (const FEditorDrawInterface::FPoint& point : mEditor.Foreground.GetPoints())
            if (point.Proxy.get() == proxy)
                return point.Proxy;
        for (const FEditorDrawInterface::FLine& line : mEditor.Foreground.GetLines())
            if (line.Proxy.get() == proxy)
                return line.Proxy;
    }
    const FEditorHit hit = HitTest(aX, aY, aSizeX, aSizeY);
    return hit.Actor != nullptr ? std::make_shared<HActor>(hit.Actor) : nullptr;
}

bool FEditorViewportClient::Click(std::uint32_t aButton, std::int32_t aX, std::int32_t aY, std::int32_t aSizeX,
                                  std::int32_t aSizeY)
{
    FViewportClick click;
    click.Button = aButton;
    click.bCtrl = Keys.IsCtrlDown();
    click.bShift = Keys.IsShiftDown();
    click.bAlt = Keys.IsAltDown();
    FVector end;
    GetPixelRay(aX, aY, aSizeX, aSizeY, click.Origin, end);
    click.Direction = (end - click.Origin) * (1.0f / PickDistance);
    // Held in a local so the proxy outlives HandleClick, which is given only the bare pointer,
    // null when nothing was hit.
    const std::shared_ptr<HHitProxy> proxy = GetHitProxy(aX, aY, aSizeX, aSizeY);
    if (mEditor.CurrentMode != nullptr && mEditor.CurrentMode->HandleClick(*this, proxy.get(), click))
        return true;
    if (aButton == Button_Left)
        ClickSelect(aX, aY, aSizeX, aSizeY, click.bCtrl);
    return false;
}

bool FEditorViewportClient::InputKey(const FName& aKey, EInputEvent aEvent)
{
    // The key state is updated before the mode is asked, so a mode reading Keys sees this key
    // already counted. Repeats leave the state alone.
    if (aEvent != IE_Repeat)
        Keys.SetKey(aKey, aEvent == IE_Pressed);
    return mEditor.CurrentMode != nullptr && mEditor.CurrentMode->InputViewportKey(*this, aKey, aEvent);
}
