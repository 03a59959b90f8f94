// The minimap browser's grid view: levels as square tiles of Zoom pixels,
// column to the right and row downwards, around a view origin in grid
// units plus a pan offset in pixels. The wheel zooms by steps of 1.5
// within 16 .. 4096 pixels a tile, keeping what the pan shows; dragging
// pans. Any thread: no state beyond its own.
#pragma once

#include "editor/chunks/MapChunkManager.h"

#include <cstdint>
#include <utility>

class MinimapLevelCollection;

// The level drawn under a point of the grid view (the browser's hit proxy).
struct HMinimap
{
    std::int32_t LevelIndex = -1;
};

struct FMinimapGridView
{
    // Pixels a tile: the view's first look, and the wheel's bounds (a tile
    // stays big enough to click and small enough to keep its neighbours in
    // view).
    static constexpr float DefaultZoom = 128.0f;
    static constexpr float MinZoom = 16.0f;
    static constexpr float MaxZoom = 4096.0f;
    static constexpr float ZoomInFactor = 1.5f;
    static constexpr float ZoomOutFactor = 0.6666667f;

    float Zoom = 1.0f;
    float OriginColumn = 0.0f;
    float OriginRow = 0.0f;
    float PanX = 0.0f;
    float PanY = 0.0f;

    // The top-left pixel of the tile at (aColumn, aRow) in a view of
    // aWidth x aHeight pixels, and the tile's side.
    std::pair<std::int32_t, std::int32_t> tileOrigin(std::int32_t aColumn, std::int32_t aRow, std::int32_t aWidth,
                                                     std::int32_t aHeight) const;
    std::int32_t tileSize() const { return static_cast<std::int32_t>(Zoom); }
    // The level whose tile holds the pixel (aX, aY); none outside every tile.
    HMinimap hitTest(const MinimapLevelCollection& aLevels, std::int32_t aX, std::int32_t aY, std::int32_t aWidth,
                     std::int32_t aHeight) const;

    // Centres the view on aBounds, the pan cleared.
    void centre(const ChunkBounds& aBounds);
    // Zooms so that aBounds fills the view, and centres on it; an empty
    // rectangle keeps the zoom.
    void fit(const ChunkBounds& aBounds, std::int32_t aWidth, std::int32_t aHeight);
    void reset(const ChunkBounds& aLoaded);
    void zoomIn() { zoomTo(Zoom * ZoomInFactor); }
    void zoomOut() { zoomTo(Zoom * ZoomOutFactor); }
    // A drag by (aDeltaX, aDeltaY) pixels, y growing upwards as the mouse
    // reports it.
    void drag(float aDeltaX, float aDeltaY);

private:
    void zoomTo(float aZoom);
};
