// Name plates in the world's draw list: side by side they are moved apart on
// the screen, nearest first, and drawn farthest first in an order that does
// not depend on the order they were gathered in.
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorldRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    // Looking along +X from the origin: world Y is the screen's right, Z its up.
    FSceneView View()
    {
        FSceneViewInit init;
        init.ViewLocation = FVector(0.0f, 0.0f, 0.0f);
        init.ViewRotation = FRotator{0, 0, 0};
        init.SizeX = 800;
        init.SizeY = 600;
        return FSceneView(init);
    }

    // A plate: its name (100 x 20 units) and a meter under it.
    void AddPlate(std::vector<FWorldSprite>& aSprites, std::uint32_t aPlate, const FVector& aAt)
    {
        aSprites.push_back({aAt, 100.0f, 20.0f, nullptr, {}, aPlate});
        aSprites.push_back({aAt - FVector(0.0f, 0.0f, 14.0f), 80.0f, 6.0f, nullptr, {}, aPlate});
    }

    struct FRect
    {
        float Left, Right, Bottom, Top;
    };

    // Each plate's screen rectangle (device units), by plate number.
    std::vector<std::pair<std::uint32_t, FRect>> Rects(const FSceneView& aView, const std::vector<FWorldSprite>& aSprites)
    {
        std::vector<std::pair<std::uint32_t, FRect>> rects;
        for (const FWorldSprite& sprite : aSprites)
        {
            if (sprite.Plate == 0)
                continue;
            const FClipPosition low = aView.Project(sprite.Location - FVector(0.0f, sprite.Size, sprite.SizeY) * 0.5f);
            const FClipPosition high = aView.Project(sprite.Location + FVector(0.0f, sprite.Size, sprite.SizeY) * 0.5f);
            const FRect rect{low.X / low.W, high.X / high.W, low.Y / low.W, high.Y / high.W};
            if (rects.empty() || rects.back().first != sprite.Plate)
                rects.emplace_back(sprite.Plate, rect);
            else
            {
                FRect& all = rects.back().second;
                all = {std::min(all.Left, rect.Left), std::max(all.Right, rect.Right), std::min(all.Bottom, rect.Bottom),
                       std::max(all.Top, rect.Top)};
            }
        }
        return rects;
    }
}

// Regression: the plates of beings side by side covered each other, and
// which was on top changed from frame to frame.
TEST(WorldPlates, PlatesSideBySideMoveApartInAStableOrder)
{
    const FSceneView view = View();
    FWorldDrawList first;
    first.Sprites.push_back({FVector(500.0f, 300.0f, 0.0f), 32.0f}); // a glow, no plate
    AddPlate(first.Sprites, 2004, FVector(1000.0f, 30.0f, 100.0f));
    AddPlate(first.Sprites, 2002, FVector(1000.0f, -30.0f, 100.0f)); // as near: the lower number keeps its place
    AddPlate(first.Sprites, 2003, FVector(2000.0f, 0.0f, 200.0f));  // behind both, covering them on the screen
    AddPlate(first.Sprites, 2001, FVector(1000.0f, 900.0f, 100.0f)); // apart from the others
    FWorldDrawList second;
    second.Sprites.push_back(first.Sprites[0]);
    // The same plates gathered the other way round.
    for (std::ptrdiff_t plate = static_cast<std::ptrdiff_t>(first.Sprites.size()) - 2; plate >= 1; plate -= 2)
        second.Sprites.insert(second.Sprites.end(), first.Sprites.begin() + plate, first.Sprites.begin() + plate + 2);
    const FVector kept = first.Sprites[3].Location;
    LayOutWorldPlates(view, first);
    LayOutWorldPlates(view, second);

    EXPECT_EQ(first.Sprites[0].Plate, 0u) << "other sprites keep their place";
    ASSERT_EQ(first.Sprites.size(), second.Sprites.size());
    for (std::size_t each = 0; each < first.Sprites.size(); ++each)
    {
        SCOPED_TRACE(each);
        EXPECT_EQ(first.Sprites[each].Plate, second.Sprites[each].Plate) << "the same order whatever came first";
        EXPECT_EQ(first.Sprites[each].Location, second.Sprites[each].Location);
    }
    const auto rects = Rects(view, first.Sprites);
    std::vector<std::uint32_t> order;
    for (const auto& [plate, rect] : rects)
        order.push_back(plate);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2003, 2004, 2002, 2001})) << "farthest first, then by number";
    for (std::size_t a = 0; a < rects.size(); ++a)
        for (std::size_t b = a + 1; b < rects.size(); ++b)
        {
            SCOPED_TRACE(std::to_string(rects[a].first) + " and " + std::to_string(rects[b].first));
            const FRect& ra = rects[a].second;
            const FRect& rb = rects[b].second;
            EXPECT_FALSE(ra.Left < rb.Right && rb.Left < ra.Right && ra.Bottom < rb.Top && rb.Bottom < ra.Top);
        }
    const auto at = std::find_if(first.Sprites.begin(), first.Sprites.end(),
                                 [](const FWorldSprite& aSprite) { return aSprite.Plate == 2002; });
    ASSERT_NE(at, first.Sprites.end());
    EXPECT_EQ(at->Location, kept) << "the nearest of the lowest number stays where it was";
}
