/*
 * Shows the minimap browser's model as a page with two painted views, a layer list and a property
 * grid. Input handlers change the model or its view, and redraw() then copies the model's state
 * into the controls and marks both views for painting; the paint handlers read the model afresh,
 * so the page keeps no copy of the levels. The page registers as the model's host once its
 * controls exist and withdraws first thing in its destructor.
 */
#include "editor/minimap/WxMinimapBrowser.h"

#include "editor/EditorClasses.h"
#include "editor/minimap/MinimapControls.h"
#include "editor/WxEditorFrame.h"
#include "editor/minimap/MinimapRenderViewport.h"
#include "editor/minimap/MinimapEditor.h"
#include "editor/minimap/WxMinimapDialog.h"
#include "editor/minimap/WxMinimapViewport.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnTexture.h"
#include "world/MinimapInfo.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

namespace
{
    // Drawn when the placeholder pictures themselves are missing.
    const wxColour NotLoadedColour(48, 48, 48);
    // Fill for a loaded level that has no picture to draw.
    const wxColour BadColour(96, 0, 96);
    const wxColour SelectedColour(137, 137, 213);
    const wxColour OutlineColour(112, 171, 71);
    const wxColour AxisColour(71, 137, 170);
    const wxColour FrameColour(36, 240, 186);

    // The grid view's commands, in its context menu and its menu bar's
    // View menu; labelled by their localisation keys.
    const FBrowserMenu& ViewMenu()
    {
        // One table serves the menu bar and the context menu, so an entry added here appears in
        // both. Its id must also lie in the range bound to onMenu() and have a case there.
        static const FBrowserMenu menu{L"View",
                                       {{WxMinimapBrowser::IdCenterLoaded, L"MinimapBrwsrCtxCenterLoaded", true},
                                        {WxMinimapBrowser::IdCenterAll, L"MinimapBrwsrCtxCenterAll", true},
                                        {WxMinimapBrowser::IdZoomLoaded, L"MinimapBrwsrCtxZoomLoaded", true},
                                        {WxMinimapBrowser::IdZoomAll, L"MinimapBrwsrCtxZoomAll", true},
                                        {},
                                        {WxMinimapBrowser::IdReset, L"MinimapBrwsrReset", true}}};
        return menu;
    }

    // The alpha is dropped, so the result is opaque.
    wxColour ToColour(const FColor& aColor)
    {
        return wxColour(aColor.R, aColor.G, aColor.B);
    }
}

// Converts and scales anew on each call; the result is not kept, so a repaint of the grid does
// this once for each level.
wxBitmap MinimapTextureBitmap(const UTexture2D* aTexture, int aWidth, int aHeight)
{
    // A view can have an empty client area, and wxImage::Scale needs positive sizes.
    if (aTexture == nullptr || aWidth <= 0 || aHeight <= 0)
        return wxBitmap();
    const wxImage image = MinimapPixelsImage(aTexture->GetSizeX(), aTexture->GetSizeY(), aTexture->GetPixels());
    return image.IsOk() ? wxBitmap(image.Scale(aWidth, aHeight)) : wxBitmap();
}

