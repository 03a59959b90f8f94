// The level minimap window: the world's chunk levels as one overview
// picture of their "_th.bmp" thumbnails (FLevelOverviewLayout), a red "C"
// where the editor's camera is, the chunk's name as the tooltip, and a
// double click that moves the camera there. It rebuilds on map changes
// and level refreshes (later, once shown, when its page is hidden) and
// follows the camera. A page of the editor's browser window, opened from
// the View menu; its menu bar's Refresh (F5) rebuilds it and Select All
// Actors (Ctrl+A) selects every actor. Main
// thread only.
#pragma once

#include "editor/WxBrowser.h"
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
class WxEditorFrame;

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
    // The overview picture as last built (without marker or grid).
    const wxBitmap& bitmap() const { return mPicture; }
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

class WxLevelMinimap final : public WxBrowser, public FCallbackEventDevice
{
public:
    // The page's commands.
    static constexpr int IdUpdate = IdRefreshBrowser;
    static constexpr int IdFixMe = 26990;
    static constexpr int IdSelectAllActors = 27007;

    WxLevelMinimap(wxWindow* aParent, WxEditorFrame& aFrame);
    ~WxLevelMinimap() override;

    static constexpr const char* ClassName = "WxLevelMinimap";
    static WxBrowser* Create(wxWindow* aParent, WxEditorFrame& aFrame);
    const wchar_t* GetLocalizationKey() const override { return L"LevelMinimap"; }
    void UpdateBrowser() override;

    WxBitmapWindow& picture() { return *mPicture; }
    bool isUpdatePending() const { return mUpdatePending; }

    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;

private:
    // Rebuilds now when shown, else once the page is shown again.
    void update();
    void onCommand(wxCommandEvent& aEvent);

    WxEditorFrame& mFrame;
    WxBitmapWindow* mPicture = nullptr;
    bool mUpdatePending = false;
};

// The View menu's command: the page, made once and shown.
void ShowLevelMinimap(WxEditorFrame& aFrame);
