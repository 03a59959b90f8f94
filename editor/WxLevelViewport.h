// The editor's level viewport window: an OpenGL canvas whose X window the
// engine's viewport takes (FViewport::AttachNativeWindow: SDL makes its
// context on the canvas's GL visual), so the world renderer draws the
// edited world into it on the rendering thread. Mouse input and the keys
// the modes know go to the viewport client (camera moves, the transform
// widget, the current mode's clicks and keys, click selection); a right
// click opens the context menu, and a Delete no mode takes deletes the
// selected actors. The engine's viewport lets go of the window before the
// canvas goes. Input, a paint and a request to redraw all viewports present
// the next frame even when it shows nothing new. Main thread only.
#pragma once

#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnCallbackDevice.h"

#include "editor/WxHeaders.h"

class WxEditorFrame;
class UUnrealEdEngine;

class WxLevelViewport final : public wxGLCanvas, public FCallbackEventDevice
{
public:
    WxLevelViewport(wxWindow* aParent, WxEditorFrame& aFrame, UUnrealEdEngine& aEditor);
    ~WxLevelViewport() override;

    bool IsAttached() const { return mAttached; }
    FEditorViewportClient& GetClient() { return mClient; }
    // The canvas's size in pixels of its GL drawable.
    wxSize GetPixelSize() const;
    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;

private:
    void Attach();
    // The next frame is presented even when it shows nothing new (input, a
    // paint, a request to redraw).
    void PresentNextFrame();
    void OnIdle(wxIdleEvent& aEvent);
    void OnSize(wxSizeEvent& aEvent);
    void OnPaint(wxPaintEvent& aEvent);
    void OnMouse(wxMouseEvent& aEvent);
    // A double-click on an actor shows the selected actors' properties.
    void OnDoubleClick(wxMouseEvent& aEvent);
    void OnKey(wxKeyEvent& aEvent);

    WxEditorFrame& mFrame;
    UUnrealEdEngine& mEditor;
    FEditorViewportClient mClient;
    bool mAttached = false;
    bool mAttachFailed = false;
};
