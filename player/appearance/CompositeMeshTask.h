// The mesh work of a compositing run as a task: it owns the run's mesh
// compositor, composes on a worker, writes a failure into the run's mesh
// error and adds its cycles to the run's mesh counter. Error text and
// counter are shared with the run, so a cancelled run that its owner has
// destroyed meanwhile is never written to. Destroying the task releases the
// compositor through CompositorAllocator.
#pragma once

#include "player/appearance/CompositingTask.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class ARVMeshCompositor;
class USkeletalMesh;

class CompositeMeshTask : public CompositingTask
{
public:
    CompositeMeshTask(USkeletalMesh* aReference, USkeletalMesh* aDestination, std::shared_ptr<std::wstring> aError);
    ~CompositeMeshTask() override;

    void execute() override;

    ARVMeshCompositor& compositor() { return *mCompositor; }

    std::shared_ptr<std::atomic<std::uint64_t>> mTimerData;

private:
    std::shared_ptr<std::wstring> mError;
    ARVMeshCompositor* mCompositor;
};
