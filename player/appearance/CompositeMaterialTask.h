// The material work of one body-set group as a task: it owns the group's
// material compositor. Its first runs poll the rendering fence begun after
// the compositor's prepare, each poll re-spawning the task behind the work
// already waiting (so its worker serves other tasks meanwhile); the run
// after the one that saw the fence passed paints. So it runs at least twice.
// Error text and counter are shared with the run.
#pragma once

#include "platform/engine/RenderingThread.h"
#include "player/appearance/CompositingTask.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ARVMaterialCompositor;
class UMaterialInstanceConstant;
struct FTextureAtlas;

class CompositeMaterialTask : public CompositingTask
{
public:
    CompositeMaterialTask(std::shared_ptr<std::wstring> aError, const std::vector<FTextureAtlas>* aAtlases,
                          UMaterialInstanceConstant* aDestination, UMaterialInstanceConstant* aParent);
    ~CompositeMaterialTask() override;

    void execute() override;

    ARVMaterialCompositor& compositor() { return *mCompositor; }
    // Game thread, after the compositor's prepare.
    void beginFence() { mFence.BeginFence(); }

    bool mUsed = false;
    std::shared_ptr<std::atomic<std::uint64_t>> mTimerData;

private:
    bool mWaitingForFence = true;
    std::shared_ptr<std::wstring> mError;
    FRenderCommandFence mFence;
    ARVMaterialCompositor* mCompositor;
};