WxMinimapBrowser::WxMinimapBrowser(wxWindow* aParent, MinimapBrowser& aModel)
    : WxBrowser(aParent), mModel(aModel)
{
    wxXmlResource* resources = wxXmlResource::Get();
    wxPanel* panel = resources->LoadPanel(this, wxT("ID_BROWSER_MINIMAP"));
    if (panel == nullptr)
        appErrorf("%s", "NULL != Panel");
    auto* root = new wxBoxSizer(wxVERTICAL);
    root->Add(new WxBrowserMenuBar(*this, {ViewMenu()}), 0, wxEXPAND);
    root->Add(panel, 1, wxEXPAND);
    SetSizer(root);
    mPnlRenderProperties = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    // The resource holds only a placeholder for the property grid, which is created here and put
    // in its place.
    if (!resources->AttachUnknownControl(wxT("IDPROP_RENDERSETTINGS"), mPnlRenderProperties, this))
        appErrorf("%s", "wxXmlResource::Get()->AttachUnknownControl( wxT(\"IDPROP_RENDERSETTINGS\"), "
                        "mPnlRenderProperties, this )");
    mPnlRenderProperties->Append(new wxPropertyCategory(wxT("MinimapViewSettings")));
    // The property names are the keys that showSettings() and onSettingChanged() look up, so all
    // three must agree.
    mPnlRenderProperties->Append(new wxBoolProperty(wxT("bShowGrid"), wxT("bShowGrid")))
        ->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    mPnlRenderProperties->Append(new wxFloatProperty(wxT("ViewHeight"), wxT("ViewHeight")));
    mPnlRenderProperties->ExpandAll();
    mLblChunkName = RequireMinimapControl<wxStaticText>(*this, "IDLBL_CHUNKNAME", "mLblChunkName", "wxStaticText");
    mGrid = RequireMinimapControl<WxViewportHolder>(*this, "IDVPT_MINIMAP", "mVptMinimapViewport", "WxViewportHolder");
    mCurrent =
        RequireMinimapControl<WxViewportHolder>(*this, "IDVPT_CURRENTIMG", "mVptCurrentImage", "WxViewportHolder");
    mPnlChunk = RequireMinimapControl<wxPanel>(*this, "IDPNL_CHUNK", "mPnlChunk", "wxPanel");
    mCboLayers = RequireMinimapControl<wxComboBox>(*this, "IDCBO_LAYER", "mCboLayers", "wxComboBox");
    mBtnEditLayer = RequireMinimapControl<wxButton>(*this, "IDBTN_EDITLAYER", "mBtnEditLayer", "wxButton");
    mBtnDeleteLayer = RequireMinimapControl<wxButton>(*this, "IDBTN_DELETELAYER", "mBtnDeleteLayer", "wxButton");
    const int side = MinimapThumbnailSide();
    mCurrent->SetMinClientSize(wxSize(side, side));
    Layout();

    mGrid->Bind(wxEVT_PAINT, &WxMinimapBrowser::paintGrid, this);
    mCurrent->Bind(wxEVT_PAINT, &WxMinimapBrowser::paintCurrent, this);
    mGrid->Bind(wxEVT_LEFT_DOWN, &WxMinimapBrowser::onGridMouse, this);
    mGrid->Bind(wxEVT_LEFT_UP, &WxMinimapBrowser::onGridMouse, this);
    mGrid->Bind(wxEVT_LEFT_DCLICK, &WxMinimapBrowser::onGridMouse, this);
    mGrid->Bind(wxEVT_RIGHT_DOWN, &WxMinimapBrowser::onGridMouse, this);
    mGrid->Bind(wxEVT_MOTION, &WxMinimapBrowser::onGridMouse, this);
    mGrid->Bind(wxEVT_MOUSEWHEEL, &WxMinimapBrowser::onGridMouse, this);
    // Binds the whole id range 22285 to 22289, so the five view commands must stay consecutive,
    // with IdReset first and IdZoomAll last.
    Bind(wxEVT_MENU, &WxMinimapBrowser::onMenu, this, IdReset, IdZoomAll);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { redraw(); }, IdRefreshBrowser);
    // The list position is passed on as the layer index, which holds because syncControls() fills
    // the list in the order of layerNames().
    mCboLayers->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& aEvent) { mModel.selectLayer(aEvent.GetSelection()); });
    // Bound on the page by resource id, as a button's command event travels up to its parents.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { mModel.addLayer(); }, XRCID("IDBTN_ADDLAYER"));
    mBtnDeleteLayer->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { mModel.deleteLayer(); });
    mBtnEditLayer->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The selected index is cast to an unsigned one below, so this relies on canEditLevel()
        // being false when no level is selected.
        if (mModel.canEditLevel() && mModel.selectedLayer() >= 0)
            openLayerDialog(mModel.levels()[static_cast<std::size_t>(mModel.selectedIndex())].packageName(),
                            mModel.selectedLayer());
    });
    mPnlRenderProperties->Bind(wxEVT_PG_CHANGED, &WxMinimapBrowser::onSettingChanged, this);
    // Set only now, because the model's calls to its host use the controls created above.
    mModel.setHost(this);
    showSettings();
    syncControls();
}

