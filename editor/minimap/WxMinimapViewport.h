// The minimap render viewport as a window (XRC class "WxMinimapViewport"):
// it owns the render viewport (MinimapRenderViewport: the world from a
// minimap camera into a square texture) and shows the last picture drawn
// from it, scaled to the window. The owner asks for the pictures and hands
// them back to show. Main thread only.
#pragma once

#include "editor/minimap/MinimapRenderViewport.h"
#include "editor/minimap/WxViewportHolder.h"

class WxMinimapViewport : public WxViewportHolder
{
public:
    WxMinimapViewport() = default;
    bool Create(wxWindow* aParent, wxWindowID aId, const wxPoint& aPosition = wxDefaultPosition,
                const wxSize& aSize = wxDefaultSize, long aStyle = 0, const wxString& aName = wxT("WxMinimapViewport"));

    MinimapRenderViewport& viewport() { return mViewport; }
    // RGBA8 pixels, top row first, as a sink receives them; an empty
    // picture shows black.
    void showPicture(std::int32_t aSizeX, std::int32_t aSizeY, const std::vector<std::uint8_t>& aPixels);
    const wxBitmap& picture() const { return mPicture; }

private:
    void onPaint(wxPaintEvent& aEvent);

    MinimapRenderViewport mViewport;
    wxBitmap mPicture;

    wxDECLARE_DYNAMIC_CLASS(WxMinimapViewport);
};

// RGBA8 pixels as an image or a bitmap; an empty one when the size and
// pixels disagree.
wxImage MinimapPixelsImage(std::int32_t aSizeX, std::int32_t aSizeY, const std::vector<std::uint8_t>& aPixels);
wxBitmap MinimapPixelsBitmap(std::int32_t aSizeX, std::int32_t aSizeY, const std::vector<std::uint8_t>& aPixels);
