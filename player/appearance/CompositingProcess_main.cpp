/*
 * Builds one composited mesh with its group materials and reports the outcome at most once. start
 * loads the appearance and calls run, which takes a cached mesh, composes on the calling thread or
 * hands tasks to the host. All three ways end in finish, which turns the collected error texts
 * into one error and completes the mesh. Until the event task is accepted, mCleanup owns the
 * tasks; after that the scheduler and the reference counts do.
 */
#include "player/appearance/CompositingProcess.h"

#include "common/MainGameThread.h"
#include "events/ARVEventQueue.h"
#include "platform/engine/Core.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnMeshAssets.h"
#include "player/appearance/ARVMaterialCompositor.h"
#include "player/appearance/ARVMeshCompositor.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/CompositeMaterialTask.h"
#include "player/appearance/CompositeMeshTask.h"
#include "player/appearance/CompositingHost.h"
#include "player/appearance/CompositorAllocator.h"
#include "player/appearance/CompositorError.h"

namespace
{
    // The engine's transient object flag: never saved.
    constexpr EObjectFlags RF_Transient = 0x0000400000000000ULL;

    // The texture a group material is drawn with: its first texture.
    UTexture2D* DrawnTexture(const UMaterialInstanceConstant& aMaterial)
    {
        for (const FTextureParameterValue& value : aMaterial.GetTextureParameterValues())
            if (value.ParameterValue != nullptr && value.ParameterValue->IsA(UTexture2D::StaticClass()))
                return static_cast<UTexture2D*>(value.ParameterValue);
        return nullptr;
    }

    template <class T>
    std::shared_ptr<std::atomic<std::uint64_t>> Counter(const std::shared_ptr<AppearanceTimers>& aTimers, T aMember)
    {
        // The pointer aims at one counter but shares ownership of the whole AppearanceTimers, so a
        // task can still add its cycles after the run and its owner have let go of it.
        return std::shared_ptr<std::atomic<std::uint64_t>>(aTimers, &((*aTimers).*aMember));
    }
}

void CompositingProcess::CompositingEventTask::execute()
{
    if (mFirstRunPending)
    {
        mFirstRunPending = false;
        recycleAsSafeContinuation();
        return;
    }
    if (mLink->cancelled.load())
        return;
    // Only the game thread reads process; a worker just posts the link. The null check covers a
    // run destroyed without cancel, whose destructor leaves the flag alone.
    if (IsInMainGameThread())
    {
        if (mLink->process != nullptr)
            mLink->process->finish();
        return;
    }
    ARVEventQueue::Post(new EventTriggerContinuation{mLink}, ARVEventQueue::GetQueue());
}

// mLoader is built from the members, not the arguments, so mBodySetName, mComponentNames and
// mTints must stay declared before it in the class.
CompositingProcess::CompositingProcess(const std::wstring& aBodySetName, ICompositingProcessContinuation* aContinuation,
                                       const ComponentSet& aComponentNames, const AppearanceTint& aTints)
    : mContinuation(aContinuation), mTimers(std::make_shared<AppearanceTimers>()), mLink(std::make_shared<RunLink>()),
      mMeshError(std::make_shared<std::wstring>()), mBodySetName(aBodySetName), mComponentNames(aComponentNames),
      mTints(aTints), mLoader(mComponentNames, mTints, mBodySetName)
{
    mLink->process = this;
    // Compositors released by this run must find their handlers.
    CompositorAllocator::connectFreeCallbacks();
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &CompositingProcess::onTriggerContinuation);
    hub.Connect(this, &CompositingProcess::serializeReferences);
}

// Clears the link, so a late event task finds no run. mCleanup holds only tasks not yet handed to
// the scheduler, so none that is running is deleted here.
CompositingProcess::~CompositingProcess()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &CompositingProcess::onTriggerContinuation);
    hub.Disconnect(this, &CompositingProcess::serializeReferences);
    mLink->process = nullptr;
    destroyTasks();
}

