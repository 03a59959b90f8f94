/*
 * Builds and applies what an entity's pawn looks like. A job's run() calls prepare(), which finds
 * the entity and fills a proxy from any existing pawn, then start(), which adds components to that
 * proxy; complete() applies the proxy and emits the completion event. A static mesh job finishes
 * inside start(), while a composited job may stay asynchronous until its CompositingProcess leads
 * to onCompositingFinished(). Errors are recorded first and still end in complete(), so
 * subscribers hear of failed jobs too. Beside the jobs stand a compositor that dresses one mesh
 * component without a job, and the backend that makes jobs and logs their times.
 */
#include "player/appearance/AppearanceJobs.h"

#include "entities/BeingPawn.h"

#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityBase.h"
#include "events/WorldEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "player/appearance/AppearancePawn.h"
#include "player/appearance/AttachPolicies.h"
#include "player/appearance/BodyVisualizationManager.h"
#include "player/appearance/CompositeAndWait.h"
#include "player/appearance/CompositorError.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
    // Rounds up, so work that took any time at all shows as at least 1: 1.2 ms of cycles gives 2,
    // and only a zero count gives 0.
    std::uint64_t CyclesToMilliseconds(std::uint64_t aCycles)
    {
        return static_cast<std::uint64_t>(std::ceil(static_cast<double>(aCycles) * GSecondsPerCycle * 1000.0));
    }

    std::wstring ColourText(const FLinearColor& aColour)
    {
        std::wostringstream text;
        text << L"(" << aColour.R << L", " << aColour.G << L", " << aColour.B << L")";
        return text.str();
    }
}

// Returns a reference to the one shared name, which appReadUnknownAssetName() overwrites. A
// placeholder job copies the name when it is constructed, so a later change reaches only jobs made
// after it.
FString& appUnknownAssetName()
{
    static FString name = L"Gameplay.DebugUnknownAsset";
    return name;
}

void appReadUnknownAssetName()
{
    // Read into a local first, so the built-in name stays as it is when there is no config or no
    // such key.
    FString configured;
    if (GConfig != nullptr && GConfig->GetString(L"Engine.Engine", L"UnknownAssetName", configured, GEngineIni))
        appUnknownAssetName() = configured;
}

void appDressPawnMesh(APawn& aPawn, USkeletalMesh* aMesh, const FString& aAnimations)
{
    USkeletalMeshComponent* mesh = aPawn.Mesh;
    if (mesh == nullptr || aMesh == nullptr)
        return;
    mesh->SetSkeletalMesh(aMesh);
    // The old sets go even when no animation name is given or the new set fails to load; the mesh
    // then has no sets rather than those of its former skeleton.
    mesh->AnimSets.clear();
    if (!aAnimations.empty())
        if (UAnimSet* set = appLoadAnimSet(aAnimations))
            mesh->AnimSets.push_back(set);
    float radius = 0.0f;
    float halfHeight = 0.0f;
    aPawn.GetBoundingCylinder(radius, halfHeight);
    // Lowers the mesh from the cylinder's centre to its bottom: a half height of 78 gives a Z of
    // -78. The idle animation is requested last, once the new mesh and sets are in place.
    mesh->Translation = FVector(0.0f, 0.0f, -halfHeight);
    mesh->PlayAnim(L"idle");
}

PawnAppearanceJob::PawnAppearanceJob(std::int32_t aEntityId)
    : BaseAppearanceJob(aEntityId), mLog(EntityAppearanceLog::create(aEntityId))
{
}

// Looked up by id on each call instead of keeping a pointer, because the entity may leave while a
// job is waiting. Callers must expect null.
GameEntityBase* PawnAppearanceJob::entity() const
{
    return EntityManager::FindEntity(mEntityId, true);
}

// May create the pawn, so only the apply() methods use it. prepare() and start() ask getPawn()
// instead and accept that there may be no pawn yet.
APawn* PawnAppearanceJob::pawn() const
{
    GameEntityBase* found = entity();
    return found != nullptr ? found->getOrCreatePawn() : nullptr;
}

void PawnAppearanceJob::run()
{
    // A completion inside run may drop every other reference: the job (and
    // its compositing run, still on the stack) stays until run returns.
    const DRX::RefCountedObj<BaseAppearanceJob> keep(this);
    {
        const ScopedAtomicCycleTimer timer(mTimers->game);
        // Reset so that the check at the end catches a start() that neither completed the job nor
        // marked it asynchronous; such a job would never report back.
        mState = RUNSTATE_Unknown;
        if (prepare())
            start();
    }
    checkMsg(mState != RUNSTATE_Unknown, "mState != RUNSTATE_Unknown");
}

