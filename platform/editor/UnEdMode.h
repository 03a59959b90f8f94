// An editor mode: what takes the level viewport's Ctrl + drag (a stroke
// along the mouse ray), ticks with the editor and draws over the world.
// The editor engine holds the current one (none: the camera and click
// selection only). Main thread only.
#pragma once

#include "platform/engine/UnMath.h"

#include <vector>

struct FWorldLine;

class FEdMode
{
public:
    virtual ~FEdMode() = default;
    // A Ctrl + press whose ray runs aStart -> aEnd; true when the mode takes
    // the drag (the camera then stays put and the release selects nothing).
    virtual bool StartDrag(const FVector& aStart, const FVector& aEnd, bool aLeft) = 0;
    virtual void MoveDrag(const FVector& aStart, const FVector& aEnd) = 0;
    virtual void EndDrag() = 0;
    virtual void Tick(float aDeltaSeconds) = 0;
    virtual void AddOverlayLines(std::vector<FWorldLine>& aLines) const = 0;
};
