/*
 * Shows a browser with a scrollable overview of the world's streaming levels, composed from their
 * thumbnails, with a grid and a marker for the camera. The browser receives the editor's callbacks
 * and either has the picture composed again or only repaints it; while it is hidden, composing is
 * put off until UpdateBrowser. A double click goes the other way, from picture to world position
 * to editor camera, and the callback it sends comes back to move the marker.
 */
#include "editor/minimap/WxLevelMinimap.h"

#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/minimap/WxMinimapViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnWorld.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <filesystem>

namespace
{
    // The largest thumbnail file read: a 4096 x 4096 colour bitmap.
    constexpr std::size_t MaxThumbnailBytes = 4096u * 4096u * 3u + 4096u;

    // Called by ComposeLevelOverview for the thumbnail of a level; aUser is the editor that
    // rebuild passes along. False when the package has no known file or its thumbnail cannot be
    // read.
    bool ReadThumbnail(const FString& aPackageName, std::string& aBytes, void* aUser)
    {
        auto& editor = *static_cast<UUnrealEdEngine*>(aUser);
        std::filesystem::path mapFile;
        if (!editor.PackageCache.FindPackageFile(aPackageName, mapFile))
            return false;
        // The thumbnail lies beside the map file: a map with the stem Town has Town_th.bmp.
        const std::filesystem::path file = mapFile.parent_path() / (mapFile.stem().string() + "_th.bmp");
        std::string error;
        return std::filesystem::is_regular_file(file) && appReadFileBytes(file.string(), MaxThumbnailBytes, aBytes, error);
    }
}

WxBitmapWindow::WxBitmapWindow(wxWindow* aParent, UUnrealEdEngine& aEditor)
    : wxScrolledWindow(aParent, 1, wxPoint(0, 0), wxSize(100, 100)), mEditor(aEditor)
{
    // wxAutoBufferedPaintDC requires this style. The system then erases nothing, so onPaint has to
    // fill the whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One scroll step is one tile.
    SetScrollRate(FLevelOverviewLayout::TileSize, FLevelOverviewLayout::TileSize);
    Bind(wxEVT_PAINT, &WxBitmapWindow::onPaint, this);
    Bind(wxEVT_LEFT_DCLICK, &WxBitmapWindow::onDoubleClick, this);
    Bind(wxEVT_MOTION, &WxBitmapWindow::onMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &WxBitmapWindow::onRightDown, this);
    // Binds the whole range of ids, so the context menu's commands must keep ids from IdShowGrid
    // to IdSelectMap.
    Bind(wxEVT_MENU, &WxBitmapWindow::onToggle, this, IdShowGrid, IdSelectMap);
}

void WxBitmapWindow::rebuild()
{
    // Taken before the early return, so the marker is right even when the picture stays as it was.
    mCamera = mEditor.Camera.Location;
    // A world without streaming levels keeps the picture it had.
    if (GWorld == nullptr || GWorld->StreamingLevels.empty())
    {
        Refresh(false);
        return;
    }
    // Begun anew so that levels no longer in the world drop out.
    mLayout = FLevelOverviewLayout();
    for (const ULevelStreaming* level : GWorld->StreamingLevels)
        if (level != nullptr)
            mLayout.add(level->PackageName);
    FImageRGBA8 picture;
    std::string error;
    if (ComposeLevelOverview(mLayout, &ReadThumbnail, &mEditor, picture, error))
        mPicture = MinimapPixelsBitmap(picture.SizeX, picture.SizeY, picture.Pixels);
    SetVirtualSize(mLayout.width(), mLayout.height());
    Refresh(false);
}

void WxBitmapWindow::cameraMoved()
{
    mCamera = mEditor.Camera.Location;
    Refresh(false);
}

// Takes picture pixels, already free of the scroll offset. A point without a world position
// changes nothing and sends nothing; otherwise the camera moves in X and Y and keeps its height.
bool WxBitmapWindow::moveCameraTo(std::int32_t aX, std::int32_t aY)
{
    const auto world = mLayout.worldAt(aX, aY);
    if (!world)
        return false;
    mEditor.Camera.Location.X = static_cast<float>(world->first);
    mEditor.Camera.Location.Y = static_cast<float>(world->second);
    // This also reaches WxLevelMinimap::Send, which calls cameraMoved, so the marker needs no
    // update here.
    GCallbackEvent->Send(CALLBACK_CameraMoved);
    GCallbackEvent->Send(CALLBACK_RedrawAllViewports);
    return true;
}

void WxBitmapWindow::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll position, so that everything below draws in picture
    // coordinates.
    DoPrepareDC(dc);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (mPicture.IsOk())
        dc.DrawBitmap(mPicture, 0, 0);
    if (mShowGrid)
    {
        dc.SetPen(*wxBLACK_PEN);
        // The bound is inclusive to draw the closing edge: three tiles across take four lines.
        for (std::int32_t x = 0; x <= mLayout.width(); x += FLevelOverviewLayout::TileSize)
            dc.DrawLine(x, 0, x, mLayout.height());
        for (std::int32_t y = 0; y <= mLayout.height(); y += FLevelOverviewLayout::TileSize)
            dc.DrawLine(0, y, mLayout.width(), y);
    }
    if (!mLayout.empty())
    {
        const auto [x, y] = mLayout.marker(mCamera.X, mCamera.Y);
        dc.SetTextForeground(wxColour(255, 0, 0));
        dc.DrawText(wxT("C"), x, y);
    }
}

