// The minimap browser's window: the grid of level tiles (each the picture
// of the layer for the view height, or a placeholder), zoomed by the wheel,
// panned by dragging, with a context menu to centre on or fit the loaded
// or all levels; beside it the selected level's layers with add, edit and
// delete, the selected layer's picture on its background colour, and the
// view settings (grid, view height) in a property grid. It draws the model
// the editor engine keeps (MinimapBrowser) and forwards its input there. A page of the
// editor's browser window, opened from the View menu, laid out by the XRC
// panel "ID_BROWSER_MINIMAP". Main thread only.
#pragma once

#include "editor/WxBrowser.h"
#include "editor/WxHeaders.h"
#include "editor/minimap/MinimapBrowser.h"
#include "editor/minimap/WxViewportHolder.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

class UTexture2D;
class WxEditorFrame;

class WxMinimapBrowser final : public WxBrowser, public MinimapBrowserHost
{
public:
    static constexpr int IdReset = 22285;
    static constexpr int IdCenterLoaded = 22286;
    static constexpr int IdCenterAll = 22287;
    static constexpr int IdZoomLoaded = 22288;
    static constexpr int IdZoomAll = 22289;

    WxMinimapBrowser(wxWindow* aParent, MinimapBrowser& aModel);
    ~WxMinimapBrowser() override;

    static constexpr const char* ClassName = "WxMinimapBrowser";
    static WxBrowser* Create(wxWindow* aParent, WxEditorFrame& aFrame);
    const wchar_t* GetLocalizationKey() const override { return L"MinimapBrowser"; }
    void UpdateBrowser() override { redraw(); }

    void redraw() override;
    std::pair<std::int32_t, std::int32_t> gridSize() const override;
    void openLayerDialog(const FString& aPackageName, std::int32_t aLayer) override;

private:
    void paintGrid(wxPaintEvent& aEvent);
    void paintCurrent(wxPaintEvent& aEvent);
    void onGridMouse(wxMouseEvent& aEvent);
    void onMenu(wxCommandEvent& aEvent);
    void syncControls();
    void showSettings();
    void onSettingChanged(wxPropertyGridEvent& aEvent);

    MinimapBrowser& mModel;
    // The grid view (IDVPT_MINIMAP) and the current picture (IDVPT_CURRENTIMG).
    WxViewportHolder* mGrid = nullptr;
    WxViewportHolder* mCurrent = nullptr;
    wxPanel* mPnlChunk = nullptr;
    wxStaticText* mLblChunkName = nullptr;
    wxComboBox* mCboLayers = nullptr;
    wxButton* mBtnEditLayer = nullptr;
    wxButton* mBtnDeleteLayer = nullptr;
    wxPropertyGrid* mPnlRenderProperties = nullptr;
    bool mDragging = false;
    wxPoint mLastMouse;
};

// The picture of aTexture scaled to aWidth x aHeight; an empty bitmap for
// none (the caller draws its placeholder).
wxBitmap MinimapTextureBitmap(const UTexture2D* aTexture, int aWidth, int aHeight);

// The View menu's command: the page, made once and shown.
void ShowMinimapBrowser(WxEditorFrame& aFrame);
