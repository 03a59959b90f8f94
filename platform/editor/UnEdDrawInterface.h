// The foreground the editor draws over the world each frame: points and
// lines that modes and the transform widget put there, each under the hit
// proxy current when it was drawn. A point's size is in pixels, so it is
// turned into lines only once the view is known (AppendLines); the same
// view answers which proxy lies under a pixel (HitTest). Cleared at the
// start of every frame's drawing. Main thread only.
#pragma once

#include "platform/editor/UnEdHitProxy.h"
#include "platform/engine/UnMath.h"

#include <cstdint>
#include <memory>
#include <vector>

class FSceneView;
struct FWorldLine;

enum ESceneDepthPriorityGroup : std::uint8_t
{
    SDPG_World,
    SDPG_Foreground,
};

class FEditorDrawInterface
{
public:
    // A line with a proxy is hit within this many pixels of it.
    static constexpr float LinePickPixels = 5.0f;

    void Clear();
    // Every later element belongs to aProxy (null: to none) until the next call.
    void SetHitProxy(std::shared_ptr<HHitProxy> aProxy) { mProxy = std::move(aProxy); }
    void DrawPoint(const FVector& aPosition, const FLinearColor& aColor, float aSizePixels, ESceneDepthPriorityGroup aGroup);
    void DrawLine(const FVector& aStart, const FVector& aEnd, const FLinearColor& aColor, ESceneDepthPriorityGroup aGroup);

    // Each point as a square facing the view, aSizePixels across, and each line.
    void AppendLines(const FSceneView& aView, std::vector<FWorldLine>& aLines) const;
    // The proxy of the element under pixel (aX, aY): of the highest priority,
    // then the nearest to the eye; null when none.
    HHitProxy* HitTest(const FSceneView& aView, float aX, float aY) const;

    std::size_t NumPoints() const { return mPoints.size(); }
    std::size_t NumLines() const { return mLines.size(); }
    void AddReferencedObjects(std::vector<UObject*>& aObjects) const;

    struct FPoint
    {
        FVector Position;
        FLinearColor Color;
        float Size = 1.0f;
        ESceneDepthPriorityGroup Group = SDPG_World;
        std::shared_ptr<HHitProxy> Proxy;
    };
    struct FLine
    {
        FVector Start;
        FVector End;
        FLinearColor Color;
        ESceneDepthPriorityGroup Group = SDPG_World;
        std::shared_ptr<HHitProxy> Proxy;
    };
    const std::vector<FPoint>& GetPoints() const { return mPoints; }
    const std::vector<FLine>& GetLines() const { return mLines; }

private:
    std::vector<FPoint> mPoints;
    std::vector<FLine> mLines;
    std::shared_ptr<HHitProxy> mProxy;
};

// The pixel of aPoint in aView; false when it lies behind the eye.
bool appProjectToPixel(const FSceneView& aView, const FVector& aPoint, float& aX, float& aY);