// Returning false means the job has already completed, so start() must not follow. A missing
// entity is no failure: complete() is called without an error, apply() finds nothing to dress, and
// the event still goes out.
bool PawnAppearanceJob::prepare()
{
    GameEntityBase* found = entity();
    if (found == nullptr)
    {
        mLog->line(L"  Entity not in AOI, killing job");
        complete();
        return false;
    }
    mPawnProxy = std::make_unique<PawnAppearanceProxy>(mLog);
    if (APawn* existing = found->getPawn())
        mPawnProxy->initFromActor(*existing);
    return true;
}

// Both start() methods call this before they add their mesh component. A light environment left by
// the previous appearance is kept; otherwise a new dynamic one is added.
void PawnAppearanceJob::startPawn()
{
    if (mPawnProxy->reuse(ULightEnvironmentComponent::StaticClass()) != nullptr)
        return;
    mPawnProxy->addAttachment(PolicyAttachHandler<DefaultAttachPolicy>::Get(),
                              ConstructObject<UDynamicLightEnvironmentComponent>());
}

void PawnAppearanceJob::apply()
{
    // Every job that did not fail leaves its entity with a pawn, shown or
    // not, so that it can be targeted.
    if (hasFailed() || entity() == nullptr)
        return;
    APawn* target = pawn();
    checkMsg(target != nullptr, "NULL != pawn");
    // The proxy exists only once prepare() has found the entity, hence the test for a job that
    // completed earlier.
    if (target != nullptr && mPawnProxy)
        mPawnProxy->applyToPawn(*target);
}

// Takes effect once per run. The state is set before apply(), so a nested or repeated call returns
// at once and cannot apply or emit a second time. The event is sent whether or not apply() threw,
// and after the timed block, so this timer does not count the subscribers' work.
void PawnAppearanceJob::complete()
{
    if (mState == RUNSTATE_Completed)
        return;
    mState = RUNSTATE_Completed;
    {
        const ScopedAtomicCycleTimer timer(mTimers->game);
        try
        {
            apply();
        }
        catch (const compositor_error& error)
        {
            // A component its policy cannot attach: the job fails (the
            // manager then shows the placeholder).
            mError = error.message();
            mLog->line(L" * Job failed with message: " + mError);
        }
    }
    // The subscribers may drop the last other reference to this job.
    const DRX::RefCountedObj<BaseAppearanceJob> keep(this);
    const Event_AppearanceJob_Completed completed;
    EmitImmediateForEntity(completed, mEntityId);
}

// The error must be stored before complete(), because complete() runs apply(), which asks
// hasFailed(). Callers return straight after this call, since the job is then finished.
void PawnAppearanceJob::fail(const std::wstring& aText)
{
    mError = aText;
    mLog->line(L" * Job failed with message: " + aText);
    // Said in the engine log too, whatever the appearance log's option: a
    // refused body set or part is a content fault someone must see.
    const std::size_t start = aText.find_first_not_of(L' ');
    // Messages may carry leading spaces as indentation for the appearance log; these are cut here,
    // so "  Failed" is printed from index 2. Text made only of spaces gives npos, which substr
    // would reject with an exception, so it is printed whole.
    debugf("Warning", "Appearance of entity %d failed: %s; the placeholder %s stands in", getEntityId(),
           appToUTF8(start == std::wstring::npos ? aText : aText.substr(start)).c_str(),
           appToUTF8(appUnknownAssetName()).c_str());
    complete();
}

// Tells run() that start() ended properly although the work goes on. Use it only on a job that has
// not completed.
void PawnAppearanceJob::markAsynchronous()
{
    mLog->line(L" * Job signaled to run asynchronously");
    mState = RUNSTATE_Asynchronous;
}

CompositedAppearanceJob::CompositedAppearanceJob(const AppearanceTint& aTints, std::int32_t aEntityId,
                                                 const std::wstring& aBodySetName,
                                                 const std::set<std::wstring>& aComponentNames)
    : PawnAppearanceJob(aEntityId), mBodySetName(aBodySetName), mComponentNames(aComponentNames), mTints(aTints)
{
    if (!GAppearanceLogging)
        return;
    mLog->line(L"  Stating composited appearance job");
    mLog->line(L"    body set: " + mBodySetName);
    mLog->line(L"    components: ");
    for (const std::wstring& name : mComponentNames)
        mLog->line(L"      " + name);
    mLog->line(L"    tinting:");
    mLog->line(L"      primary: " + ColourText(mTints.Primary));
    mLog->line(L"      secondary: " + ColourText(mTints.Secondary));
    mLog->line(L"      skin: " + ColourText(mTints.Skin));
}

