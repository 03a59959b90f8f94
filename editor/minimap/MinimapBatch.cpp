/*
 * Builds the queue of levels and walks it one layer at a time, driven by its view. A step picks a
 * layer, remembers it as the target and returns after asking for the render; the capture is stored
 * in that target and triggers the next step. The queue holds plain pointers, so the levels must
 * outlive the batch.
 */
#include "editor/minimap/MinimapBatch.h"

#include "editor/minimap/MinimapLevelCollection.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnObject.h"
#include "world/MinimapInfo.h"

namespace
{
    FMinimapBatchRunner GRunner = nullptr;
}

std::deque<const MinimapLevel*> CollectMinimapBatch(const MinimapLevelCollection& aCollection)
{
    std::deque<const MinimapLevel*> levels;
    for (std::size_t i = 0; i < aCollection.size(); ++i)
    {
        const MinimapLevel& level = aCollection[i];
        if (!level.isLoaded() || !level.isNeighborsLoaded())
            continue;
        UMinimapInfo* info = level.getMinimapInfo();
        if (info == nullptr)
            continue;
        if (info->Layers.empty())
        {
            auto* layer = ConstructObject<UMinimapLayer>(UMinimapLayer::StaticClass(), info);
            if (layer == nullptr)
                continue;
            level.recordChange();
            info->Layers.push_back(layer);
            levels.push_back(&level);
            continue;
        }
        for (const UMinimapLayer* layer : info->Layers)
            if (layer != nullptr && layer->IsAutoGenerate())
            {
                levels.push_back(&level);
                break;
            }
    }
    // Levels A, B, C become A, B, C, A, and a lone A becomes A, A.
    if (!levels.empty())
        levels.push_back(levels.front());
    return levels;
}

// The range is counted from mLevels, since aLevels has been moved from by then; this relies on
// mLevels being declared before mRange.
MinimapBatch::MinimapBatch(std::deque<const MinimapLevel*> aLevels, MinimapBatchView& aView)
    : mLevels(std::move(aLevels)), mView(aView), mRange(static_cast<std::int32_t>(mLevels.size()))
{
}

void MinimapBatch::step()
{
    while (!mFinished && !mLevels.empty())
    {
        const MinimapLevel& level = *mLevels.front();
        const UMinimapInfo* info = level.getMinimapInfo();
        const std::size_t count = info != nullptr ? info->Layers.size() : 0;
        while (static_cast<std::size_t>(mLayerIndex) < count)
        {
            const UMinimapLayer* layer = info->Layers[static_cast<std::size_t>(mLayerIndex)];
            // Advanced before rendering, so the next step goes on with the following layer even if
            // the view calls captured() from within render().
            const std::int32_t index = mLayerIndex++;
            if (layer == nullptr || !layer->IsAutoGenerate())
                continue;
            mTargetLevel = &level;
            mTargetLayer = index;
            // Progress counts levels already taken off the queue: with a range of 4 the second
            // level shows 1, for each of its layers.
            mView.render(level, index, FMinimapCamera::ForLayer(level, *layer),
                         mRange - static_cast<std::int32_t>(mLevels.size()), mRange);
            return;
        }
        mLevels.pop_front();
        mLayerIndex = 0;
    }
    if (mFinished)
        return;
    // Set before the events and finish(), so a further step() does not finish the batch twice.
    mFinished = true;
    ARVEventManager::GetInstance().Emit(new Event_Editor_MinimapBatchComplete);
    ARVEventManager::GetInstance().Emit(new Event_Editor_RefreshMinimapBrowser);
    mView.finish();
}

void MinimapBatch::captured(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    // Without pixels nothing is stored, but the batch still moves on, so one failed capture does
    // not stall it.
    if (mTargetLevel != nullptr && !aPixels.empty())
        mTargetLevel->storeCapture(mTargetLayer, aSizeX, aSizeY, std::move(aPixels));
    step();
}

void RunMinimapBatch(const MinimapLevelCollection& aCollection)
{
    // Collecting comes first, so levels without layers get their default one even when no runner
    // is installed.
    std::deque<const MinimapLevel*> levels = CollectMinimapBatch(aCollection);
    if (!levels.empty() && GRunner != nullptr)
        GRunner(std::move(levels));
}

void SetMinimapBatchRunner(FMinimapBatchRunner aRunner)
{
    GRunner = aRunner;
}