WxMinimapBrowser::~WxMinimapBrowser()
{
    // Withdrawn before the announcement, so that nothing reacting to it can reach this
    // half-destroyed page through the model.
    mModel.setHost(nullptr);
    // Open layer dialogs listen for the browser's closing and close themselves; they were built on
    // this model's levels.
    MinimapBrowser::announceClosed();
}

WxBrowser* WxMinimapBrowser::Create(wxWindow* aParent, WxEditorFrame& aFrame)
{
    // The page only refers to the model and does not own it; without a model no page is made and
    // the result is null.
    MinimapBrowser* model = FindMinimapBrowser(aFrame.GetEditor());
    return model != nullptr ? new WxMinimapBrowser(aParent, *model) : nullptr;
}

void WxMinimapBrowser::showSettings()
{
    // Setting a value from code raises no wxEVT_PG_CHANGED, so this does not run into
    // onSettingChanged().
    if (const UMinimapViewSettings* settings = mModel.settings())
    {
        mPnlRenderProperties->SetPropertyValue(wxT("bShowGrid"), settings->IsShowGrid());
        mPnlRenderProperties->SetPropertyValue(wxT("ViewHeight"), static_cast<double>(settings->ViewHeight));
    }
}

void WxMinimapBrowser::onSettingChanged(wxPropertyGridEvent& aEvent)
{
    UMinimapViewSettings* settings = mModel.settings();
    if (settings == nullptr)
        return;
    const wxVariant value = aEvent.GetPropertyValue();
    // The checkbox sets or clears its one bit and leaves the other view flags as they are.
    if (aEvent.GetPropertyName() == wxT("bShowGrid"))
        settings->ViewFlags = value.GetBool() ? settings->ViewFlags | UMinimapViewSettings::ShowGrid
                                              : settings->ViewFlags & ~UMinimapViewSettings::ShowGrid;
    else if (aEvent.GetPropertyName() == wxT("ViewHeight"))
        settings->ViewHeight = static_cast<float>(value.GetDouble());
    // Both settings affect the painting: the grid flag the lines, the view height the layer picked
    // for a tile.
    redraw();
}

void WxMinimapBrowser::redraw()
{
    syncControls();
    // Only marks the view; the painting follows later, so several calls during one event cost one
    // paint. The background is not erased, as the paint handlers clear it themselves.
    mGrid->Refresh(false);
    mCurrent->Refresh(false);
}

std::pair<std::int32_t, std::int32_t> WxMinimapBrowser::gridSize() const
{
    // Painting, hit testing and fitting all take this size, which keeps a click on the tile that
    // was drawn there.
    const wxSize size = mGrid->GetClientSize();
    return {size.x, size.y};
}

void WxMinimapBrowser::openLayerDialog(const FString& aPackageName, std::int32_t aLayer)
{
    // Not leaked: the dialog is modeless and destroys itself in its close handler.
    auto* dialog = new WxMinimapDialog(wxGetTopLevelParent(this), mModel.levels(), aPackageName, aLayer);
    dialog->Show();
}