// The process was handed this job to report to, so it is cancelled before the job goes away. It is
// null if start() never ran.
CompositedAppearanceJob::~CompositedAppearanceJob()
{
    if (mProcess)
        mProcess->cancel();
}

bool CompositedAppearanceJob::prepare()
{
    if (!PawnAppearanceJob::prepare())
        return false;
    mCompositedProxy = std::make_unique<CompositedAppearanceProxy>(mLog);
    // The base prepare() has just found the entity, so entity() is used here without another null
    // test.
    if (APawn* existing = entity()->getPawn(); existing != nullptr && existing->Mesh != nullptr)
        mCompositedProxy->initFromMesh(*existing->Mesh);
    return true;
}

void CompositedAppearanceJob::start()
{
    startPawn();
    // The character's mesh component: the previous appearance's, else the
    // pawn's own until an appearance has dressed it, else a new one.
    if (mPawnProxy->reuse(USkeletalMeshComponent::StaticClass()) == nullptr)
    {
        APawn* existing = entity()->getPawn();
        USkeletalMeshComponent* mesh = existing != nullptr ? existing->Mesh : nullptr;
        // The pawn's own mesh is taken only while it lacks the flag of a component attached by an
        // appearance. With the flag set, or with no pawn or mesh, a fresh component is made.
        if (mesh == nullptr || mesh->HasAnyFlags(RF_AppearanceAttached))
            mesh = ConstructObject<USkeletalMeshComponent>();
        mPawnProxy->addAttachment(PolicyAttachHandler<DisableAnimWarningAttachPolicy>::Get(), mesh);
    }
    // The process must be stored in the member, with log and timers set, before start(): it can
    // finish inside that call, and onCompositingFinished() reads mProcess.
    mProcess = std::make_unique<CompositingProcess>(mBodySetName, this, mComponentNames, mTints);
    mProcess->setLog(mLog);
    mProcess->setTimers(mTimers);
    // A cache hit, a game without a rendering thread or a failed load
    // finishes inside start: the job has then completed already.
    mProcess->start();
    // Marking a finished job asynchronous would overwrite RUNSTATE_Completed, and a later
    // complete() would then apply and emit again.
    if (state() != RUNSTATE_Completed)
        markAsynchronous();
}

// Only passes the request on: this method itself neither changes the job's state nor emits a
// completion. Before start() there is nothing to cancel.
void CompositedAppearanceJob::cancel()
{
    if (mProcess)
        mProcess->cancel();
}

// Runs either inside start() or later, and each path ends in one fail() or complete(). Everything
// the proxies need must be filled in before complete(), because that call applies them.
void CompositedAppearanceJob::onCompositingFinished()
{
    if (!mProcess->error().empty())
    {
        fail(mProcess->error());
        return;
    }
    checkMsg(mProcess->mesh() != nullptr, "NULL != mesh");
    // The kept visualizations' sockets, particles and sounds, beside the
    // composited mesh.
    try
    {
        for (FBodyVisualization* visualization : mProcess->keptVisualizations())
            BodyVisualizationManager::GetInstance().visualize(*visualization, *mCompositedProxy);
    }
    catch (const compositor_error& error)
    {
        fail(error.message());
        return;
    }
    mCompositedProxy->weaponType = mProcess->weaponType();
    if (UBodySet* bodySet = mProcess->getBodySet(); bodySet != nullptr && bodySet->SkeletalMesh != nullptr)
    {
        const FVector extent = bodySet->SkeletalMesh->Bounds.GetExtent();
        // Measured on the body set's own mesh, not the composited one. The radius is half the
        // larger horizontal extent: extents of 40, 30 and 90 give radius 20 and height 90. Without
        // that mesh the proxy's values are left alone.
        mPawnProxy->collisionRadius = 0.5f * std::max(extent.X, extent.Y);
        mPawnProxy->collisionHeight = extent.Z;
    }
    complete();
}

