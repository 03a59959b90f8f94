/*
 * Paints an atlas on the CPU from regions of other textures, under a memory budget shared by the
 * atlases alive. Init reserves the footprint of the full level chain before allocating, so
 * UpdateCompositeTexture can build its levels without asking again. That method skips regions
 * IsValidRegion rejects, copies the rest into level 0, averages the smaller levels from it and
 * passes level 0 to SetPixels. The reservation is remembered per texture and goes back on the next
 * Init or on destruction.
 */
#include "platform/engine/UnTextureComposite.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
    std::atomic<std::size_t> GCompositeBytes{0};
    std::atomic<std::size_t> GCompositeBudget{FCompositeLimits::MaxWorldBytes};

    // Takes aBytes from the budget, or nothing when they do not fit.
    bool TakeBudget(std::size_t aBytes)
    {
        const std::size_t budget = GCompositeBudget.load();
        std::size_t used = GCompositeBytes.load();
        do
        {
            // The first test keeps the unsigned subtraction from wrapping when the budget was
            // lowered below what is in use. With a budget of 100 and 60 used, 40 more fit and 41
            // do not. A failed exchange reloads used, so the test is repeated on the fresh value.
            if (used > budget || aBytes > budget - used)
                return false;
        } while (!GCompositeBytes.compare_exchange_weak(used, used + aBytes));
        return true;
    }
}

std::size_t appCompositeTextureFootprint(std::int32_t aSizeX, std::int32_t aSizeY)
{
    // Halves each side, rounding down and stopping at 1, just as UpdateCompositeTexture does. A 4
    // x 2 atlas takes 32 bytes for the drawn copy, then 32, 8 and 4 for its levels: 76.
    std::size_t levelX = static_cast<std::size_t>(std::max(1, aSizeX));
    std::size_t levelY = static_cast<std::size_t>(std::max(1, aSizeY));
    // The drawn copy of level 0, then each level.
    std::size_t bytes = levelX * levelY * 4;
    while (true)
    {
        bytes += levelX * levelY * 4;
        if (levelX == 1 && levelY == 1)
            return bytes;
        levelX = std::max<std::size_t>(1, levelX / 2);
        levelY = std::max<std::size_t>(1, levelY / 2);
    }
}

std::size_t appGetCompositeTextureBytes()
{
    return GCompositeBytes.load();
}

void appSetCompositeTextureBudget(std::size_t aBytes)
{
    // Shares already taken are untouched; a lower budget affects later Init calls.
    GCompositeBudget.store(aBytes != 0 ? aBytes : FCompositeLimits::MaxWorldBytes);
}

UTexture2DComposite::~UTexture2DComposite()
{
    releaseBudget();
}

void UTexture2DComposite::releaseBudget()
{
    // The exchange leaves 0 behind, so a second call gives nothing back twice.
    GCompositeBytes.fetch_sub(std::exchange(mBudgetBytes, 0));
}

bool UTexture2DComposite::Init(std::int32_t aSizeX, std::int32_t aSizeY)
{
    const std::int32_t sizeX = std::max(1, aSizeX);
    const std::int32_t sizeY = std::max(1, aSizeY);
    const std::size_t bytes = static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY) * 4;
    // This texture's old share returns before the new one is requested, so a resize does not
    // compete with itself. The old levels and pixels go too, and stay gone if the new size is
    // refused.
    releaseBudget();
    mMips.clear();
    SetPixels(0, 0, {});
    const std::size_t footprint = appCompositeTextureFootprint(sizeX, sizeY);
    if (!TakeBudget(footprint))
        return false;
    // Recorded once the budget has been taken; after a refusal it stays 0 and the destructor
    // returns nothing.
    mBudgetBytes = footprint;
    mMips.assign(1, std::vector<std::uint8_t>(bytes, 0));
    SetPixels(sizeX, sizeY, mMips.front());
    return true;
}

bool UTexture2DComposite::IsValidRegion(const FSourceTexture2DRegion& aRegion) const
{
    const UTexture2D* source = aRegion.Texture2D;
    if (source == nullptr || source->GetSizeX() < 1 || source->GetSizeY() < 1 || aRegion.SizeX < 1 || aRegion.SizeY < 1)
        return false;
    // The painting reads source rows by the stated size, so the buffer must really hold that many
    // bytes.
    if (source->GetPixels().size() < static_cast<std::size_t>(source->GetSizeX()) * source->GetSizeY() * 4)
        return false;
    // Summed in 64 bits: an int sum of a huge offset and size wraps and
    // would pass, and the copy would then write past the atlas.
    if (aRegion.OffsetX < 0 || aRegion.OffsetY < 0 ||
        std::int64_t{aRegion.OffsetX} + aRegion.SizeX > GetSizeX() ||
        std::int64_t{aRegion.OffsetY} + aRegion.SizeY > GetSizeY())
        return false;
    const bool sameSize = source->GetSizeX() == aRegion.SizeX && source->GetSizeY() == aRegion.SizeY;
    return sameSize || (aRegion.Flags & SourceRegionFlag_Stretch) != 0;
}

