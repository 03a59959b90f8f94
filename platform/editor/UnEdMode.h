// Editor modes: what the level viewport's input goes to besides the
// camera. The editor's mode tools (UnEdModeTools.h) hold every mode by id
// and which one is current; the current mode is offered the viewport's keys,
// clicks (with the hit proxy under the pointer), the transform widget's
// drags, a tick, and draws its foreground (points, lines, hit proxies) over
// the world. A mode may hold tools, of which one is current and takes the
// keys and drags the mode forwards. A mode with strokes (the terrain
// tools) takes Ctrl + drags as rays into the world instead.
// Main thread only.
#pragma once

#include "platform/editor/UnEdHitProxy.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/UnName.h"

#include <cstdint>
#include <memory>
#include <vector>

class AActor;
class FEditorDrawInterface;
class FEditorViewportClient;
struct FWorldLine;
// The editor shell's window for a mode's bar (editor/WxModeBar.h); the mode
// only points at it, so this layer stays free of the window toolkit.
class WxModeBar;

// The engine's mode ids.
enum EEditorMode : std::int32_t
{
    EM_None = 0,
    EM_Default = 1,
    EM_TerrainEdit = 2,
    EM_Geometry = 3,
    EM_InterpEdit = 4,
    EM_TexView = 5,
    EM_CoverEdit = 6,
    EM_RegionEdit = 7,
};

enum EInputEvent : std::uint8_t
{
    IE_Pressed,
    IE_Released,
    IE_Repeat,
};

// One click in the viewport: which button, the keys held, and the ray
// through the pixel (unit direction).
struct FViewportClick
{
    std::uint32_t Button = 1; // FEditorViewportClient::EButton
    bool bRelease = true;
    bool bCtrl = false;
    bool bShift = false;
    bool bAlt = false;
    FVector Origin;
    FVector Direction;
};

class FModeTool
{
public:
    virtual ~FModeTool() = default;
    virtual FString GetName() const = 0;
    // A widget drag step (the drag in world units, the rotation and scale
    // deltas); true when the tool used it.
    virtual bool InputDelta(FEditorViewportClient& aClient, const FVector& aDrag, const FRotator& aRotation,
                            const FVector& aScale)
    {
        static_cast<void>(aClient), static_cast<void>(aDrag), static_cast<void>(aRotation), static_cast<void>(aScale);
        return false;
    }
    virtual bool InputKey(FEditorViewportClient& aClient, const FName& aKey, EInputEvent aEvent)
    {
        static_cast<void>(aClient), static_cast<void>(aKey), static_cast<void>(aEvent);
        return false;
    }
};

class FEdMode
{
public:
    FEdMode() = default;
    FEdMode(std::int32_t aId, FString aDescription) : mId(aId), mDescription(std::move(aDescription)) {}
    virtual ~FEdMode() = default;
    // Movable (a mode made by value and kept in a static); the tools move with it.
    FEdMode(FEdMode&&) = default;
    FEdMode& operator=(FEdMode&&) = default;

    std::int32_t GetID() const { return mId; }
    const FString& GetDescription() const { return mDescription; }
    FModeTool* GetCurrentTool() const { return mCurrentTool; }
    const std::vector<std::unique_ptr<FModeTool>>& GetTools() const { return mTools; }
    // The bar the editor frame shows while this mode is current; null: the
    // mode shows none. Not owned: the frame, its parent window, destroys it.
    WxModeBar* GetModeBar() const { return mModeBar; }
    void SetModeBar(WxModeBar* aBar) { mModeBar = aBar; }

    // Entering makes the first tool current (a mode with tools must have one).
    virtual void Enter();
    virtual void Exit() {}
    // Forwarded to the current tool (the viewport's keys; InputDelta: the widget's steps).
    virtual bool InputViewportKey(FEditorViewportClient& aClient, const FName& aKey, EInputEvent aEvent);
    virtual bool InputDelta(FEditorViewportClient& aClient, const FVector& aDrag, const FRotator& aRotation,
                            const FVector& aScale);
    // A click on aProxy (null: nothing under the pointer); true when the
    // mode handled it and the editor's own selection click must not follow.
    virtual bool HandleClick(FEditorViewportClient& aClient, HHitProxy* aProxy, const FViewportClick& aClick)
    {
        static_cast<void>(aClient), static_cast<void>(aProxy), static_cast<void>(aClick);
        return false;
    }
    // The mode's foreground of this frame.
    virtual void Render(FEditorDrawInterface& aDraw) const { static_cast<void>(aDraw); }
    // Where the transform widget stands; false: at the selection (the editor's rule).
    virtual bool GetWidgetLocation(FVector& aLocation) const
    {
        static_cast<void>(aLocation);
        return false;
    }
    // The editor's duplicate command asks the mode first; true: the mode
    // duplicated, the editor duplicates no actor.
    virtual bool DuplicateSelected() { return false; }
    // A mode that follows the selection is entered when an actor it claims
    // is selected and left when none is selected any more.
    virtual bool FollowsSelection() const { return false; }
    virtual bool ClaimsActor(const AActor& aActor) const
    {
        static_cast<void>(aActor);
        return false;
    }

    // Strokes: a Ctrl + press whose ray runs aStart -> aEnd; true when the
    // mode takes the drag (the camera then stays put and the release selects
    // nothing).
    virtual bool StartDrag(const FVector& aStart, const FVector& aEnd, bool aLeft)
    {
        static_cast<void>(aStart), static_cast<void>(aEnd), static_cast<void>(aLeft);
        return false;
    }
    virtual void MoveDrag(const FVector& aStart, const FVector& aEnd) { static_cast<void>(aStart), static_cast<void>(aEnd); }
    virtual void EndDrag() {}
    virtual void Tick(float aDeltaSeconds) { static_cast<void>(aDeltaSeconds); }
    virtual void AddOverlayLines(std::vector<FWorldLine>& aLines) const { static_cast<void>(aLines); }

protected:
    std::vector<std::unique_ptr<FModeTool>> mTools;
    FModeTool* mCurrentTool = nullptr;

private:
    std::int32_t mId = EM_None;
    FString mDescription;
    WxModeBar* mModeBar = nullptr;
};