// Runs inside complete(), which catches the compositor_error a check may throw and turns it into
// the job's error. Both proxies are checked before the base class applies the first, so a bad
// component in the second cannot leave the pawn half dressed.
void CompositedAppearanceJob::apply()
{
    if (hasFailed() || entity() == nullptr)
        return;
    // A component of the wrong class fails the job before the pawn changes.
    mPawnProxy->checkAttachments();
    mCompositedProxy->checkAttachments();
    PawnAppearanceJob::apply();
    APawn* target = pawn();
    checkMsg(target != nullptr, "NULL != pawn");
    if (target == nullptr)
        return;
    USkeletalMesh* mesh = mProcess->mesh();
    checkMsg(mesh != nullptr, "NULL != mesh");
    UBodySet* bodySet = mProcess->getBodySet();
    if (mesh == nullptr || bodySet == nullptr)
        return;
    if (auto* wearer = dynamic_cast<AppearancePawn*>(target))
    {
        wearer->SetBodySet(bodySet, mProcess->getBodyComponents());
        // The cast gives null for an entity that is not a GameBeing, so the proxy may receive no
        // being here.
        mCompositedProxy->applyToPawn(*target, dynamic_cast<const GameBeing*>(entity()), mesh);
    }
    else if (target->Mesh != nullptr)
    {
        // A pawn that is not the game's only wears the mesh.
        mCompositedProxy->applyToMeshComponent(*target->Mesh, *bodySet, mesh);
        if (bodySet->SkeletalMesh != nullptr)
            appDressPawnMesh(*target, mesh, bodySet->SkeletalMesh->SourcePath);
    }
}

StaticMeshAppearanceJob::StaticMeshAppearanceJob(const std::wstring& aStaticMeshName, std::int32_t aEntityId,
                                                 const std::wstring& aBodySetName,
                                                 const std::set<std::wstring>& aComponentNames)
    : PawnAppearanceJob(aEntityId), mStaticMeshName(aStaticMeshName), mBodySetName(aBodySetName),
      mComponentNames(aComponentNames)
{
    if (!GAppearanceLogging)
        return;
    mLog->line(L"  Stating static mesh appearance job");
    mLog->line(L"    static mesh name: " + mStaticMeshName);
}

// Sets no body set or component names, so start() skips the visualizations and shows the mesh
// alone.
StaticMeshAppearanceJob::StaticMeshAppearanceJob(std::int32_t aEntityId, bool aMissingAsset)
    : PawnAppearanceJob(aEntityId), mMissingAsset(aMissingAsset), mStaticMeshName(appUnknownAssetName())
{
    if (!GAppearanceLogging)
        return;
    mLog->line(L"  Stating static mesh appearance job");
    mLog->line(L"    static mesh name: " + mStaticMeshName);
}

MissingAssetAppearanceJob::MissingAssetAppearanceJob(std::int32_t aEntityId) : StaticMeshAppearanceJob(aEntityId, true)
{
    mLog->line(L"  Stating missin asset appearance job");
}

// Works entirely within the call: each path ends in fail() or complete(), so this job is never
// marked asynchronous.
void StaticMeshAppearanceJob::start()
{
    startPawn();
    // The asset loader stands its box in for a file it cannot read (and
    // names the file in the log), so a missing mesh shows as that box with
    // one completion; only a null mesh fails the job.
    UStaticMesh* mesh = appLoadStaticMesh(mStaticMeshName);
    if (mesh == nullptr)
    {
        // A failed job is answered with the placeholder. The placeholder job itself therefore
        // completes without a mesh instead of failing, which would ask for the same placeholder
        // again.
        if (mMissingAsset)
            complete();
        else
            fail(L"  Failed to load static mesh asset `" + mStaticMeshName + L"`");
        return;
    }
    // The static cast relies on reuse() returning null or a component of the class asked for.
    auto* component =
        static_cast<UStaticMeshComponent*>(mPawnProxy->reuse(UStaticMeshComponent::StaticClass()));
    if (component == nullptr)
    {
        mLog->line(L"  Failed to locate static mesh component, creating new component");
        component = ConstructObject<UStaticMeshComponent>();
        mPawnProxy->addAttachment(PolicyAttachHandler<DefaultAttachPolicy>::Get(), component);
    }
    checkMsg(component != nullptr, "NULL != meshComponent");
    if (component == nullptr)
    {
        complete();
        return;
    }
    // A reused component changes its mesh here already, before complete() applies the proxy.
    component->SetStaticMesh(mesh);
    const FVector extent = mesh->Bounds.GetExtent();
    // The stand-in box keeps the pawn's own cylinder.
    if (extent.Z > 0.0f && !mesh->bPlaceholder)
    {
        mPawnProxy->collisionRadius = 0.5f * std::max(extent.X, extent.Y);
        mPawnProxy->collisionHeight = extent.Z;
    }
    component->Translation = FVector(0.0f, 0.0f, -0.5f * extent.Z);
    // Both names are needed; a body set without components, or the reverse, adds nothing. The
    // visualizations go into the pawn proxy, so this must come before complete(). An error here
    // fails the job even though the mesh itself has loaded.
    if (!mBodySetName.empty() && !mComponentNames.empty())
    {
        // What the body set's components show beside the mesh.
        const AppearanceTint none{};
        try
        {
            AppearanceLoader loader(mComponentNames, none, mBodySetName);
            loader.setLog(mLog);
            loader.load();
            for (FBodyVisualization* visualization : loader.keptVisualizations())
                BodyVisualizationManager::GetInstance().visualize(*visualization, *mPawnProxy);
        }
        catch (const compositor_error& error)
        {
            fail(error.message());
            return;
        }
    }
    complete();
}

