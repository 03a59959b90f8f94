/*
 * Keeps a picture of the cells around the local player in a render target and steers the materials
 * that show it. A world load maps cells to streaming levels and makes the target; an unload drops
 * both. From then on the frame start event refreshes the height by a trace now and then, and the
 * pre-render event runs updateMap, which redraws the tiles only if the block or the pictures
 * changed but sets the material parameters each time. Other events only invalidate the remembered
 * block, so the drawing itself stays in updateMap.
 */
#include "world/Minimap.h"

#include "entities/BWCoordinates.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "entities/LocalPlayerLink.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/FrameworkEvents.h"
#include "events/SystemEvents.h"
#include "events/UIModuleEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "ui/render/ARVDeferredRTCanvas.h"
#include "world/MinimapInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
    // These limits are shared by all Minimap objects. Each constructor resets them to the defaults
    // before it reads the configuration.
    float sMinZoomFactor = 1.0f;
    float sMaxZoomFactor = 5.0f;
    float sVisiblePercentage = 0.85f;

    std::optional<FVector> LocalPlayerLocation()
    {
        GameEntityManager* manager = GameEntityManager::Instance();
        const LocalPlayerLink* player = manager != nullptr ? manager->getLocalPlayer() : nullptr;
        const GameEntityBase* entity = player != nullptr ? player->getEntity() : nullptr;
        if (entity == nullptr)
            return std::nullopt;
        return entity->getLocation();
    }

    class ProgramMinimapHost final : public MinimapHost
    {
    public:
        std::optional<FVector> localPlayerLocation() override { return LocalPlayerLocation(); }

        std::optional<float> traceUp(const FVector& aStart, float aTopZ) override
        {
            if (GWorld == nullptr)
                return std::nullopt;
            FCheckResult hit;
            const FVector end{aStart.X, aStart.Y, aTopZ};
            // The trace starts at aStart, so the hit is the first surface above the player, such
            // as a ceiling, and not the top of the building.
            if (!GWorld->LineTrace(hit, nullptr, end, aStart, Minimap::HeightTraceFlags))
                return std::nullopt;
            return hit.Location.Z;
        }

        bool hasWorld() override { return GWorld != nullptr; }

        std::vector<ULevelStreaming*> streamingLevels() override
        {
            return GWorld != nullptr ? GWorld->StreamingLevels : std::vector<ULevelStreaming*>{};
        }

        UMinimapInfo* minimapInfoOf(ULevelStreaming& aLevel) override
        {
            AWorldInfo* info = aLevel.LoadedLevel != nullptr ? aLevel.LoadedLevel->GetWorldInfo() : nullptr;
            // The description is built from the map's layer entries on first use and stored in the
            // world info, so later calls find it there and do not load the pictures again.
            if (info != nullptr && info->Minimap == nullptr && !info->MinimapLayers.empty())
                info->Minimap = MinimapInfoFromMap(*info);
            // Minimap may hold an object of another class, so the type is checked before the cast.
            return info != nullptr && info->Minimap != nullptr && info->Minimap->IsA(UMinimapInfo::StaticClass())
                       ? static_cast<UMinimapInfo*>(info->Minimap)
                       : nullptr;
        }

        float worldFrameSeconds() override
        {
            const AWorldInfo* info = GWorld != nullptr ? GWorld->GetWorldInfo() : nullptr;
            // Game time, not real time: at a dilation of 0.5, a one second interval lasts two real
            // seconds. Without a world the frame time counts undilated.
            const float dilation = info != nullptr ? info->TimeDilation : 1.0f;
            return static_cast<float>(GDeltaTime) * dilation;
        }

        UTexture2D* missingTexture() override
        {
            // Runs once, on the first cell without a picture. The texture is rooted because only
            // this static pointer holds it, which the garbage collector does not see.
            static UTexture2D* const missing = [] {
                UTexture2D* texture = appLoadTexture2D(L"EngineResources.BadMinimap");
                if (texture == nullptr)
                {
                    // A dark grey square stands in for a missing picture file.
                    std::vector<std::uint8_t> pixels(4 * 4 * 4, 0x30);
                    // Sets the fourth byte of each four-byte pixel to full and leaves the other
                    // three at 0x30.
                    for (std::size_t i = 3; i < pixels.size(); i += 4)
                        pixels[i] = 0xFF;
                    texture = UTexture2D::CreateFromRawColor(nullptr, L"BadMinimap", 4, 4, std::move(pixels));
                }
                checkMsg(texture != nullptr, "NULL != missingTexture");
                if (texture != nullptr)
                    texture->AddToRoot();
                return texture;
            }();
            return missing;
        }
    };

    void ReadConfigFloat(const wchar_t* aKey, float& aValue)
    {
        if (GConfig != nullptr)
            GConfig->GetFloat(L"Minimap", aKey, aValue, GEngineIni);
    }
}

