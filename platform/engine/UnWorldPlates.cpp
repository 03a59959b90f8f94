#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>
#include <numeric>

namespace
{
    // One plate's run of sprites and its rectangle on the screen (normalised
    // device units, y up), moved by Lift.
    struct FPlateSpan
    {
        std::uint32_t Plate = 0;
        std::size_t First = 0;
        std::size_t Count = 0;
        float Depth = 0.0f;
        float Left = 0.0f, Right = 0.0f, Bottom = 0.0f, Top = 0.0f;
        // Device units per world unit along the view's up axis at the depth.
        float UpScale = 0.0f;
        float Lift = 0.0f;
        // The factor a plate too tall for the screen is shrunk by, about its
        // first sprite; whether the count left it out.
        float Shrink = 1.0f;
        bool Dropped = false;
    };

    // Device units left between plates stacked above each other.
    constexpr float PlateGap = 0.004f;

    bool Overlap(const FPlateSpan& aA, const FPlateSpan& aB)
    {
        return aA.Left < aB.Right && aB.Left < aA.Right && aA.Bottom + aA.Lift < aB.Top + aB.Lift &&
               aB.Bottom + aB.Lift < aA.Top + aA.Lift;
    }

    FWorldPlateRules GRules;

    bool OnScreen(const FPlateSpan& aSpan)
    {
        return aSpan.UpScale > 0.0f && aSpan.Right > -1.0f && aSpan.Left < 1.0f && aSpan.Top > -1.0f && aSpan.Bottom < 1.0f;
    }

    // The alpha of a plate at aDepth: 1 up to FadeStart, 0 from FadeEnd.
    float FadeAt(float aDepth)
    {
        if (GRules.FadeEnd <= GRules.FadeStart || aDepth <= GRules.FadeStart)
            return 1.0f;
        return std::clamp((GRules.FadeEnd - aDepth) / (GRules.FadeEnd - GRules.FadeStart), 0.0f, 1.0f);
    }

    // Kept between frames, so the steady state allocates nothing.
    std::vector<FPlateSpan> GSpans;
    std::vector<std::size_t> GOrder;
    std::vector<FWorldSprite> GSorted;
}

void SetWorldPlateRules(const FWorldPlateRules& aRules)
{
    GRules = aRules;
}

const FWorldPlateRules& GetWorldPlateRules()
{
    return GRules;
}