// Keeps a pointer to the mesh component, which must outlive this object. No entity is involved, so
// the log is made under id 0.
SynchronousCompositor::SynchronousCompositor(USkeletalMeshComponent& aMesh, const std::wstring& aBodySetName,
                                             const std::set<std::wstring>& aComponentNames,
                                             const AppearanceTint& aTints)
    : mMesh(&aMesh), mBodySetName(aBodySetName), mComponentNames(aComponentNames), mTints(aTints),
      mLog(EntityAppearanceLog::create(0))
{
}

// Blocks until the mesh is ready. The proxy is filled from the component first, then handed to the
// compositing, and applied only when both mesh and body set came back; otherwise compositor_error
// goes to the caller, as no job is there to record it.
void SynchronousCompositor::composite()
{
    CompositedAppearanceProxy proxy(mLog);
    proxy.initFromMesh(*mMesh);
    std::wstring error;
    UBodySet* bodySet = nullptr;
    USkeletalMesh* mesh = CompositeAndWait(mBodySetName, mComponentNames, mTints, error, bodySet, mLog, &proxy);
    if (mesh == nullptr || bodySet == nullptr)
        throw compositor_error(error);
    proxy.applyToMeshComponent(*mMesh, *bodySet, mesh);
}

// Each create method wraps the new job in a JobRef at once, so the reference count owns it before
// anyone else sees it.
AppearanceBackend::JobRef GameAppearanceBackend::createStaticMeshJob(const std::wstring& aStaticMeshName,
                                                                     std::int32_t aEntityId,
                                                                     const std::wstring& aBodySetName,
                                                                     const ComponentSet& aComponents)
{
    return JobRef(new StaticMeshAppearanceJob(aStaticMeshName, aEntityId, aBodySetName, aComponents));
}

AppearanceBackend::JobRef GameAppearanceBackend::createMissingAssetJob(std::int32_t aEntityId)
{
    return JobRef(new MissingAssetAppearanceJob(aEntityId));
}

AppearanceBackend::JobRef GameAppearanceBackend::createCompositedJob(const AppearanceTint& aTint,
                                                                     std::int32_t aEntityId,
                                                                     const std::wstring& aBodySetName,
                                                                     const ComponentSet& aComponents)
{
    return JobRef(new CompositedAppearanceJob(aTint, aEntityId, aBodySetName, aComponents));
}

void GameAppearanceBackend::logJobCompleted(std::int32_t aEntityId, const BaseAppearanceJob* aJob,
                                            std::int64_t aServiceMilliseconds)
{
    std::uint64_t game = 0;
    std::uint64_t material = 0;
    std::uint64_t mesh = 0;
    // A null job, or one of another class, fails the cast and is logged with zero times.
    if (const auto* job = dynamic_cast<const PawnAppearanceJob*>(aJob))
    {
        // Each time is rounded up on its own, so the parts can add up to more than the service
        // time: three parts of 0.2 ms print as 1 each.
        game = CyclesToMilliseconds(job->timers().game.load());
        material = CyclesToMilliseconds(job->timers().material.load());
        mesh = CyclesToMilliseconds(job->timers().mesh.load());
    }
    PublishAppearanceLog(L"Appearance for entity " + std::to_wstring(aEntityId) + L" service: " +
                         std::to_wstring(aServiceMilliseconds) + L" game: " + std::to_wstring(game) +
                         L" material: " + std::to_wstring(material) + L" mesh: " + std::to_wstring(mesh));
}