MinimapHost& MinimapHost::Program()
{
    static ProgramMinimapHost host;
    return host;
}

float Minimap::MinZoomFactor()
{
    return sMinZoomFactor;
}

float Minimap::MaxZoomFactor()
{
    return sMaxZoomFactor;
}

float Minimap::VisiblePercentage()
{
    return sVisiblePercentage;
}

Minimap::Minimap(MinimapHost& aHost) : mHost(aHost)
{
    ReadConfigFloat(L"ThumbnailDimension", mThumbnailDimension);
    int intervalMs = 0;
    // The setting is in milliseconds and the member in seconds: 1500 becomes 1.5. If the key is
    // not found, the member's default of one second stays.
    if (GConfig != nullptr && GConfig->GetInt(L"Minimap", L"HeightUpdateIntervalMS", intervalMs, GEngineIni))
        mHeightUpdateInterval = static_cast<float>(intervalMs) * 0.001f;
    sMinZoomFactor = 1.0f;
    sMaxZoomFactor = 5.0f;
    sVisiblePercentage = 0.85f;
    ReadConfigFloat(L"MinZoomFactor", sMinZoomFactor);
    ReadConfigFloat(L"MaxZoomFactor", sMaxZoomFactor);
    ReadConfigFloat(L"VisiblePercentage", sVisiblePercentage);
    mHeightCountdown = mHeightUpdateInterval;

    // The hub calls back into this object from here on, so the destructor has to disconnect every
    // handler connected here.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &Minimap::onWorldLoaded);
    hub.Connect(this, &Minimap::onMapUnloaded);
    hub.Connect(this, &Minimap::onPawnCreated);
    hub.Connect(this, &Minimap::onRenderReset);
    hub.Connect(this, &Minimap::onFrameStart);
    hub.Connect(this, &Minimap::onPreRender);
    hub.Connect(this, &Minimap::onSerializeHook);
}

Minimap::~Minimap()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &Minimap::onSerializeHook);
    hub.Disconnect(this, &Minimap::onPreRender);
    hub.Disconnect(this, &Minimap::onFrameStart);
    hub.Disconnect(this, &Minimap::onRenderReset);
    hub.Disconnect(this, &Minimap::onPawnCreated);
    hub.Disconnect(this, &Minimap::onMapUnloaded);
    hub.Disconnect(this, &Minimap::onWorldLoaded);
    mMaterials.clear();
    mLevels.clear();
    // The target was rooted in rebuildLevels; without this call it would stay alive after its
    // owner.
    if (mRenderTarget != nullptr)
        mRenderTarget->RemoveFromRoot();
}

MinimapCell Minimap::cellOf(const FVector& aLocation)
{
    MinimapCell cell;
    const float scaledX = aLocation.X * 0.0001f;
    const float scaledY = aLocation.Y * 0.0001f;
    // Floor, not a cast, keeps cells even across zero. X = -2500 scales to -0.25 and gives cell -1
    // with fraction 0.75; a cast would give cell 0 and a negative fraction.
    const float floorX = std::floor(scaledX);
    const float floorY = std::floor(scaledY);
    cell.mX = static_cast<std::int32_t>(floorX);
    cell.mY = static_cast<std::int32_t>(floorY);
    cell.mFractionX = scaledX - floorX;
    cell.mFractionY = scaledY - floorY;
    return cell;
}

// Picks the 2 x 2 block whose centre is the cell corner nearest the player, so that map is drawn
// on all sides of them. For X = 17000, Y = 23000 the cell is (1, 2) with fractions 0.7 and 0.3. Y
// lies in the lower half, so it becomes 1 with fraction -0.7; X lies in the upper half, so it
// becomes 2 with fraction -0.3. The block then covers X cells 1 and 2 and Y cells 1 and 2.
MinimapCell Minimap::blockOf(const FVector& aLocation)
{
    MinimapCell cell = cellOf(aLocation);
    if (cell.mFractionY < 0.5f)
    {
        cell.mFractionY -= 1.0f;
        cell.mY -= 1;
    }
    if (cell.mFractionX > 0.5f)
    {
        cell.mFractionX -= 1.0f;
        cell.mX += 1;
    }
    return cell;
}

