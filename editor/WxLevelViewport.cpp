/*
 * Joins a wxWidgets canvas to the engine's single viewport. The first idle event that finds the
 * canvas on screen attaches its X window and installs mClient as the viewport's client; from then
 * on size events resize the viewport. Mouse and key events are translated into the client's calls,
 * and what the client leaves unhandled goes to the frame's commands and context menu. Nothing here
 * draws: input, paints and the redraw callback only request a frame. The viewport is fetched anew
 * with FViewport::Get at each use and checked for null, and mAttached tells whether it holds this
 * window.
 */
#include "editor/WxLevelViewport.h"

#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxPropertyWindow.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnViewport.h"

#include "editor/WxHeaders.h"

#include <cstdint>

namespace
{
    wxGLAttributes CanvasAttributes()
    {
        // The world renderer's depth test needs a depth buffer.
        wxGLAttributes attributes;
        // EndList closes the attribute list, so a new attribute has to go before it.
        attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
        return attributes;
    }

    // Gives the buttons held at the time of the event, not the one that changed: a move with left
    // and right down yields Button_Left | Button_Right, and a move with none down yields 0.
    std::uint32_t ButtonsOf(const wxMouseEvent& aEvent)
    {
        std::uint32_t buttons = 0;
        buttons |= aEvent.LeftIsDown() ? FEditorViewportClient::Button_Left : 0u;
        buttons |= aEvent.RightIsDown() ? FEditorViewportClient::Button_Right : 0u;
        buttons |= aEvent.MiddleIsDown() ? FEditorViewportClient::Button_Middle : 0u;
        return buttons;
    }

    // The engine's name of a key the editor's modes know; null for others.
    const wchar_t* KeyName(int aCode)
    {
        // The key code carries no side, so either Ctrl, Shift or Alt key goes by its left name.
        switch (aCode)
        {
        case WXK_DELETE:
            return L"Delete";
        case WXK_ESCAPE:
            return L"Escape";
        case WXK_CONTROL:
            return L"LeftControl";
        case WXK_SHIFT:
            return L"LeftShift";
        case WXK_ALT:
            return L"LeftAlt";
        default:
            return nullptr;
        }
    }
}

WxLevelViewport::WxLevelViewport(wxWindow* aParent, WxEditorFrame& aFrame, UUnrealEdEngine& aEditor)
    : wxGLCanvas(aParent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
                 wxT("LevelViewport")),
      mFrame(aFrame), mEditor(aEditor), mClient(aEditor)
{
    // All button, motion and wheel events share OnMouse, which tells them apart by event type; an
    // event bound here needs its branch there.
    Bind(wxEVT_IDLE, &WxLevelViewport::OnIdle, this);
    Bind(wxEVT_SIZE, &WxLevelViewport::OnSize, this);
    Bind(wxEVT_PAINT, &WxLevelViewport::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &WxLevelViewport::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &WxLevelViewport::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &WxLevelViewport::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &WxLevelViewport::OnMouse, this);
    Bind(wxEVT_MIDDLE_DOWN, &WxLevelViewport::OnMouse, this);
    Bind(wxEVT_MIDDLE_UP, &WxLevelViewport::OnMouse, this);
    Bind(wxEVT_MOTION, &WxLevelViewport::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &WxLevelViewport::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &WxLevelViewport::OnDoubleClick, this);
    Bind(wxEVT_KEY_DOWN, &WxLevelViewport::OnKey, this);
    Bind(wxEVT_KEY_UP, &WxLevelViewport::OnKey, this);
    // A key held when the keyboard goes elsewhere would stay held (a Delete
    // held deletes what the widget drags in Region Editing).
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& aEvent) {
        mClient.Keys.ReleaseAll();
        aEvent.Skip();
    });
    if (GCallbackEvent != nullptr)
        GCallbackEvent->Register(CALLBACK_RedrawAllViewports, this);
}