void UTexture2DComposite::UpdateCompositeTexture(std::int32_t aNumMips)
{
    const std::int32_t sizeX = GetSizeX();
    const std::int32_t sizeY = GetSizeY();
    if (sizeX < 1 || sizeY < 1)
        return;
    // The blank level goes before the painted one is made.
    mMips.clear();
    // Starts as transparent black, which is what shows wherever no region paints. Regions
    // overwrite, alpha included, without blending.
    std::vector<std::uint8_t> top(static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY) * 4, 0);
    for (const FSourceTexture2DRegion& region : SourceRegions)
    {
        if (!IsValidRegion(region))
            continue;
        const UTexture2D& source = *region.Texture2D;
        const std::vector<std::uint8_t>& pixels = source.GetPixels();
        for (std::int32_t y = 0; y < region.SizeY; ++y)
        {
            // Nearest sampling, rounded down: a source 2 rows high over a region of 4 gives source
            // rows 0, 0, 1, 1.
            const std::int32_t sourceY = y * source.GetSizeY() / region.SizeY;
            std::uint8_t* row = &top[(static_cast<std::size_t>(region.OffsetY + y) * sizeX + region.OffsetX) * 4];
            // Equal widths need no horizontal scaling, so the whole row is copied at once, even if
            // the height is stretched.
            if (source.GetSizeX() == region.SizeX)
            {
                std::memcpy(row, &pixels[static_cast<std::size_t>(sourceY) * source.GetSizeX() * 4],
                            static_cast<std::size_t>(region.SizeX) * 4);
                continue;
            }
            for (std::int32_t x = 0; x < region.SizeX; ++x)
            {
                const std::int32_t sourceX = x * source.GetSizeX() / region.SizeX;
                std::memcpy(row + static_cast<std::size_t>(x) * 4,
                            &pixels[(static_cast<std::size_t>(sourceY) * source.GetSizeX() + sourceX) * 4], 4);
            }
        }
    }
    // Level 0 moves in: a copy of 64 MiB for the largest atlas is not free.
    mMips.push_back(std::move(top));
    std::int32_t levelX = sizeX;
    std::int32_t levelY = sizeY;
    // Stops at aNumMips or at 1 x 1, whichever comes first: a 4 x 2 atlas asked for 5 levels gets
    // 3. Level 0 exists even when aNumMips is below 1.
    for (std::int32_t level = 1; level < aNumMips && (levelX > 1 || levelY > 1); ++level)
    {
        const std::int32_t nextX = std::max(1, levelX / 2);
        const std::int32_t nextY = std::max(1, levelY / 2);
        // Refers into mMips and is not used after the push_back below, which may move the
        // elements.
        const std::vector<std::uint8_t>& above = mMips.back();
        std::vector<std::uint8_t> next(static_cast<std::size_t>(nextX) * static_cast<std::size_t>(nextY) * 4);
        for (std::int32_t y = 0; y < nextY; ++y)
            for (std::int32_t x = 0; x < nextX; ++x)
                for (int channel = 0; channel < 4; ++channel)
                {
                    unsigned sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                        {
                            // The clamp matters once a side is 1 texel: x * 2 + 1 would be 1, so
                            // column 0 is counted twice.
                            const std::int32_t ax = std::min(levelX - 1, x * 2 + dx);
                            const std::int32_t ay = std::min(levelY - 1, y * 2 + dy);
                            sum += above[(static_cast<std::size_t>(ay) * levelX + ax) * 4 + channel];
                        }
                    // Adding 2 rounds to the nearest value: 1 + 2 + 2 + 2 = 7 gives 9 / 4 = 2.
                    // Four times 255 gives 1022 / 4 = 255, so the byte cannot overflow.
                    next[(static_cast<std::size_t>(y) * nextX + x) * 4 + channel] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
        mMips.push_back(std::move(next));
        levelX = nextX;
        levelY = nextY;
    }
    // Passed by value, so level 0 stays in mMips as well; this is the extra copy the footprint
    // counts.
    SetPixels(sizeX, sizeY, mMips.front());
}
