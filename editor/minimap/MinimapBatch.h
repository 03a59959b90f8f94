// The minimap batch: every auto-generated layer of every loaded level whose
// neighbours are loaded, rendered one after the other. The queue holds each
// eligible level once (a level without layers gets a default one), and the
// first once more at the end, so that it is rendered first and again last,
// after its neighbours' pictures exist. Each step sets up the next render
// and asks its view to capture it; each capture runs the next step; a step
// with nothing left finishes the batch (Event_Editor_MinimapBatchComplete,
// then Event_Editor_RefreshMinimapBrowser, both queued). The view is the
// batch dialog in the program. Main thread only.
#pragma once

#include "editor/minimap/MinimapCamera.h"

#include <cstdint>
#include <deque>
#include <vector>

class MinimapLevel;
class MinimapLevelCollection;

// What the batch renders through.
class MinimapBatchView
{
public:
    virtual ~MinimapBatchView() = default;
    // Shows progress and renders aLayer of aLevel with aCamera; calls the
    // batch's captured() once the picture is taken.
    virtual void render(const MinimapLevel& aLevel, std::int32_t aLayer, const FMinimapCamera& aCamera,
                        std::int32_t aProgress, std::int32_t aRange) = 0;
    virtual void finish() = 0;
};

// The levels to render, in collection order, the first one twice.
std::deque<const MinimapLevel*> CollectMinimapBatch(const MinimapLevelCollection& aCollection);

class MinimapBatch
{
public:
    MinimapBatch(std::deque<const MinimapLevel*> aLevels, MinimapBatchView& aView);

    // The progress range: the queue's length at the start.
    std::int32_t range() const { return mRange; }
    bool isFinished() const { return mFinished; }
    // Renders the next auto-generated layer, or finishes when none is left.
    void step();
    // The picture of the layer rendered last (RGBA8); an empty or
    // mismatched one leaves the layer as it is. Then the next step.
    void captured(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels);

private:
    std::deque<const MinimapLevel*> mLevels;
    MinimapBatchView& mView;
    std::int32_t mRange = 0;
    std::int32_t mLayerIndex = 0;
    const MinimapLevel* mTargetLevel = nullptr;
    std::int32_t mTargetLayer = -1;
    bool mFinished = false;
};

// The whole command: collects the queue and runs it through the program's
// batch dialog; nothing when no level is eligible.
void RunMinimapBatch(const MinimapLevelCollection& aCollection);

// The program's batch dialog, installed by the minimap's views; it runs the
// batch modally and returns once it finished.
using FMinimapBatchRunner = void (*)(std::deque<const MinimapLevel*> aLevels);
void SetMinimapBatchRunner(FMinimapBatchRunner aRunner);