void LayOutWorldPlates(const FSceneView& aView, FWorldDrawList& aList)
{
    const FMatrix& view = aView.GetViewMatrix();
    const FVector right(view.M[0][0], view.M[1][0], view.M[2][0]);
    const FVector up(view.M[0][1], view.M[1][1], view.M[2][1]);
    std::vector<FWorldSprite>& sprites = aList.Sprites;
    GSpans.clear();
    for (std::size_t at = 0; at < sprites.size();)
    {
        std::size_t end = at + 1;
        if (sprites[at].Plate == 0)
        {
            at = end;
            continue;
        }
        while (end < sprites.size() && sprites[end].Plate == sprites[at].Plate)
            ++end;
        FPlateSpan span{sprites[at].Plate, at, end - at};
        span.Depth = aView.Project(sprites[at].Location).W;
        bool first = true;
        for (std::size_t each = at; each < end && span.Depth > aView.GetNearPlane(); ++each)
        {
            const FWorldSprite& sprite = sprites[each];
            const float halfX = sprite.Size * 0.5f;
            const float halfY = (sprite.SizeY > 0.0f ? sprite.SizeY : sprite.Size) * 0.5f;
            const FClipPosition low = aView.Project(sprite.Location - right * halfX - up * halfY);
            const FClipPosition high = aView.Project(sprite.Location + right * halfX + up * halfY);
            const float left = low.X / low.W, bottom = low.Y / low.W, rightEdge = high.X / high.W, top = high.Y / high.W;
            span.Left = first ? left : std::min(span.Left, left);
            span.Right = first ? rightEdge : std::max(span.Right, rightEdge);
            span.Bottom = first ? bottom : std::min(span.Bottom, bottom);
            span.Top = first ? top : std::max(span.Top, top);
            first = false;
        }
        if (!first)
        {
            const FClipPosition origin = aView.Project(sprites[at].Location);
            const FClipPosition above = aView.Project(sprites[at].Location + up);
            span.UpScale = above.Y / above.W - origin.Y / origin.W;
            // Device units are 2 to the screen's height and width.
            const float tallest = 2.0f * GRules.MaxScreenHeight;
            const float widest = 2.0f * GRules.MaxScreenWidth;
            if (tallest > 0.0f && span.Top - span.Bottom > tallest)
                span.Shrink = tallest / (span.Top - span.Bottom);
            if (widest > 0.0f && span.Right - span.Left > widest)
                span.Shrink = std::min(span.Shrink, widest / (span.Right - span.Left));
            if (span.Shrink < 1.0f)
            {
                const float anchorX = origin.X / origin.W, anchorY = origin.Y / origin.W;
                span.Left = anchorX + (span.Left - anchorX) * span.Shrink;
                span.Right = anchorX + (span.Right - anchorX) * span.Shrink;
                span.Bottom = anchorY + (span.Bottom - anchorY) * span.Shrink;
                span.Top = anchorY + (span.Top - anchorY) * span.Shrink;
            }
        }
        GSpans.push_back(span);
        at = end;
    }
    if (GSpans.empty())
        return;

    // Nearest first: each takes its place, or the lowest one above those it covers.
    GOrder.resize(GSpans.size());
    std::iota(GOrder.begin(), GOrder.end(), std::size_t{0});
    std::sort(GOrder.begin(), GOrder.end(), [](std::size_t aA, std::size_t aB) {
        const FPlateSpan& a = GSpans[aA];
        const FPlateSpan& b = GSpans[aB];
        return a.Depth != b.Depth ? a.Depth < b.Depth : a.Plate < b.Plate;
    });
    // The nearest on the screen are kept, and so are those a fade has not
    // cleared; a plate off the screen costs nothing and stays.
    std::uint32_t shown = 0;
    for (const std::size_t index : GOrder)
    {
        FPlateSpan& span = GSpans[index];
        if (!OnScreen(span))
            continue;
        span.Dropped = FadeAt(span.Depth) <= 0.0f || (GRules.MaxPlates > 0 && shown >= GRules.MaxPlates);
        shown += span.Dropped ? 0 : 1;
    }
    for (std::size_t placed = 0; placed < GOrder.size(); ++placed)
    {
        FPlateSpan& span = GSpans[GOrder[placed]];
        if (span.UpScale <= 0.0f || span.Dropped)
            continue;
        // Each move clears one plate for good, so a pass per placed plate ends it.
        for (std::size_t pass = 0; pass <= placed; ++pass)
        {
            bool moved = false;
            for (std::size_t before = 0; before < placed; ++before)
            {
                const FPlateSpan& other = GSpans[GOrder[before]];
                if (other.UpScale > 0.0f && !other.Dropped && Overlap(span, other))
                {
                    span.Lift = other.Top + other.Lift + PlateGap - span.Bottom;
                    moved = true;
                }
            }
            if (!moved)
                break;
        }
    }

    // Farthest first at the end of the list; every other sprite keeps its place.
    GSorted.clear();
    for (const FWorldSprite& sprite : sprites)
        if (sprite.Plate == 0)
            GSorted.push_back(sprite);
    for (auto order = GOrder.rbegin(); order != GOrder.rend(); ++order)
    {
        const FPlateSpan& span = GSpans[*order];
        if (span.Dropped)
            continue;
        const FVector lift = span.UpScale > 0.0f ? up * (span.Lift / span.UpScale) : FVector();
        const FVector anchor = sprites[span.First].Location;
        const float alpha = FadeAt(span.Depth);
        for (std::size_t each = span.First; each < span.First + span.Count; ++each)
        {
            FWorldSprite sprite = sprites[each];
            sprite.Location = anchor + (sprite.Location - anchor) * span.Shrink + lift;
            sprite.Size *= span.Shrink;
            sprite.SizeY *= span.Shrink;
            sprite.Color.A *= alpha;
            GSorted.push_back(sprite);
        }
    }
    sprites.swap(GSorted);
}
