// BaseAppearanceJob: one piece of work that gives an entity's pawn its looks
// (a static mesh, a composed character, the placeholder of a missing asset).
// The player character's job classes derive from it; the appearance manager
// only starts, cancels and forgets jobs through this interface.
//
// Jobs are counted and held by counted references: the manager's channel
// and whoever runs the job's parts. The count is atomic because parts of a
// job run on worker threads; run and cancel are called on the game thread.
#pragma once

#include "common/DRXCountedBase.h"

#include <cstdint>
#include <string>

class BaseAppearanceJob : public DRX::AtomicCountedBase
{
public:
    explicit BaseAppearanceJob(std::int32_t aEntityId) : mEntityId(aEntityId) {}

    std::int32_t getEntityId() const { return mEntityId; }

    // Starts the job. It completes once, during run or later, by delivering
    // Event_AppearanceJob_Completed at once with its entity id as subject
    // (GameEntitySubject), failed or not.
    virtual void run() = 0;
    // Detaches a started job from its work: it will not complete.
    virtual void cancel() {}

    // Empty unless the job failed; then the reason.
    const std::wstring& getError() const { return mError; }
    bool hasFailed() const { return !mError.empty(); }

protected:
    std::int32_t mEntityId;
    std::wstring mError;
};
