// The compositing host of the appearance benchmarks: no appearance cache
// (every request composes) and the tasks on a four-thread oneTBB arena, as
// the main loop's scheduler runs them.
#pragma once

#include "platform/engine/UnMeshAssets.h"
#include "player/appearance/CompositingHost.h"

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <functional>
#include <memory>
#include <string>

namespace ArvBench
{
    class ArenaHost final : public ICompositingHost
    {
    public:
        USkeletalMesh* findCachedMesh(const std::string&) override { return nullptr; }
        void storeCachedMesh(const std::string&, USkeletalMesh*) override {}
        bool spawnTask(std::function<void()> aWork) override
        {
            mArena.execute([&] { mGroup->run(std::move(aWork)); });
            return true;
        }
        bool enqueueTask(std::function<void()> aWork) override
        {
            mArena.enqueue(mGroup->defer(std::move(aWork)));
            return true;
        }
        void wait()
        {
            mArena.execute([&] { mGroup->wait(); });
        }

    private:
        tbb::task_arena mArena{4};
        // Behind a pointer: the group's destructor may throw.
        std::unique_ptr<tbb::task_group> mGroup = std::make_unique<tbb::task_group>();
    };
}
