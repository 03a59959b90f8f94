// The game's appearance jobs and the backend that makes them.
//
// A job is one attempt to give one entity its look: a composited character
// (CompositedAppearanceJob, its body set and components composed into one
// mesh on the pawn's mesh component), a static mesh (StaticMeshAppearanceJob)
// or the placeholder asset (MissingAssetAppearanceJob). run prepares the job
// (the entity must be entered), starts it, and the job completes once,
// synchronously or when its compositing run finishes, by applying what it
// made to the entity's pawn and delivering Event_AppearanceJob_Completed at
// once. A failed job completes too, applying nothing; the manager then asks
// for the placeholder.
//
// SynchronousCompositor composes for one skeletal-mesh component and waits
// on the game thread. Everything here is game-thread only; the compositing
// tasks add to the job's timers from the workers.
//
// The player/appearance/ folder composes characters' looks: body sets and
// body components (and their writer), the appearance loader, the mesh and
// material compositors, the compositing run with its worker tasks, the body
// visualizations attached to a pawn, and these jobs. The entity manager's
// appearance manager calls it through GameAppearanceBackend, which the
// launch installs with the compositing host (CompositingStartup.cpp); the
// avatar-set editor's preview composes through it too.
// Threads: the game thread, but for the compositing tasks on the host's
// worker threads (CompositingProcess.h says what they share).
// Layers: includes player/ and the floors below it (ui/ down to platform/);
// never world/ and above (gameplay/, editor/, launch/, tools/). The sound
// elements of a body visualization are made and played through
// FBodySoundHost (BodySoundHost.h), which world/sound/'s device installs.
#pragma once

#include "entities/AppearanceBackend.h"
#include "entities/AppearanceTint.h"
#include "entities/BaseAppearanceJob.h"
#include "player/appearance/AppearanceLog.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/AppearanceTimers.h"
#include "player/appearance/CompositingProcess.h"

#include <memory>
#include <set>
#include <string>

class APawn;
class GameEntityBase;
class USkeletalMeshComponent;

// The static mesh shown for an entity with nothing valid to show; the entity
// manager may replace it from [Engine.Engine] UnknownAssetName.
FString& appUnknownAssetName();
// Reads [Engine.Engine] UnknownAssetName into appUnknownAssetName when set.
void appReadUnknownAssetName();

class PawnAppearanceJob : public BaseAppearanceJob
{
public:
    enum RunState
    {
        RUNSTATE_Unknown = 0,
        RUNSTATE_Completed = 1,
        RUNSTATE_Asynchronous = 2
    };

    void run() override;

    RunState state() const { return mState; }
    const AppearanceTimers& timers() const { return *mTimers; }
    EntityAppearanceLog& log() const { return *mLog; }
    // What the job attaches to the pawn; null before prepare.
    PawnAppearanceProxy* pawnProxy() const { return mPawnProxy.get(); }

protected:
    explicit PawnAppearanceJob(std::int32_t aEntityId);

    // False when the job has completed already (its entity is not entered);
    // else the pawn proxy lists what the previous appearance attached.
    virtual bool prepare();
    virtual void start() = 0;
    // Gives the entity its pawn (spawned when it has none) and applies the
    // pawn proxy to it, unless the job failed.
    virtual void apply();
    // The first step of every start: the pawn's light environment, the
    // previous appearance's when there is one.
    void startPawn();

    void complete();
    void fail(const std::wstring& aText);
    void markAsynchronous();
    // The entered entity, or null.
    GameEntityBase* entity() const;
    // The entity's pawn, spawned when it has none; null without the entity.
    APawn* pawn() const;

    DRX::RefCountedObj<EntityAppearanceLog> mLog;
    std::shared_ptr<AppearanceTimers> mTimers = std::make_shared<AppearanceTimers>();
    std::unique_ptr<PawnAppearanceProxy> mPawnProxy;

private:
    RunState mState = RUNSTATE_Unknown;
};

class CompositedAppearanceJob final : public PawnAppearanceJob, public ICompositingProcessContinuation
{
public:
    CompositedAppearanceJob(const AppearanceTint& aTints, std::int32_t aEntityId, const std::wstring& aBodySetName,
                            const std::set<std::wstring>& aComponentNames);
    ~CompositedAppearanceJob() override;