// A null argument keeps the current counters, so mTimers is never null. Call it before start: the
// tasks take their counters when run creates them.
void CompositingProcess::setTimers(std::shared_ptr<AppearanceTimers> aTimers)
{
    if (aTimers != nullptr)
        mTimers = std::move(aTimers);
}

// Does not stop or delete tasks. Mesh and material tasks never look at the flag and work on to
// their end; the event task sees it in its second run and posts nothing.
void CompositingProcess::cancel()
{
    mLink->cancelled.store(true);
    mLink->process = nullptr;
    mContinuation = nullptr;
    mEventTask = nullptr;
}

// The hub gives the event to each connected run, so the link decides whose it is. The flag is
// tested again because cancel may come between the post and the delivery.
void CompositingProcess::onTriggerContinuation(const EventTriggerContinuation* aEvent, void*)
{
    if (aEvent != nullptr && aEvent->mLink == mLink && !mLink->cancelled.load())
        finish();
}

void CompositingProcess::serializeReferences(const Event_Core_SerializeHook* aEvent, void*)
{
    if (mLink->cancelled.load() || aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    *aEvent->mArchive << mMesh;
    for (MaterialEntry& entry : mEntries)
        *aEvent->mArchive << entry.result;
}

void CompositingProcess::signalFinished()
{
    if (IsInMainGameThread())
        finish();
    else
        ARVEventQueue::Post(new EventTriggerContinuation{mLink}, ARVEventQueue::GetQueue());
}

void CompositingProcess::fail(const std::wstring& aError)
{
    setError(aError);
    signalFinished();
}

void CompositingProcess::start()
{
    try
    {
        mLoader.load();
        // run returns the number of worker tasks. With 0 the mesh is already there and nobody else
        // will signal the end; otherwise the event task does.
        if (run() < 1)
            signalFinished();
    }
    catch (const compositor_error& error)
    {
        fail(error.message());
    }
}

void CompositingProcess::finish()
{
    if (mFinished)
        return;
    // Set before the continuation is called, so a second finish, even from within it, returns at
    // once.
    mFinished = true;
    if (mError.empty())
    {
        try
        {
            if (!mMeshError->empty())
                throw compositor_error(*mMeshError);
            checkMsg(mMesh != nullptr, "NULL != mMesh");
            if (mMesh == nullptr)
                throw compositor_error(L"Failed to composite mesh - unknown error");
            // After a cache hit mEntries is empty, so the stored mesh gets no second set of
            // materials. Unused groups do have an entry, so materials are added in step with the
            // group indices.
            for (MaterialEntry& entry : mEntries)
            {
                // With an error in group 2, groups 0 and 1 are already on the mesh when this
                // throws. The store below is then skipped, but mesh() still returns the
                // half-finished mesh, so read error() first.
                if (!entry.error->empty())
                    throw compositor_error(*entry.error);
                checkMsg(entry.result != nullptr, "NULL != it->result");
                if (entry.result == nullptr)
                    continue;
                entry.result->SetVectorParameterValue(L"TintBase", mTints.Primary);
                entry.result->SetVectorParameterValue(L"TintHighlight", mTints.Secondary);
                entry.result->SetVectorParameterValue(L"TintSkin", mTints.Skin);
                FMeshMaterial material;
                material.Name = entry.result->GetName();
                material.Texture = DrawnTexture(*entry.result);
                material.Instance = entry.result;
                mMesh->Materials.push_back(material);
            }
            if (!ParseParam(appCmdLine(), L"DONTUSECOMPOSITECACHE"))
                if (ICompositingHost* host = GetCompositingHost())
                    host->storeCachedMesh(mLoader.cacheKey(), mMesh);
        }
        catch (const compositor_error& error)
        {
            mError = error.message();
        }
    }
    if (mContinuation != nullptr)
        mContinuation->onCompositingFinished();
}

USkeletalMesh* CompositingProcess::makeMesh()
{
    auto* mesh = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientOuter(), NAME_None,
                                                RF_Transient);
    // The merge keeps the reference mesh's skeleton, so whatever lies beside
    // that mesh's file for its skeleton (the animation tree) serves this one.
    if (const USkeletalMesh* reference = mLoader.bodySet()->SkeletalMesh)
        mesh->SourcePath = reference->SourcePath;
    mMesh = mesh;
    return mesh;
}