void WxBitmapWindow::onDoubleClick(wxMouseEvent& aEvent)
{
    // Mouse positions are relative to the window: with the view scrolled down by 200 pixels, a
    // click at 50 means picture row 250.
    const wxPoint at = CalcUnscrolledPosition(aEvent.GetPosition());
    moveCameraTo(at.x, at.y);
}

void WxBitmapWindow::onMotion(wxMouseEvent& aEvent)
{
    const wxPoint at = CalcUnscrolledPosition(aEvent.GetPosition());
    const FLevelOverviewEntry* entry = mLayout.entryAt(at.x, at.y);
    if (entry != nullptr)
        SetToolTip(wxString(entry->PackageName.c_str()));
    else
        UnsetToolTip();
    // Lets the default handling of mouse movement go on.
    aEvent.Skip();
}

void WxBitmapWindow::onRightDown(wxMouseEvent& aEvent)
{
    wxMenu menu;
    menu.AppendCheckItem(IdShowGrid, wxT("Show Map Grid"))->Check(mShowGrid);
    menu.AppendCheckItem(IdShowSelected, wxT("Show Selected Maps"))->Check(mShowSelected);
    menu.AppendCheckItem(IdShowCurrent, wxT("Show Current Map"))->Check(mShowCurrent);
    menu.AppendSeparator();
    menu.Append(IdSelectMap, wxT("Select/ Unselect Map"));
    // Returns only once the menu is closed, so the menu can live on the stack. The chosen command
    // arrives in onToggle.
    PopupMenu(&menu, aEvent.GetPosition());
}

void WxBitmapWindow::onToggle(wxCommandEvent& aEvent)
{
    switch (aEvent.GetId())
    {
    case IdShowGrid:
        mShowGrid = !mShowGrid;
        Refresh(false);
        break;
    case IdShowSelected:
        mShowSelected = !mShowSelected;
        break;
    case IdShowCurrent:
        mShowCurrent = !mShowCurrent;
        break;
    default:
        break;
    }
}

WxLevelMinimap::WxLevelMinimap(wxWindow* aParent, WxEditorFrame& aFrame) : WxBrowser(aParent), mFrame(aFrame)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new WxBrowserMenuBar(*this, {{L"Edit", {{IdSelectAllActors, L"Select All Actors\tCtrl+A"}}}}), 0,
               wxEXPAND);
    mPicture = new WxBitmapWindow(this, aFrame.GetEditor());
    sizer->Add(mPicture, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_MENU, &WxLevelMinimap::onCommand, this, IdUpdate);
    Bind(wxEVT_MENU, &WxLevelMinimap::onCommand, this, IdFixMe);
    Bind(wxEVT_MENU, &WxLevelMinimap::onCommand, this, IdSelectAllActors);
    // The keys send the same command ids as the menu, so both end in onCommand.
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F5, IdUpdate}, {wxACCEL_CTRL, 'A', IdSelectAllActors}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
    // The destructor must unregister the same four types, or the callbacks would reach a destroyed
    // window.
    for (ECallbackEventType type : {CALLBACK_RedrawAllViewports, CALLBACK_MapChange, CALLBACK_RefreshLevelViews,
                                    CALLBACK_CameraMoved})
        GCallbackEvent->Register(type, this);
    // Called directly, not through update, which would put the first picture off while the browser
    // is not shown.
    mPicture->rebuild();
}

WxLevelMinimap::~WxLevelMinimap()
{
    for (ECallbackEventType type : {CALLBACK_RedrawAllViewports, CALLBACK_MapChange, CALLBACK_RefreshLevelViews,
                                    CALLBACK_CameraMoved})
        GCallbackEvent->Unregister(type, this);
}

WxBrowser* WxLevelMinimap::Create(wxWindow* aParent, WxEditorFrame& aFrame)
{
    return new WxLevelMinimap(aParent, aFrame);
}

// A camera move or redraw only repaints the picture at hand; a map change or a refresh of the
// level views may alter the set of levels and needs a full rebuild.
void WxLevelMinimap::Send(ECallbackEventType aType)
{
    if (aType == CALLBACK_CameraMoved)
        mPicture->cameraMoved();
    else if (aType == CALLBACK_RedrawAllViewports)
        mPicture->Refresh(false);
    else
        update();
}

void WxLevelMinimap::update()
{
    if (!IsBrowserShown())
    {
        // However many changes come while the browser is hidden, they cost one rebuild later.
        mUpdatePending = true;
        return;
    }
    mUpdatePending = false;
    mPicture->rebuild();
}

void WxLevelMinimap::UpdateBrowser()
{
    // update tests the visibility again, so a call while still hidden leaves the rebuild pending.
    if (mUpdatePending)
        update();
}

void WxLevelMinimap::onCommand(wxCommandEvent& aEvent)
{
    switch (aEvent.GetId())
    {
    case IdUpdate:
        update();
        break;
    case IdFixMe:
        debugf("Editor", "fix me");
        break;
    case IdSelectAllActors:
    {
        // Open until the end of this block, so that what the command records falls into one undo
        // step.
        FScopedTransaction transaction(mFrame.GetEditor().Trans, L"SelectAllActors");
        mFrame.RunCommand(IDM_SELECT_ALL);
        break;
    }
    default:
        aEvent.Skip();
        break;
    }
}

void ShowLevelMinimap(WxEditorFrame& aFrame)
{
    aFrame.GetBrowserDock().ShowBrowser(WxLevelMinimap::ClassName);
}