    void cancel() override;
    void onCompositingFinished() override;
    // What the job attaches to the character's mesh; null before prepare.
    CompositedAppearanceProxy* compositedProxy() const { return mCompositedProxy.get(); }

protected:
    bool prepare() override;
    void start() override;
    void apply() override;

private:
    std::unique_ptr<CompositingProcess> mProcess;
    std::unique_ptr<CompositedAppearanceProxy> mCompositedProxy;
    std::wstring mBodySetName;
    std::set<std::wstring> mComponentNames;
    AppearanceTint mTints;
};

class StaticMeshAppearanceJob : public PawnAppearanceJob
{
public:
    StaticMeshAppearanceJob(const std::wstring& aStaticMeshName, std::int32_t aEntityId,
                            const std::wstring& aBodySetName, const std::set<std::wstring>& aComponentNames);

protected:
    StaticMeshAppearanceJob(std::int32_t aEntityId, bool aMissingAsset);
    void start() override;

private:
    bool mMissingAsset = false;
    std::wstring mStaticMeshName;
    std::wstring mBodySetName;
    std::set<std::wstring> mComponentNames;
};

class MissingAssetAppearanceJob final : public StaticMeshAppearanceJob
{
public:
    explicit MissingAssetAppearanceJob(std::int32_t aEntityId);
};

class SynchronousCompositor
{
public:
    SynchronousCompositor(USkeletalMeshComponent& aMesh, const std::wstring& aBodySetName,
                          const std::set<std::wstring>& aComponentNames, const AppearanceTint& aTints);
    // Composes, waiting on the game thread while the results come back
    // through the dispatch queue, and dresses the mesh component with the
    // mesh and what its components attach at sockets (reusing what the
    // previous composition attached); throws compositor_error when the
    // composition failed.
    void composite();

private:
    USkeletalMeshComponent* mMesh;
    std::wstring mBodySetName;
    std::set<std::wstring> mComponentNames;
    AppearanceTint mTints;
    DRX::RefCountedObj<EntityAppearanceLog> mLog;
};

// The editor's composition of one preview: a synchronous compositor over
// the three colours. run throws compositor_error on failure.
class ImmediateAppearanceJob
{
public:
    ImmediateAppearanceJob(USkeletalMeshComponent& aMesh, const std::wstring& aBodySetName,
                           const std::set<std::wstring>& aComponentNames, const FLinearColor& aPrimary,
                           const FLinearColor& aSecondary, const FLinearColor& aSkin)
        : mCompositor(aMesh, aBodySetName, aComponentNames, AppearanceTint{aPrimary, aSecondary, aSkin})
    {
    }
    void run() { mCompositor.composite(); }

private:
    SynchronousCompositor mCompositor;
};

// What the entity model asks of the pipeline, as the game runs it.
class GameAppearanceBackend final : public AppearanceBackend
{
public:
    JobRef createStaticMeshJob(const std::wstring& aStaticMeshName, std::int32_t aEntityId,
                               const std::wstring& aBodySetName, const ComponentSet& aComponents) override;
    JobRef createMissingAssetJob(std::int32_t aEntityId) override;
    JobRef createCompositedJob(const AppearanceTint& aTint, std::int32_t aEntityId, const std::wstring& aBodySetName,
                               const ComponentSet& aComponents) override;
    bool isLogEnabled() const override { return GAppearanceLogging; }
    void writeLog(const std::wstring& aLine) override { logAppearanceLine(aLine); }
    // Publishes "Appearance for entity <id> service: <ms> game: <ms>
    // material: <ms> mesh: <ms>", whatever the logging flag says.
    void logJobCompleted(std::int32_t aEntityId, const BaseAppearanceJob* aJob, std::int64_t aServiceMilliseconds) override;
};

// Dresses a pawn's mesh component with a skeletal mesh and the anim set of
// aAnimations (when not empty), its feet on the collision cylinder's floor,
// idling.
void appDressPawnMesh(APawn& aPawn, USkeletalMesh* aMesh, const FString& aAnimations);
