// The minimap: the map around the local player, drawn into one render
// target that the interface shows through materials.
//
// The world is cut into square cells of 10000 engine units; each streamed
// level covers one cell and may carry a minimap description (UMinimapInfo)
// whose layers picture it for ranges of heights. The render target holds
// 2 x 2 cells around the player and is redrawn only when the player enters
// another block; every frame the registered materials get the target and
// the pan and scale ("Map", "Tiling", "PanX", "PanY") that centre the
// player and zoom. The height that picks the layer comes from a trace
// straight up from the player, at most once an interval.
//
// Owned by the map manager. What it reads of the player and the world comes
// through a host. Game thread only; tiles cross to the rendering thread as
// render commands.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class FArchive;
class ULevelStreaming;
class UMaterialInstanceConstant;
class UMinimapInfo;
class UTexture;
class UTexture2D;
class UTextureRenderTarget2D;
struct Event_Core_SerializeHook;
struct Event_Map_Unloaded;
struct Event_Player_PawnCreated;
struct Event_Render_Reset;
struct Event_Sys_FrameStart;
struct Event_UI_PreRender;
class Event_World_Loaded;

class MinimapHost
{
public:
    virtual ~MinimapHost() = default;
    // The local player's entity location (engine units); none without one.
    virtual std::optional<FVector> localPlayerLocation() = 0;
    // The Z of the first thing a line from aStart straight up to aTopZ hits;
    // none when it meets nothing.
    virtual std::optional<float> traceUp(const FVector& aStart, float aTopZ) = 0;
    // Whether the engine has a world, and its streaming levels.
    virtual bool hasWorld() = 0;
    virtual std::vector<ULevelStreaming*> streamingLevels() = 0;
    // The minimap description of a loaded streaming level; null when it is
    // not loaded or has none.
    virtual UMinimapInfo* minimapInfoOf(ULevelStreaming& aLevel) = 0;
    // The game world's last frame time (dilated, clamped), seconds.
    virtual float worldFrameSeconds() = 0;
    // The tile of a cell without a usable picture.
    virtual UTexture2D* missingTexture() = 0;

    static MinimapHost& Program();
};

struct MinimapCell
{
    std::int32_t mX = 0;
    std::int32_t mY = 0;
    float mFractionX = 0.0f;
    float mFractionY = 0.0f;
};

class Minimap
{
public:
    static constexpr float CellSize = 10000.0f;
    static constexpr float TopHeight = 262144.0f;
    static constexpr std::int32_t NoCell = INT32_MIN;
    static constexpr std::uint32_t HeightTraceFlags = 0x209E;

    explicit Minimap(MinimapHost& aHost = MinimapHost::Program());
    ~Minimap();
    Minimap(const Minimap&) = delete;
    Minimap& operator=(const Minimap&) = delete;

    // The cell and the fractions of an engine position.
    static MinimapCell cellOf(const FVector& aLocation);
    // The block's cell (the one right of and below the player's block
    // centre) and the shifted fractions for a player at aLocation.
    static MinimapCell blockOf(const FVector& aLocation);

    void setZoomFactor(float aZoom);
    void registerMaterial(UMaterialInstanceConstant* aMaterial);
    void unregisterMaterial(UMaterialInstanceConstant* aMaterial);
    const std::vector<UMaterialInstanceConstant*>& getMaterials() const { return mMaterials; }

    // (u, v) of a world point (engine units); none without a player or
    // outside the visible circle.
    std::optional<std::pair<float, float>> worldToMinimap(const FVector& aLocation) const;
    // The world location (server coordinates) of (u, v) in [0, 1]; none
    // without a player or outside the range.
    std::optional<FVector> minimapToWorld(float aU, float aV) const;

    // The per-frame redraw.
    void updateMap();
    void updateHeight();
    // What a world load does: the cells' levels and a new render target.
    void rebuildLevels();

    void onWorldLoaded(Event_World_Loaded* aEvent, void* aSubject);
    void onMapUnloaded(const Event_Map_Unloaded* aEvent, void* aSubject);
    void onPawnCreated(const Event_Player_PawnCreated* aEvent, void* aSubject);
    void onRenderReset(const Event_Render_Reset* aEvent, void* aSubject);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onPreRender(const Event_UI_PreRender* aEvent, void* aSubject);
    void onSerializeHook(const Event_Core_SerializeHook* aEvent, void* aSubject);

    UTextureRenderTarget2D* getRenderTarget() const { return mRenderTarget; }
    const std::map<std::pair<std::int32_t, std::int32_t>, ULevelStreaming*>& getLevels() const { return mLevels; }
    std::int32_t getCurrentCellX() const { return mCurrentCellX; }
    std::int32_t getCurrentCellY() const { return mCurrentCellY; }
    float getThumbnailDimension() const { return mThumbnailDimension; }
    float getHeight() const { return mHeight; }
    float getHeightUpdateInterval() const { return mHeightUpdateInterval; }
    float getTiling() const { return mTiling; }
    // The texture the tile of a cell shows at the current height.
    UTexture* tileTexture(std::int32_t aCellX, std::int32_t aCellY);
    // The cells of the last redraw in drawing order, with their textures.
    const std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, UTexture*>>& getDrawnTiles() const
    {
        return mDrawnTiles;
    }
    static float MinZoomFactor();
    static float MaxZoomFactor();
    static float VisiblePercentage();

private:
    void forceRedraw();
    void drawTiles(std::int32_t aCellX, std::int32_t aCellY);
    // Whether the height now picks another picture for a drawn tile.
    bool layersChanged();

    MinimapHost& mHost;
    UTextureRenderTarget2D* mRenderTarget = nullptr;
    std::map<std::pair<std::int32_t, std::int32_t>, ULevelStreaming*> mLevels;
    std::vector<UMaterialInstanceConstant*> mMaterials;
    std::int32_t mCurrentCellX = NoCell;
    std::int32_t mCurrentCellY = NoCell;
    float mThumbnailDimension = 256.0f;
    float mHeight = TopHeight;
    float mHeightUpdateInterval = 1.0f;
    float mHeightCountdown = 0.0f;
    float mTiling = 0.5f;
    std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, UTexture*>> mDrawnTiles;
    // The height the drawn tiles' pictures were chosen for.
    float mDrawnHeight = TopHeight;
};
