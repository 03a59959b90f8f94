// One composition of a character's look (a "run"): it loads the appearance
// (a body set and body components), merges the chosen meshes into one new
// skeletal mesh and paints one material per body-set group, on the
// compositing host's worker threads, then, back on the game thread, tints the
// group materials, gives them to the mesh, stores the mesh in the appearance
// cache and tells its continuation.
//
// start runs the whole build: a cache hit, or a game without a rendering
// thread (or without a compositing host), finishes before start returns;
// otherwise a mesh task and one material task per used group run as
// children of an event task, whose second run brings the end back to the
// game thread through the cross-thread queue. Every failure ends as a
// non-empty error() and one call of the continuation; after cancel the
// continuation is never called.
//
// The tasks share with the run only what they write (the error texts and
// the cycle counters) and a link the run clears on cancel, so an owner may
// destroy a cancelled run while its tasks still run.
//
// Game thread only, but for the tasks.
#pragma once

#include "entities/AppearanceTint.h"
#include "player/appearance/AppearanceLoader.h"
#include "player/appearance/AppearanceTimers.h"
#include "player/appearance/CompositingTask.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ARVMaterialCompositor;
class ARVMeshCompositor;
class CompositeMaterialTask;
class UMaterialInstanceConstant;
class USkeletalMesh;
struct Event_Core_SerializeHook;

class ICompositingProcessContinuation
{
public:
    virtual ~ICompositingProcessContinuation() = default;
    // The run has finished; the continuation reads its error and mesh.
    virtual void onCompositingFinished() = 0;
};

class CompositingProcess
{
public:
    using ComponentSet = AppearanceLoader::ComponentSet;

    // What the run's tasks share with it: cleared by cancel.
    struct RunLink
    {
        std::atomic<bool> cancelled{false};
        // Game thread only.
        CompositingProcess* process = nullptr;
    };

    // Waits for the worker tasks: its first run recycles it, its second
    // (after every child) brings the run's end to the game thread.
    class CompositingEventTask final : public CompositingTask
    {
    public:
        explicit CompositingEventTask(std::shared_ptr<RunLink> aLink) : mLink(std::move(aLink)) {}
        void execute() override;

    private:
        bool mFirstRunPending = true;
        std::shared_ptr<RunLink> mLink;
    };

    // Brings a run's end to the game thread; it names the run by its link.
    struct EventTriggerContinuation
    {
        std::shared_ptr<RunLink> mLink;
    };

    CompositingProcess(const std::wstring& aBodySetName, ICompositingProcessContinuation* aContinuation,
                       const ComponentSet& aComponentNames, const AppearanceTint& aTints);
    ~CompositingProcess();
    CompositingProcess(const CompositingProcess&) = delete;
    CompositingProcess& operator=(const CompositingProcess&) = delete;

    // The owner's counters (a run makes its own until given them).
    void setTimers(std::shared_ptr<AppearanceTimers> aTimers);
    const std::shared_ptr<AppearanceTimers>& timers() const { return mTimers; }

    // The entity log the run's loader writes into.
    void setLog(DRX::RefCountedObj<EntityAppearanceLog> aLog) { mLoader.setLog(std::move(aLog)); }

    void start();
    void cancel();
    bool isCancelled() const { return mLink->cancelled.load(); }

    void finish();
    void signalFinished();
    void fail(const std::wstring& aError);
    void setError(const std::wstring& aError) { mError = aError; }

    UBodySet* getBodySet() const { return mLoader.bodySet(); }
    const std::vector<UBodyComponent*>& getBodyComponents() const { return mLoader.loadedComponents(); }
    std::int32_t weaponType() const { return mLoader.weaponType(); }
    const std::vector<FBodyVisualization*>& keptVisualizations() const { return mLoader.keptVisualizations(); }
    USkeletalMesh* mesh() const { return mMesh; }
    const std::wstring& error() const { return mError; }

    void onTriggerContinuation(const EventTriggerContinuation* aEvent, void* aSubject);
    void serializeReferences(const Event_Core_SerializeHook* aEvent, void* aSubject);

private:
    struct MaterialEntry
    {
        UMaterialInstanceConstant* result = nullptr;
        std::shared_ptr<std::wstring> error;
    };
    // Where the component walk puts what it finds.
    struct WalkTarget
    {
        ARVMeshCompositor* mesh = nullptr;
        std::vector<ARVMaterialCompositor*> materials;
        std::vector<bool> used;
    };

    int run();
    void runSynchronously();
    USkeletalMesh* makeMesh();
    USkeletalMesh* referenceMesh() const;
    // The checks and the entry of group aGroup.
    MaterialEntry& addEntry(std::size_t aGroup);
    void walkComponents(WalkTarget& aTarget);
    void addTask(CompositingTask* aTask);
    void destroyTasks();

    ICompositingProcessContinuation* mContinuation;
    USkeletalMesh* mMesh = nullptr;
    CompositingEventTask* mEventTask = nullptr;
    std::shared_ptr<AppearanceTimers> mTimers;
    std::shared_ptr<RunLink> mLink;
    std::wstring mError;
    std::shared_ptr<std::wstring> mMeshError;
    std::vector<MaterialEntry> mEntries;
    std::wstring mBodySetName;
    ComponentSet mComponentNames;
    AppearanceTint mTints;
    AppearanceLoader mLoader;
    std::set<CompositingTask*> mCleanup;
    bool mFinished = false;
};