USkeletalMesh* CompositingProcess::referenceMesh() const
{
    USkeletalMesh* reference = mLoader.bodySet()->SkeletalMesh;
    if (reference == nullptr)
        throw compositor_error(L"Body set '" + mBodySetName +
                               L"' does not define a ref skeletal mesh. Will use the first mesh encountered in the "
                               L"component list");
    return reference;
}

// Called for every group, used or not, so one without a parent material or atlases fails the whole
// run. The returned reference lasts only until the next call, since push_back may move the
// entries; tasks therefore take the result pointer and the shared text.
CompositingProcess::MaterialEntry& CompositingProcess::addEntry(std::size_t aGroup)
{
    const FBodyGroup& group = mLoader.bodySet()->Groups[aGroup];
    if (group.ParentMaterial == nullptr)
        throw compositor_error(L"Parent material not found in group '" + group.Name + L"' in body set '" + mBodySetName +
                               L"'");
    if (group.Atlases.empty())
        throw compositor_error(L"No texture atlases specified for group '" + group.Name + L"' in body set '" +
                               mBodySetName + L"'");
    MaterialEntry entry;
    entry.result = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(),
                                                              group.ParentMaterial->GetOuter());
    entry.error = std::make_shared<std::wstring>();
    mEntries.push_back(entry);
    return mEntries.back();
}

// Fills the compositors the caller has put into aTarget, the material ones at their group's index,
// and marks the groups that received a material. Nothing is composed here.
void CompositingProcess::walkComponents(WalkTarget& aTarget)
{
    std::size_t meshes = 0;
    std::size_t materials = 0;
    auto addMaterial = [&aTarget](UObject* aMaterial, const FBodySlot& aSlot) {
        // A negative GroupIndex becomes a huge unsigned value, so with 3 groups both -1 and 3 fail
        // this one comparison.
        const std::size_t group = static_cast<std::size_t>(aSlot.GroupIndex);
        if (group >= aTarget.materials.size())
            throw compositor_error(L"Body slot '" + aSlot.Name + L"' belongs to no group");
        aTarget.used[group] = true;
        aTarget.materials[group]->addMaterial(aMaterial, aSlot.Left, aSlot.Top, aSlot.Right, aSlot.Bottom,
                                              aSlot.IndexInGroup);
    };
    const FBodySlotRefs& slots = mLoader.slotRefs();
    for (FBodyVisualization* visualization : mLoader.keptVisualizations())
    {
        for (const FBodyMesh& bodyMesh : visualization->Meshes)
        {
            if (bodyMesh.SkeletalMesh == nullptr)
                throw compositor_error(L"No skeletal mesh defined for BodyMesh in bodySet '" + mBodySetName + L"'");
            // Keeps one element per UV entry, null where no slot was found, so that index k means
            // the same in UVs, uvSlots and the mesh's Materials.
            std::vector<const FBodySlot*> uvSlots;
            uvSlots.reserve(bodyMesh.UVs.size());
            for (const FBodyMeshUV& uv : bodyMesh.UVs)
                uvSlots.push_back(slots.of(uv));
            aTarget.mesh->addSource(bodyMesh, uvSlots);
            ++meshes;
            for (std::size_t k = 0; k < bodyMesh.UVs.size(); ++k)
            {
                const FBodyMeshUV& uv = bodyMesh.UVs[k];
                ++materials;
                checkMsg(uvSlots[k] != nullptr, "NULL != meshUV.SlotRef");
                if (uvSlots[k] == nullptr)
                    continue;
                // The override wins; otherwise the mesh's own material at the same index is taken.
                // For k = 2 on a mesh with 2 materials there is none, and the entry is skipped.
                UObject* material = uv.MaterialOverride;
                if (material == nullptr && k < bodyMesh.SkeletalMesh->Materials.size())
                    material = bodyMesh.SkeletalMesh->Materials[k].Instance;
                if (material == nullptr)
                    continue;
                addMaterial(material, *uvSlots[k]);
            }
        }
        for (const FBodyMaterial& bodyMaterial : visualization->Materials)
        {
            const FBodySlot* slot = slots.of(bodyMaterial);
            checkMsg(slot != nullptr, "NULL != bodyMaterial.SlotRef");
            if (slot != nullptr)
                addMaterial(bodyMaterial.Material, *slot);
        }
    }
    if (meshes == 0)
        throw compositor_error(L"Attempted to composite an appearance with no meshes using body set '" + mBodySetName +
                               L"'");
    if (materials == 0)
        throw compositor_error(L"Attempted to composite an appearance with no materials using body set '" +
                               mBodySetName + L"'");
}