void WxMinimapBrowser::syncControls()
{
    // An empty key means that the selected level's own name is the label. The index is used only
    // in that case, so the model must then have a valid selection.
    const wchar_t* key = mModel.chunkLabelKey();
    const std::int32_t selected = mModel.selectedIndex();
    const FString label = *key != L'\0' ? Localize(L"UnrealEd", key, L"UnrealEd")
                                        : mModel.levels()[static_cast<std::size_t>(selected)].packageName();
    mLblChunkName->SetLabel(wxString(label.c_str()));
    wxArrayString names;
    for (const FString& name : mModel.layerNames())
        names.Add(wxString(name.c_str()));
    // The list is replaced only when the names differ, since Set() drops the selection and would
    // disturb an open list on each redraw.
    if (names != mCboLayers->GetStrings())
        mCboLayers->Set(names);
    // SetSelection() sends no wxEVT_COMBOBOX, so the model's selection is not fed back to it.
    if (mModel.selectedLayer() >= 0 && mModel.selectedLayer() < static_cast<std::int32_t>(names.size()))
        mCboLayers->SetSelection(mModel.selectedLayer());
    const bool editable = mModel.canEditLevel();
    mPnlChunk->Enable(editable);
    mBtnEditLayer->Enable(mModel.selectedLayer() >= 0);
    mBtnDeleteLayer->Enable(mModel.selectedLayer() >= 0);
}

void WxMinimapBrowser::paintGrid(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(mGrid);
    dc.SetBackground(wxBrush(wxColour(24, 24, 24)));
    dc.Clear();
    const auto [width, height] = gridSize();
    const FMinimapGridView& view = mModel.view();
    const MinimapLevelCollection& levels = mModel.levels();
    const UMinimapViewSettings* settings = mModel.settings();
    const bool showGrid = settings != nullptr && settings->IsShowGrid();
    const int tile = view.tileSize();
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        const MinimapLevel& level = levels[i];
        const auto [x, y] = view.tileOrigin(level.column(), level.row(), width, height);
        // layerForView() is asked for loaded levels only; the others pass -1 as their layer.
        const std::int32_t layer = level.isLoaded() ? mModel.layerForView(level) : -1;
        const wxBitmap picture = MinimapTextureBitmap(level.getLayerTexture(layer), tile, tile);
        if (picture.IsOk())
            dc.DrawBitmap(picture, x, y);
        else
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(level.isLoaded() ? BadColour : NotLoadedColour));
            dc.DrawRectangle(x, y, tile, tile);
        }
        // The selected tile is filled instead of outlined, whether the grid is shown or not.
        if (static_cast<std::int32_t>(i) == mModel.selectedIndex())
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(SelectedColour.Red(), SelectedColour.Green(), SelectedColour.Blue(), 77)));
            dc.DrawRectangle(x, y, tile, tile);
        }
        else if (showGrid)
        {
            dc.SetPen(wxPen(OutlineColour));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(x, y, tile, tile);
        }
    }
    // With the grid off, the axes and the selected tile's frame are left out as well.
    if (!showGrid)
        return;
    // The vertical axis takes its x from the origin of column 0, the horizontal one its y from the
    // origin of row 1; the other half of each pair is unused.
    const auto [axisX, ignored] = view.tileOrigin(0, 0, width, height);
    const auto [ignoredToo, axisY] = view.tileOrigin(0, 1, width, height);
    dc.SetPen(wxPen(AxisColour));
    dc.DrawLine(axisX, 0, axisX, height);
    dc.DrawLine(0, axisY, width, axisY);
    // Drawn after all tiles and axes, because neighbours painted later in the loop would cover
    // parts of the frame.
    if (mModel.selectedIndex() >= 0)
    {
        const MinimapLevel& level = levels[static_cast<std::size_t>(mModel.selectedIndex())];
        const auto [x, y] = view.tileOrigin(level.column(), level.row(), width, height);
        dc.SetPen(wxPen(FrameColour));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(x, y, tile, tile);
    }
}

