// What a compositing run needs of the program around it: the appearance
// cache (composited meshes by appearance key) and the task scheduler whose
// worker threads run the compositing tasks. The program installs its own at
// start-up (the process-wide cache and the main loop's root task); tests
// install theirs. Without a host there is no cache and no scheduler, and a
// run composes on the calling thread.
//
// Threads: installed and read on the game thread; spawn and enqueue are
// called from the game thread and from the scheduler's workers.
#pragma once

#include <functional>
#include <string>

class USkeletalMesh;

class ICompositingHost
{
public:
    virtual ~ICompositingHost() = default;

    // The mesh stored under aKey, or null.
    virtual USkeletalMesh* findCachedMesh(const std::string& aKey) = 0;
    // Stores aMesh under aKey; an entry already there stays.
    virtual void storeCachedMesh(const std::string& aKey, USkeletalMesh* aMesh) = 0;
    // Runs aWork on the scheduler, as a child of its root task. False when
    // the scheduler does not run (nothing is run).
    virtual bool spawnTask(std::function<void()> aWork) = 0;
    // The same, behind the work already waiting: a task that only polls
    // goes here, so that its worker serves the other tasks between polls.
    virtual bool enqueueTask(std::function<void()> aWork) = 0;
};

// Null until installed.
ICompositingHost* GetCompositingHost();
void SetCompositingHost(ICompositingHost* aHost);