// Returns 0 when the result is ready, otherwise the number of children spawned. An exception while
// the tasks are being set up destroys them all through mCleanup.
int CompositingProcess::run()
{
    ICompositingHost* host = GetCompositingHost();
    if (host != nullptr)
        if (USkeletalMesh* cached = host->findCachedMesh(mLoader.cacheKey()))
        {
            mMesh = cached;
            return 0;
        }
    if (!GIsThreadedRendering || host == nullptr)
    {
        runSynchronously();
        return 0;
    }
    std::vector<CompositeMaterialTask*> tasks;
    CompositeMeshTask* meshTask = nullptr;
    try
    {
        mEventTask = new CompositingEventTask(mLink);
        addTask(mEventTask);
        makeMesh();
        USkeletalMesh* reference = referenceMesh();
        meshTask = new CompositeMeshTask(reference, mMesh, mMeshError);
        meshTask->setParent(mEventTask);
        meshTask->mTimerData = Counter(mTimers, &AppearanceTimers::mesh);
        addTask(meshTask);
        WalkTarget target;
        target.mesh = &meshTask->compositor();
        const std::vector<FBodyGroup>& groups = mLoader.bodySet()->Groups;
        for (std::size_t group = 0; group < groups.size(); ++group)
        {
            MaterialEntry& entry = addEntry(group);
            auto* task = new CompositeMaterialTask(entry.error, &groups[group].Atlases, entry.result,
                                                   groups[group].ParentMaterial);
            task->setParent(mEventTask);
            task->mTimerData = Counter(mTimers, &AppearanceTimers::material);
            tasks.push_back(task);
            addTask(task);
            target.materials.push_back(&task->compositor());
        }
        target.used.assign(tasks.size(), false);
        walkComponents(target);
        std::vector<CompositeMaterialTask*> remaining;
        for (std::size_t group = 0; group < tasks.size(); ++group)
        {
            CompositeMaterialTask* task = tasks[group];
            task->mUsed = target.used[group];
            if (task->mUsed)
            {
                // The fence passes once the rendering thread has got through the commands queued
                // before it, so one begun ahead of prepare would not wait for prepare's commands.
                task->compositor().prepare();
                task->beginFence();
                remaining.push_back(task);
                continue;
            }
            // Taken out of mCleanup first, or destroyTasks would destroy it a second time.
            mCleanup.erase(task);
            CompositingTask::destroy(task);
        }
        tasks.swap(remaining);
    }
    catch (...)
    {
        destroyTasks();
        mEventTask = nullptr;
        throw;
    }
    // One count for the event task's own first run, one for the mesh task and one per material
    // task. With 4 groups of which 3 are used that is 5: the first run and the four children each
    // take one, and whichever comes last schedules the second run. Workers count down at once, so
    // it is set before spawning.
    mEventTask->setRefCount(static_cast<std::int32_t>(tasks.size()) + 2);
    // The event task first: while it is refused nothing has run and every
    // task is still this run's to destroy.
    if (!CompositingTask::spawn(*mEventTask))
    {
        destroyTasks();
        mEventTask = nullptr;
        throw compositor_error(L"Failed to spawn the compositing tasks");
    }
    // The scheduler now has the event task, which the children's counts keep alive. Emptying the
    // set stops the destructor from deleting tasks that may be running.
    mCleanup.clear();
    std::vector<CompositingTask*> children{meshTask};
    children.insert(children.end(), tasks.begin(), tasks.end());
    std::size_t spawned = 0;
    // A spawned child may already have run and been deleted, so from here on only children at
    // index spawned and beyond may be touched.
    while (spawned < children.size() && CompositingTask::spawn(*children[spawned]))
        ++spawned;
    if (spawned < children.size())
    {
        // The scheduler stopped part-way: what it took still runs and ends
        // quietly (the link says the run is over), the rest goes here.
        mLink->cancelled.store(true);
        mEventTask = nullptr;
        // Discarding a child also takes its count off the event task, which would otherwise wait
        // for it forever.
        for (std::size_t child = spawned; child < children.size(); ++child)
            CompositingTask::discard(children[child]);
        // start catches this and reaches finish directly, which does not look at the cancelled
        // flag, so the continuation still gets the error.
        throw compositor_error(L"Failed to spawn the compositing tasks");
    }
    return static_cast<int>(tasks.size()) + 1;
}

