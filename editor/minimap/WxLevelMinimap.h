// The level minimap window: the world's chunk levels as one overview
// picture of their "_th.bmp" thumbnails (FLevelOverviewLayout), a red "C"
// where the editor's camera is, the chunk's name as the tooltip, and a
// double click that moves the camera there. It rebuilds on map changes
// and level refreshes and follows the camera. A page of its own frame,
// opened from the View menu. Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/minimap/LevelOverview.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnMath.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/scrolwin.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

class UUnrealEdEngine;

// The scrolled overview picture.
class WxBitmapWindow final : public wxScrolledWindow
{
public:
    static constexpr int IdShowGrid = 27027;
    static constexpr int IdShowSelected = 27028;
    static constexpr int IdShowCurrent = 27029;
    static constexpr int IdSelectMap = 27030;

    WxBitmapWindow(wxWindow* aParent, UUnrealEdEngine& aEditor);

    // Reads the world's chunk levels and their thumbnails again.
    void rebuild();
    void cameraMoved();
    const FLevelOverviewLayout& layout() const { return mLayout; }
    // Moves the editor's camera to the picture pixel (aX, aY); false
    // outside every tile.
    bool moveCameraTo(std::int32_t aX, std::int32_t aY);
    bool showGrid() const { return mShowGrid; }

private:
    void onPaint(wxPaintEvent& aEvent);
    void onDoubleClick(wxMouseEvent& aEvent);
    void onMotion(wxMouseEvent& aEvent);
    void onRightDown(wxMouseEvent& aEvent);
    void onToggle(wxCommandEvent& aEvent);

    UUnrealEdEngine& mEditor;
    FLevelOverviewLayout mLayout;
    wxBitmap mPicture;
    FVector mCamera;
    bool mShowGrid = false;
    bool mShowSelected = false;
    bool mShowCurrent = false;
};

class WxLevelMinimap final : public wxFrame, public FCallbackEventDevice
{
public:
    explicit WxLevelMinimap(wxWindow* aParent, UUnrealEdEngine& aEditor);
    ~WxLevelMinimap() override;

    WxBitmapWindow& picture() { return *mPicture; }

    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;

private:
    WxBitmapWindow* mPicture = nullptr;
    bool mUpdatePending = false;
};

// The View menu's command: the window, made once and raised.
void ShowLevelMinimap(wxWindow* aParent, UUnrealEdEngine& aEditor);
