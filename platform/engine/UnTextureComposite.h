// A composite texture: an atlas painted from regions of other textures.
// Init gives it its size and one cleared level; the owner appends source
// regions; UpdateCompositeTexture paints every valid region (in order, a
// later one over an earlier one) into level 0, makes the smaller levels by
// averaging, and sends level 0 to the render resource.
//
// A region is valid when its rectangle lies inside the texture, it has a
// source with pixels, and the source's size equals the region's or the
// region's flag bit 0 says the source is to be stretched over it.
//
// The atlases alive together share one budget (FCompositeLimits): every
// composited character of the world paints its own, so a world of many
// characters in large atlases would exhaust memory. Init refuses a size
// the budget cannot take; a texture's share returns when it is resized or
// destroyed.
//
// Threads: a composite texture is filled by one thread at a time (a
// compositing task may own one on a worker); made and destroyed on the game
// thread. The budget is shared by every thread.
#pragma once

#include "platform/engine/UnTexture.h"

#include <cstdint>
#include <vector>

// Flag bit 0: the source's size differs from the region's (stretched).
constexpr std::uint32_t SourceRegionFlag_Stretch = 1u;

struct FSourceTexture2DRegion
{
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
    std::uint32_t Flags = 0;
    UTexture2D* Texture2D = nullptr;
};

struct FCompositeLimits
{
    // The bytes every atlas alive holds (RGBA8: its levels and the drawn
    // copy of level 0, appCompositeTextureFootprint), dozens of characters
    // in the sizes characters use.
    static constexpr std::size_t MaxWorldBytes = 256u * 1024u * 1024u;
};
// What an atlas of aSizeX x aSizeY holds at most, every level and the drawn
// copy: taken from the budget before any of it is allocated.
std::size_t appCompositeTextureFootprint(std::int32_t aSizeX, std::int32_t aSizeY);
// The bytes the composite textures alive now take from the budget.
std::size_t appGetCompositeTextureBytes();
// Another budget than FCompositeLimits::MaxWorldBytes (0: that one again),
// for tests that show the budget without allocating it.
void appSetCompositeTextureBudget(std::size_t aBytes);

class UTexture2DComposite : public UTexture2D
{
    DECLARE_CLASS(UTexture2DComposite, UTexture2D, CLASS_Intrinsic | CLASS_Transient, Engine)

    ~UTexture2DComposite() override;

    std::vector<FSourceTexture2DRegion> SourceRegions;

    // aSizeX x aSizeY, one level of transparent black. False, leaving the
    // texture empty (0 x 0), when the atlases alive would take more than
    // the budget with it.
    bool Init(std::int32_t aSizeX, std::int32_t aSizeY);
    // Paints the regions and makes aNumMips levels in all (at least 1; fewer
    // when the texture becomes 1 texel first).
    void UpdateCompositeTexture(std::int32_t aNumMips);
    // Level 0 first; RGBA8, top row first.
    const std::vector<std::vector<std::uint8_t>>& GetMips() const { return mMips; }
    // Whether UpdateCompositeTexture would paint aRegion.
    bool IsValidRegion(const FSourceTexture2DRegion& aRegion) const;

private:
    void releaseBudget();

    std::vector<std::vector<std::uint8_t>> mMips;
    // What this texture took from the budget.
    std::size_t mBudgetBytes = 0;
};