// The viewport and the callback device hold plain pointers into this object, so both are cleared
// before the members go. The client is taken off only if it is still this canvas's own, and before
// the window is detached.
WxLevelViewport::~WxLevelViewport()
{
    if (GCallbackEvent != nullptr)
        GCallbackEvent->Unregister(CALLBACK_RedrawAllViewports, this);
    FViewport* viewport = FViewport::Get();
    if (mAttached && viewport != nullptr)
    {
        if (viewport->GetClient() == &mClient)
            viewport->SetClient(nullptr);
        viewport->DetachNativeWindow();
    }
}

wxSize WxLevelViewport::GetPixelSize() const
{
    const wxSize size = GetClientSize();
    const double scale = GetContentScaleFactor();
    return {static_cast<int>(size.x * scale), static_cast<int>(size.y * scale)};
}

void WxLevelViewport::Attach()
{
    FViewport* viewport = FViewport::Get();
    const unsigned long window = GetXWindow();
    // Without a viewport or a native window neither flag is set, so the next idle event tries
    // again.
    if (viewport == nullptr || window == 0)
        return;
    const wxSize size = GetPixelSize();
    if (!viewport->AttachNativeWindow(reinterpret_cast<void*>(window), size.x, size.y))
    {
        // A refusal is final for this canvas: otherwise each idle event would repeat the attempt
        // and the warning.
        mAttachFailed = true;
        debugf("Warning", "The level viewport draws nothing: the engine could not take its window");
        return;
    }
    viewport->SetClient(&mClient);
    mAttached = true;
}

void WxLevelViewport::OnIdle(wxIdleEvent& aEvent)
{

    // IsShownOnScreen also asks the parents, so a canvas inside a hidden frame waits.
    if (!mAttached && !mAttachFailed && IsShownOnScreen())
        Attach();
    aEvent.Skip();
}

void WxLevelViewport::OnSize(wxSizeEvent& aEvent)
{
    // A size change before attaching needs no record, as Attach reads the current size itself.
    if (mAttached)
        if (FViewport* viewport = FViewport::Get())
        {
            const wxSize size = GetPixelSize();
            viewport->SetSize(size.x, size.y);
        }
    aEvent.Skip();
}

void WxLevelViewport::Send(ECallbackEventType aType)
{
    if (aType == CALLBACK_RedrawAllViewports)
        PresentNextFrame();
}

void WxLevelViewport::PresentNextFrame()
{
    if (mAttached)
        if (FViewport* viewport = FViewport::Get())
            viewport->RequestRedraw();
}

// The paint DC is made although nothing is drawn with it: wxWidgets expects one in a paint
// handler.
void WxLevelViewport::OnPaint(wxPaintEvent&)
{
    // The engine draws into the canvas; a paint says its pixels were lost
    // (uncovered, resized), so the next frame is presented even when it
    // shows nothing new.
    wxPaintDC dc(this);
    PresentNextFrame();
}

void WxLevelViewport::OnKey(wxKeyEvent& aEvent)
{
    PresentNextFrame();
    const wchar_t* name = KeyName(aEvent.GetKeyCode());
    if (name == nullptr)
    {
        // Skipping passes an unknown key on to wxWidgets' own handling; the named keys stop here.
        aEvent.Skip();
        return;
    }
    const bool down = aEvent.GetEventType() == wxEVT_KEY_DOWN;
    const bool handled = mClient.InputKey(FName(name), down ? IE_Pressed : IE_Released);
    // A Delete the mode leaves is the editor's: the selected actors go.
    if (down && !handled && aEvent.GetKeyCode() == WXK_DELETE)
        mFrame.RunCommand(IDM_DELETE);
}