void CompositingProcess::runSynchronously()
{
    ARVMeshCompositor* meshCompositor = nullptr;
    std::vector<ARVMaterialCompositor*> materialCompositors;
    // Released on every way out, as the tasks would release them.
    struct Release
    {
        // References, so the destructor sees what is created after this point. mesh is still null
        // if makeMesh or referenceMesh throws.
        ARVMeshCompositor*& mesh;
        std::vector<ARVMaterialCompositor*>& materials;
        ~Release()
        {
            for (ARVMaterialCompositor* compositor : materials)
                CompositorAllocator::releaseMaterialCompositor(compositor);
            if (mesh != nullptr)
                CompositorAllocator::releaseMeshCompositor(mesh);
        }
    } release{meshCompositor, materialCompositors};

    makeMesh();
    USkeletalMesh* reference = referenceMesh();
    meshCompositor = new ARVMeshCompositor(mMesh, reference);
    WalkTarget target;
    target.mesh = meshCompositor;
    const std::vector<FBodyGroup>& groups = mLoader.bodySet()->Groups;
    for (std::size_t group = 0; group < groups.size(); ++group)
    {
        MaterialEntry& entry = addEntry(group);
        materialCompositors.push_back(
            new ARVMaterialCompositor(entry.result, groups[group].ParentMaterial, &groups[group].Atlases));
        target.materials.push_back(materialCompositors.back());
    }
    target.used.assign(groups.size(), false);
    walkComponents(target);
    for (ARVMaterialCompositor* compositor : materialCompositors)
        compositor->prepare();
    // Failures go into the same texts the tasks use, so finish treats both ways alike, and a
    // failed merge does not keep the materials from being composed.
    try
    {
        ScopedAtomicCycleTimer timer(mTimers->mesh);
        if (!meshCompositor->compose())
            *mMeshError = L"Failed to composite mesh - unknown error";
    }
    catch (const compositor_error& error)
    {
        *mMeshError = error.message();
    }
    for (std::size_t group = 0; group < materialCompositors.size(); ++group)
    {
        // A group without sources is not composed; its error text stays empty, so finish does not
        // fail on it.
        if (materialCompositors[group]->sourceCount() == 0)
            continue;
        try
        {
            ScopedAtomicCycleTimer timer(mTimers->material);
            if (!materialCompositors[group]->compose())
                *mEntries[group].error = L"Failed to composite material - unknown error";
        }
        catch (const compositor_error& error)
        {
            *mEntries[group].error = error.message();
        }
    }
}

void CompositingProcess::addTask(CompositingTask* aTask)
{
    checkMsg(aTask != nullptr, "NULL != aTask");
    if (aTask != nullptr)
        mCleanup.insert(aTask);
}

// Clearing the set makes a second call harmless, such as the destructor's after a failed run.
void CompositingProcess::destroyTasks()
{
    for (CompositingTask* task : mCleanup)
        CompositingTask::destroy(task);
    mCleanup.clear();
}