void Minimap::setZoomFactor(float aZoom)
{
    const float zoom = std::clamp(aZoom, sMinZoomFactor, sMaxZoomFactor);
    // Tiling is the share of the render target that is shown. Zoom 1 gives 0.5, one cell's width
    // out of two; zoom 5 gives 1/6. The player is at least half a cell from the block's edge, so a
    // tiling of up to 0.5 never shows anything beyond the drawn tiles.
    const float tiling = 1.0f / (zoom + 1.0f);
    if (tiling != mTiling)
        mTiling = tiling;
}

void Minimap::registerMaterial(UMaterialInstanceConstant* aMaterial)
{
    mMaterials.push_back(aMaterial);
}

void Minimap::unregisterMaterial(UMaterialInstanceConstant* aMaterial)
{
    // Removes every entry equal to aMaterial, so a material registered twice is gone after one
    // call.
    std::erase(mMaterials, aMaterial);
}

std::optional<std::pair<float, float>> Minimap::worldToMinimap(const FVector& aLocation) const
{
    const std::optional<FVector> player = mHost.localPlayerLocation();
    if (!player)
        return std::nullopt;
    // Half the width of the shown area: 5000 units at tiling 0.5.
    const float span = mTiling * CellSize;
    const float dx = aLocation.X - player->X;
    const float dy = aLocation.Y - player->Y;
    // Points are kept within a circle slightly smaller than the map. With a span of 5000 and 0.85
    // the radius is 4250; the squares are compared to avoid a root, and height plays no part.
    const float visible = sVisiblePercentage * span;
    if (dx * dx + dy * dy > visible * visible)
        return std::nullopt;
    // World Y runs to the right and world X runs up, hence the swapped axes and the minus sign. At
    // span 5000, a point 2500 further along Y gives (0.75, 0.5), and one 2500 further along X
    // gives (0.5, 0.25).
    return std::make_pair((dy + span) / (2.0f * span), (span - dx) / (2.0f * span));
}

std::optional<FVector> Minimap::minimapToWorld(float aU, float aV) const
{
    const std::optional<FVector> player = mHost.localPlayerLocation();
    if (!player || aU < 0.0f || aU > 1.0f || aV < 0.0f || aV > 1.0f)
        return std::nullopt;
    const float span = mTiling * CellSize;
    // The inverse of worldToMinimap, except that the whole square is accepted, corners included,
    // and not just the circle. A flat map has no height, so the player's Z is used.
    const FVector location{player->X + (0.5f - aV) * 2.0f * span, player->Y + (aU - 0.5f) * 2.0f * span, player->Z};
    return UnrealToBWPosition(location);
}

void Minimap::updateHeight()
{
    // Set first, so that without a player or a hit the height is the top one, which picks the
    // highest layer as under open sky.
    mHeight = TopHeight;
    const std::optional<FVector> player = mHost.localPlayerLocation();
    if (!player)
        return;
    if (const std::optional<float> hitZ = mHost.traceUp(*player, TopHeight))
        mHeight = *hitZ;
}

void Minimap::forceRedraw()
{
    // No real position yields NoCell, so the next updateMap that has a player sees a new block and
    // draws it.
    mCurrentCellX = NoCell;
    mCurrentCellY = NoCell;
}