// wxWidgets sends a double-click in place of the second press, so OnMouse sees no press for it.
void WxLevelViewport::OnDoubleClick(wxMouseEvent& aEvent)
{
    // The played level is no designer's to edit.
    if (mEditor.IsPlaying())
        return;
    const wxSize size = GetPixelSize();
    const FEditorHit hit = mClient.HitTest(aEvent.GetX(), aEvent.GetY(), size.x, size.y);
    if (hit.Actor == nullptr)
        return;
    USelection& selection = mEditor.GetSelectedActors();
    // A hit on a selected actor keeps the whole selection: with three selected, double-clicking
    // one shows all three. A hit on another actor selects and shows that one alone.
    if (!selection.IsSelected(hit.Actor))
    {
        selection.DeselectAll();
        selection.Select(hit.Actor);
        selection.NoteSelectionChange();
    }
    std::vector<UObject*> actors;
    for (AActor* actor : selection.GetSelectedOf<AActor>())
        actors.push_back(actor);
    WxPropertyWindow::ShowObjects(wxGetTopLevelParent(this), actors);
}

void WxLevelViewport::OnMouse(wxMouseEvent& aEvent)
{
    PresentNextFrame();
    const wxSize size = GetPixelSize();
    // Taken from each mouse event, so a modifier pressed or released while another window had the
    // keyboard is put right at the next mouse event.
    mClient.Keys.SetModifiers(aEvent.ControlDown(), aEvent.ShiftDown(), aEvent.AltDown());
    const wxPoint at = aEvent.GetPosition();
    const wxEventType type = aEvent.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN)
    {
        // Key events go to the focused window, so a press claims the keyboard for the modes' keys.
        SetFocus();
        const std::uint32_t button = type == wxEVT_LEFT_DOWN    ? FEditorViewportClient::Button_Left
                                     : type == wxEVT_RIGHT_DOWN ? FEditorViewportClient::Button_Right
                                                                : FEditorViewportClient::Button_Middle;
        // Ctrl + drag is the editing mode's stroke.
        // Ctrl + drag is the editing mode's stroke; a press on the widget drags it.
        if (aEvent.ControlDown())
            mClient.ModeMouseDown(button, at.x, at.y, size.x, size.y);
        else
            mClient.WidgetMouseDown(button, at.x, at.y, size.x, size.y);
    }
    else if (type == wxEVT_MOTION)
        mClient.MouseMove(ButtonsOf(aEvent), at.x, at.y);
    else if (type == wxEVT_MOUSEWHEEL)
        mClient.MouseWheel(aEvent.GetWheelRotation() / std::max(1, aEvent.GetWheelDelta()));
    else if (type == wxEVT_LEFT_UP)
    {
        // MouseUp runs on every release, and its result decides whether the release also counts as
        // a click.
        if (mClient.MouseUp(FEditorViewportClient::Button_Left, at.x, at.y))
            mClient.Click(FEditorViewportClient::Button_Left, at.x, at.y, size.x, size.y);
    }
    else if (type == wxEVT_RIGHT_UP)
    {
        // The order matters: MouseUp ends the press first, then the click is offered to the
        // client, and the menu opens only if Click returns false.
        if (mClient.MouseUp(FEditorViewportClient::Button_Right, at.x, at.y) &&
            !mClient.Click(FEditorViewportClient::Button_Right, at.x, at.y, size.x, size.y))
        {
            const FEditorHit hit = mClient.HitTest(at.x, at.y, size.x, size.y);
            // What is right-clicked is what the menu is for.
            USelection& selection = mEditor.GetSelectedActors();
            // A right click that hits no actor leaves the selection as it is, and the menu still
            // opens.
            if (hit.Actor != nullptr && !selection.IsSelected(hit.Actor))
            {
                selection.DeselectAll();
                selection.Select(hit.Actor);
                selection.NoteSelectionChange();
            }
            mFrame.ShowContextMenu(this, at, hit.Location);
        }
    }
    else if (type == wxEVT_MIDDLE_UP)
        mClient.MouseUp(FEditorViewportClient::Button_Middle, at.x, at.y);
}
