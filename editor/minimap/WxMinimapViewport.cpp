/*
 * Turns raw RGBA pixels into a bitmap and paints it over the whole panel. showPicture converts and
 * stores the picture, then asks for a repaint; onPaint draws only what was stored, so it also
 * works before the first picture. Pixels that don't fit their size end as an invalid bitmap, which
 * paints black.
 */
#include "editor/minimap/WxMinimapViewport.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/dcbuffer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

wxIMPLEMENT_DYNAMIC_CLASS(WxMinimapViewport, WxViewportHolder);

wxImage MinimapPixelsImage(std::int32_t aSizeX, std::int32_t aSizeY, const std::vector<std::uint8_t>& aPixels)
{
    // Sizes are widened before multiplying so that a large picture can't overflow a 32-bit int; 2
    // by 2 needs 16 bytes.
    if (aSizeX <= 0 || aSizeY <= 0 ||
        aPixels.size() != static_cast<std::size_t>(aSizeX) * static_cast<std::size_t>(aSizeY) * 4)
        return wxImage();
    wxImage image(aSizeX, aSizeY, false);
    unsigned char* rgb = image.GetData();
    // Alpha is dropped: pixel 1 reads bytes 4 to 6 and writes 3 to 5.
    for (std::size_t i = 0, n = static_cast<std::size_t>(aSizeX) * static_cast<std::size_t>(aSizeY); i < n; ++i)
        for (std::size_t channel = 0; channel < 3; ++channel)
            rgb[i * 3 + channel] = aPixels[i * 4 + channel];
    return image;
}

wxBitmap MinimapPixelsBitmap(std::int32_t aSizeX, std::int32_t aSizeY, const std::vector<std::uint8_t>& aPixels)
{
    const wxImage image = MinimapPixelsImage(aSizeX, aSizeY, aPixels);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

bool WxMinimapViewport::Create(wxWindow* aParent, wxWindowID aId, const wxPoint& aPosition, const wxSize& aSize,
                               long aStyle, const wxString& aName)
{
    if (!WxViewportHolder::Create(aParent, aId, aPosition, aSize, aStyle, aName))
        return false;
    Bind(wxEVT_PAINT, &WxMinimapViewport::onPaint, this);
    return true;
}

void WxMinimapViewport::showPicture(std::int32_t aSizeX, std::int32_t aSizeY, const std::vector<std::uint8_t>& aPixels)
{
    mPicture = MinimapPixelsBitmap(aSizeX, aSizeY, aPixels);
    Refresh(false);
}

void WxMinimapViewport::onPaint(wxPaintEvent&)
{
    // This DC needs the paint background style, which WxViewportHolder::Create sets.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (!mPicture.IsOk())
        return;
    const wxSize size = GetClientSize();
    // A matching size skips the scaling; a window with no area draws no picture, as Scale needs
    // positive sizes.
    if (size == mPicture.GetSize())
        dc.DrawBitmap(mPicture, 0, 0);
    else if (size.x > 0 && size.y > 0)
        dc.DrawBitmap(wxBitmap(mPicture.ConvertToImage().Scale(size.x, size.y)), 0, 0);
}