void Minimap::rebuildLevels()
{
    mLevels.clear();
    checkMsg(mHost.hasWorld(), "NULL != GWorld");
    // Without a world the level map stays empty and the old render target is left as it is.
    if (!mHost.hasWorld())
        return;
    for (ULevelStreaming* level : mHost.streamingLevels())
    {
        if (level == nullptr)
            continue;
        // Origin is taken as the cell's upper corner, and half a cell is subtracted to land in its
        // middle. An Origin of (20000, 10000) gives (15000, 5000), cell (1, 0); unshifted it would
        // fall into cell (2, 1).
        const MinimapCell cell = cellOf(FVector{level->Origin.X - 5000.0f, level->Origin.Y - 5000.0f, 0.0f});
        const auto [entry, added] = mLevels.emplace(std::make_pair(cell.mX, cell.mY), level);
        // Levels of other content (a map's sky, its cover) may share a cell
        // with the one carrying the cell's pictures: that one is the cell's.
        if (!added && mHost.minimapInfoOf(*entry->second) == nullptr && mHost.minimapInfoOf(*level) != nullptr)
            entry->second = level;
    }
    // The old target is unrooted before the pointer is overwritten, since nothing could release it
    // afterwards.
    if (mRenderTarget != nullptr)
        mRenderTarget->RemoveFromRoot();
    mRenderTarget = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass(), nullptr);
    checkMsg(mRenderTarget != nullptr, "NULL != mRenderTarget");
    if (mRenderTarget != nullptr)
    {
        // Kept alive by the minimap (and reported to the collector's hook).
        mRenderTarget->AddToRoot();
        // Two thumbnails a side: the default 256 gives a target of 512 x 512.
        const auto side = static_cast<std::int32_t>(2.0f * mThumbnailDimension);
        mRenderTarget->Init(side, side);
    }
    // The new target has no picture yet, so the remembered block must not count as drawn. The
    // height follows at once, so the first draw picks its layers by it.
    forceRedraw();
    updateHeight();
}

UTexture* Minimap::tileTexture(std::int32_t aCellX, std::int32_t aCellY)
{
    const auto found = mLevels.find({aCellX, aCellY});
    if (found != mLevels.end())
    {
        checkMsg(found->second != nullptr, "NULL != itLevel->second");
        UMinimapInfo* info = found->second != nullptr ? mHost.minimapInfoOf(*found->second) : nullptr;
        // A negative index means there is no description or no layer for it. That case, like an
        // unknown cell or a layer without a texture, ends at the missing texture.
        const std::int32_t index = info != nullptr ? info->GetLayerIndexForHeight(mHeight) : -1;
        if (index >= 0)
        {
            UMinimapLayer* layer = info->Layers[static_cast<std::size_t>(index)];
            checkMsg(layer != nullptr, "NULL != layer");
            if (layer != nullptr && layer->Texture != nullptr)
            {
                // The flag marks a texture already prepared here, so its resource is updated once
                // and not at every lookup that layersChanged makes.
                if ((layer->Texture->TextureFlags & 0x80) == 0)
                {
                    layer->Texture->TextureFlags |= 0x80;
                    layer->Texture->UpdateResource();
                }
                return layer->Texture;
            }
        }
    }
    return mHost.missingTexture();
}

void Minimap::drawTiles(std::int32_t aCellX, std::int32_t aCellY)
{
    // The pictures first: one loaded now sends its pixels to the rendering
    // thread, which must have them before the canvas draws them.
    mDrawnTiles.clear();
    for (std::int32_t i = 0; i < 2; ++i)
    {
        for (std::int32_t j = 0; j < 2; ++j)
        {
            // i steps right along world Y and j steps down against world X. For block (2, 1) the
            // left column is (2, 1) over (1, 1), and the right one (2, 2) over (1, 2).
            const std::int32_t cellX = aCellX - j;
            const std::int32_t cellY = aCellY + i;
            mDrawnTiles.push_back({{cellX, cellY}, tileTexture(cellX, cellY)});
        }
    }
    mDrawnHeight = mHeight;
    ARVDeferredRTCanvas::Handle canvas = ARVDeferredRTCanvas::create(mRenderTarget);
    canvas->clear(FLinearColor{0.0f, 0.0f, 0.0f, 1.0f});
    const float side = mThumbnailDimension;
    for (std::int32_t i = 0; i < 2; ++i)
    {
        for (std::int32_t j = 0; j < 2; ++j)
        {
            // Tiles were stored with j running fastest, so i * 2 + j finds the same cell again. A
            // change to either pair of loops needs the same change in the other.
            UTexture* texture = mDrawnTiles[static_cast<std::size_t>(i * 2 + j)].second;
            const FTextureResource* resource = texture != nullptr ? texture->GetResource() : nullptr;
            const float x = static_cast<float>(i) * side;
            const float y = static_cast<float>(j) * side;
            checkMsg(!IsInRenderingThread(), "IsInGameThread()");
            // The canvas batches the tile; the handle keeps the canvas until
            // the rendering thread has drawn it.
            canvas->DrawTile(x, y, side, side, 0.0f, 0.0f, 1.0f, 1.0f, FLinearColor{1.0f, 1.0f, 1.0f, 1.0f}, resource,
                             SE_BLEND_Opaque);
        }
    }
    canvas = ARVDeferredRTCanvas::Handle();
}