void WxMinimapBrowser::paintCurrent(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(mCurrent);
    const wxSize size = mCurrent->GetClientSize();
    const std::int32_t selected = mModel.selectedIndex();
    // With nothing selected the index is -1, so it is tested before the cast to an unsigned one.
    const UMinimapLayer* layer =
        selected >= 0 ? mModel.levels()[static_cast<std::size_t>(selected)].getLayerInfo(mModel.selectedLayer()) : nullptr;
    dc.SetBackground(wxBrush(layer != nullptr ? ToColour(layer->BackColor) : wxColour(24, 24, 24)));
    dc.Clear();
    if (layer == nullptr)
        return;
    // Stretched to the whole client area, whatever the picture's own proportions are.
    const wxBitmap picture = MinimapTextureBitmap(
        mModel.levels()[static_cast<std::size_t>(selected)].getLayerTexture(mModel.selectedLayer()), size.x, size.y);
    // A layer without a picture shows just its background colour.
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0);
}

// The order of the branches matters. A release is handled first and ends any drag, motion pans
// only during a drag, and every other event during a drag is dropped, so neither the wheel nor the
// right button can act in the middle of one.
void WxMinimapBrowser::onGridMouse(wxMouseEvent& aEvent)
{
    const auto [width, height] = gridSize();
    const wxPoint at = aEvent.GetPosition();
    const wxEventType type = aEvent.GetEventType();
    if (type == wxEVT_LEFT_UP)
    {
        mDragging = false;
        // The release after a double click comes without a capture, and releasing a mouse that is
        // not captured is an error in wxWidgets.
        if (mGrid->HasCapture())
            mGrid->ReleaseMouse();
        redraw();
    }
    else if (type == wxEVT_MOTION && mDragging)
    {
        // The model's drag takes y upwards, as a viewport's mouse reports it.
        mModel.view().drag(static_cast<float>(at.x - mLastMouse.x), static_cast<float>(mLastMouse.y - at.y));
        // Each move is passed on as the step since the last one, so the point must be renewed
        // here. A move from (100, 80) to (110, 75) gives the step (10, 5).
        mLastMouse = at;
        redraw();
    }
    else if (mDragging)
        return;
    else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK)
    {
        const HMinimap hit = mModel.view().hitTest(mModel.levels(), at.x, at.y, width, height);
        mModel.click(hit, type == wxEVT_LEFT_DCLICK);
        // A double click starts no drag. The capture keeps motion and the release coming when the
        // pointer leaves the view.
        if (type == wxEVT_LEFT_DOWN)
        {
            mDragging = true;
            mLastMouse = at;
            mGrid->CaptureMouse();
        }
        redraw();
    }
    else if (type == wxEVT_RIGHT_DOWN)
    {
        // May live on the stack, as PopupMenu() returns only after the menu has closed. The chosen
        // command travels up from the grid view to onMenu().
        wxMenu menu;
        AppendBrowserMenu(menu, ViewMenu());
        mGrid->PopupMenu(&menu, at);
    }
    else if (type == wxEVT_MOUSEWHEEL)
    {
        // One zoom step for each event, however far the wheel turned; a rotation of zero changes
        // nothing.
        if (aEvent.GetWheelRotation() > 0)
            mModel.view().zoomIn();
        else if (aEvent.GetWheelRotation() < 0)
            mModel.view().zoomOut();
        redraw();
    }
}

void WxMinimapBrowser::onMenu(wxCommandEvent& aEvent)
{
    // Only the fit commands need the size in pixels; resetting and centring work from the bounds
    // alone.
    const auto [width, height] = gridSize();
    FMinimapGridView& view = mModel.view();
    const MinimapLevelCollection& levels = mModel.levels();
    switch (aEvent.GetId())
    {
    case IdReset:
        view.reset(levels.loadedBounds());
        break;
    case IdCenterLoaded:
        view.centre(levels.loadedBounds());
        break;
    case IdCenterAll:
        view.centre(levels.allBounds());
        break;
    case IdZoomLoaded:
        view.fit(levels.loadedBounds(), width, height);
        break;
    case IdZoomAll:
        view.fit(levels.allBounds(), width, height);
        break;
    // An id without a case changes nothing and needs no redraw.
    default:
        return;
    }
    redraw();
}

void ShowMinimapBrowser(WxEditorFrame& aFrame)
{
    aFrame.GetBrowserDock().ShowBrowser(WxMinimapBrowser::ClassName);
}
