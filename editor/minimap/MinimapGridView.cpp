/*
 * Maps between grid cells and view pixels. The origin is the grid point shown at the middle of the
 * view, and the pan shifts it in pixels. Drawing positions and hit tests share tileOrigin, so a
 * change to that formula moves both together.
 */
#include "editor/minimap/MinimapGridView.h"

#include "editor/minimap/MinimapLevelCollection.h"

#include <algorithm>

std::pair<std::int32_t, std::int32_t> FMinimapGridView::tileOrigin(std::int32_t aColumn, std::int32_t aRow,
                                                                   std::int32_t aWidth, std::int32_t aHeight) const
{
    // With zoom 128, origin column 0.5, no pan and a width of 800, column 0 starts at -64 + 400 =
    // 336.
    const float x = (static_cast<float>(aColumn) - OriginColumn) * Zoom + PanX + static_cast<float>(aWidth) / 2.0f;
    const float y = (static_cast<float>(aRow) - OriginRow) * Zoom + PanY + static_cast<float>(aHeight) / 2.0f;
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

HMinimap FMinimapGridView::hitTest(const MinimapLevelCollection& aLevels, std::int32_t aX, std::int32_t aY,
                                   std::int32_t aWidth, std::int32_t aHeight) const
{
    // Tiles are drawn in collection order: the last one drawn is on top.
    HMinimap hit;
    for (std::size_t i = 0; i < aLevels.size(); ++i)
    {
        const auto [x, y] = tileOrigin(aLevels[i].column(), aLevels[i].row(), aWidth, aHeight);
        // The right and bottom edges are excluded, so a pixel on the border of two touching tiles
        // belongs to one of them.
        if (aX >= x && aX < x + tileSize() && aY >= y && aY < y + tileSize())
            hit.LevelIndex = static_cast<std::int32_t>(i);
    }
    return hit;
}

void FMinimapGridView::centre(const ChunkBounds& aBounds)
{
    // The maximum is the last tile itself, so one is added to reach its far edge: columns 0 to 2
    // give a centre of 1.5.
    OriginColumn = static_cast<float>(aBounds.MinX + aBounds.MaxX + 1) * 0.5f;
    OriginRow = static_cast<float>(aBounds.MinY + aBounds.MaxY + 1) * 0.5f;
    PanX = 0.0f;
    PanY = 0.0f;
}

void FMinimapGridView::fit(const ChunkBounds& aBounds, std::int32_t aWidth, std::int32_t aHeight)
{
    // The smaller ratio wins, so that both directions fit: 4 x 2 tiles in 800 x 600 pixels give
    // min(200, 300) = 200.
    if (aBounds.MinX <= aBounds.MaxX && aBounds.MinY <= aBounds.MaxY)
        Zoom = std::min(static_cast<float>(aWidth) / static_cast<float>(aBounds.MaxX - aBounds.MinX + 1),
                        static_cast<float>(aHeight) / static_cast<float>(aBounds.MaxY - aBounds.MinY + 1));
    centre(aBounds);
}

void FMinimapGridView::reset(const ChunkBounds& aLoaded)
{
    Zoom = DefaultZoom;
    centre(aLoaded);
}

void FMinimapGridView::drag(float aDeltaX, float aDeltaY)
{
    PanX += aDeltaX;
    PanY -= aDeltaY;
}

void FMinimapGridView::zoomTo(float aZoom)
{
    const float zoom = std::clamp(aZoom, MinZoom, MaxZoom);
    // The ratio uses the clamped zoom, so the pan stays put at a bound. From 128 to 192 it is 1.5,
    // and a pan of 64 becomes 96, which keeps the same grid point in the middle.
    const float scale = zoom / Zoom;
    PanX *= scale;
    PanY *= scale;
    Zoom = zoom;
}