bool Minimap::layersChanged()
{
    // Walking under a roof or up a floor picks other pictures in the same
    // block; only a new height (at most one a trace) can change them.
    mDrawnHeight = mHeight;
    return std::any_of(mDrawnTiles.begin(), mDrawnTiles.end(), [this](const auto& aTile) {
        return tileTexture(aTile.first.first, aTile.first.second) != aTile.second;
    });
}

void Minimap::updateMap()
{
    if (mRenderTarget == nullptr)
        return;
    const FTextureResource* resource = mRenderTarget->GameThread_GetRenderTargetResource();
    // Leaves before the block is remembered, so a redraw that is due stays due until the resource
    // exists.
    if (resource == nullptr)
        return;
    float fractionX = 0.0f;
    float fractionY = 0.0f;
    // Without a player nothing is drawn and both fractions stay 0, but the materials below still
    // get their parameters.
    if (const std::optional<FVector> player = mHost.localPlayerLocation())
    {
        const MinimapCell block = blockOf(*player);
        fractionX = block.mFractionX;
        fractionY = block.mFractionY;
        if (block.mX != mCurrentCellX || block.mY != mCurrentCellY)
        {
            mCurrentCellX = block.mX;
            mCurrentCellY = block.mY;
            drawTiles(block.mX, block.mY);
        }
        else if (mHeight != mDrawnHeight && layersChanged())
            drawTiles(block.mX, block.mY);
    }
    for (UMaterialInstanceConstant* material : mMaterials)
    {
        if (material == nullptr)
            continue;
        material->SetTextureParameterValue(FName(L"Map"), mRenderTarget);
        material->SetScalarParameterValue(FName(L"Tiling"), mTiling);
        // Pan is the corner of the shown window on the target. With fractions X -0.3, Y -0.7 and
        // tiling 0.5, PanX is -0.6 and PanY is 0.4. The player is at (0.65, 0.65) on the target,
        // so the window starts at 0.4 both ways; -0.6 is exactly one target width less, the same
        // place on a repeating texture.
        material->SetScalarParameterValue(FName(L"PanX"), (fractionY - mTiling) * 0.5f);
        material->SetScalarParameterValue(FName(L"PanY"), (1.0f - fractionX - mTiling) * 0.5f);
    }
}

void Minimap::onWorldLoaded(Event_World_Loaded*, void*)
{
    rebuildLevels();
}

void Minimap::onMapUnloaded(const Event_Map_Unloaded*, void*)
{
    mLevels.clear();
    if (mRenderTarget != nullptr)
        mRenderTarget->RemoveFromRoot();
    // With a null target updateMap returns at once, until the next world load makes a new one.
    mRenderTarget = nullptr;
}

void Minimap::onPawnCreated(const Event_Player_PawnCreated*, void*)
{
    // A new pawn may stand anywhere, so the height is traced now instead of when the countdown
    // ends.
    forceRedraw();
    updateHeight();
}

void Minimap::onRenderReset(const Event_Render_Reset*, void*)
{
    // The block may be unchanged, but the target's pixels cannot be relied on after a reset, so
    // they are drawn again.
    forceRedraw();
    updateHeight();
}

void Minimap::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    mHeightCountdown -= mHost.worldFrameSeconds();
    if (mHeightCountdown <= 0.0f)
    {
        updateHeight();
        // Restarts from the full interval and drops any overshoot, so a very long frame causes one
        // trace and not several.
        mHeightCountdown = mHeightUpdateInterval;
    }
}

void Minimap::onPreRender(const Event_UI_PreRender*, void*)
{
    updateMap();
}

void Minimap::onSerializeHook(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    FArchive& archive = *aEvent->mArchive;
    archive << mRenderTarget;
    // Levels and materials are taken by reference, so an archive that changes a pointer changes
    // the stored one and not a copy.
    for (auto& [cell, level] : mLevels)
        archive << level;
    for (UMaterialInstanceConstant*& material : mMaterials)
        archive << material;
}
