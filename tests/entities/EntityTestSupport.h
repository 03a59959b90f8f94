// Shared test fixtures of the entity model: a recorder of failed checks, a
// world with a manual server clock, a test pawn that records how it is
// placed, and fakes of the services and the appearance pipeline.
#pragma once

#include "entities/AppearanceBackend.h"
#include "entities/BaseAppearanceJob.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityServices.h"
#include "entities/ServerClock.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnNetDriver.h"
#include "platform/engine/UnPawn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace EntityTest
{
    // Collects the texts of failed checks while it lives.
    class CheckRecorder
    {
    public:
        CheckRecorder();
        ~CheckRecorder();
        CheckRecorder(const CheckRecorder&) = delete;
        CheckRecorder& operator=(const CheckRecorder&) = delete;

        static std::vector<std::string>& Checks();

    private:
        FFailAssertHandler mPrevious;
    };

    class ManualClock final : public ServerClock
    {
    public:
        float getServerTime() const override { return mTime; }
        float mTime = 0.0f;
    };

    // The world's net driver whose server time the test sets.
    class UManualClockDriver : public UNetDriver
    {
        DECLARE_CLASS(UManualClockDriver, UNetDriver, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        double ServerTime() const override { return mTime; }
        double mTime = 0.0;
    };

    // A pawn that logs its network placement steps and can claim to be the
    // local player's.
    class ATestPawn : public APawn
    {
        DECLARE_CLASS(ATestPawn, APawn, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void PreNetReceive() override { mSteps.push_back("pre"); }
        void PostNetReceive() override { mSteps.push_back("post"); }
        void ForceUpdateComponents(bool, bool aTransformOnly) override
        {
            mSteps.push_back(aTransformOnly ? "components:transform" : "components");
        }
        bool IsControlledEntity() const override { return mControlled; }

        std::vector<std::string> mSteps;
        bool mControlled = false;
    };

    // A job that records run and cancel; Complete finishes it as a real job
    // does, by delivering Event_AppearanceJob_Completed at once.
    class FakeJob final : public BaseAppearanceJob
    {
    public:
        FakeJob(std::int32_t aEntityId, std::string aKind, std::vector<std::string>* aJournal)
            : BaseAppearanceJob(aEntityId), mKind(std::move(aKind)), mJournal(aJournal)
        {
        }
        void run() override;
        void cancel() override;
        void Complete(const std::wstring& aError = std::wstring());

        std::string mKind;
        bool mCompleteInRun = false;

    private:
        std::vector<std::string>* mJournal;
    };

    // Makes FakeJobs and keeps a journal: "run <kind> <id>", "cancel ...".
    class FakeBackend final : public AppearanceBackend
    {
    public:
        JobRef createStaticMeshJob(const std::wstring& aStaticMeshName, std::int32_t aEntityId,
                                   const std::wstring& aBodySetName, const ComponentSet& aComponents) override;
        JobRef createMissingAssetJob(std::int32_t aEntityId) override;
        JobRef createCompositedJob(const AppearanceTint& aTint, std::int32_t aEntityId,
                                   const std::wstring& aBodySetName, const ComponentSet& aComponents) override;
        bool isLogEnabled() const override { return mLogEnabled; }
        void writeLog(const std::wstring& aLine) override { mLog.push_back(aLine); }
        void logJobCompleted(std::int32_t aEntityId, const BaseAppearanceJob*, std::int64_t) override
        {
            mCompletionLines.push_back(aEntityId);
        }

        // The last job made for each entity.
        std::map<std::int32_t, DRX::RefCountedObj<FakeJob>> mLastJob;
        std::vector<std::string> mJournal;
        std::vector<std::wstring> mLog;
        std::vector<std::int32_t> mCompletionLines;
        bool mLogEnabled = true;
        std::wstring mLastStaticMesh;
        ComponentSet mLastComponents;

    private:
        JobRef Make(std::int32_t aEntityId, const std::string& aKind);
    };

    // The smallest entity: ready on demand, shown by a static mesh job.
    class TestEntity final : public GameEntityBase
    {
    public:
        // Without init: an id and nothing else (no placement, no events).
        explicit TestEntity(std::int32_t aEntityId = 0) { mEntityId = aEntityId; }

        bool isReadyForAppearance() const override { return mReady; }
        DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend& aBackend) override
        {
            if (!mMakesJob)
                return {};
            return aBackend.createStaticMeshJob(L"Mesh", mEntityId, L"", {});
        }
        void onPawnAttached() override { ++mPawnAttachedCalls; }
        void SetVisibleFlag(bool aVisible) { mVisible = aVisible; }
        bool HasCache() const { return mCacheData != nullptr; }

        bool mReady = true;
        bool mMakesJob = true;
        int mPawnAttachedCalls = 0;
    };

    // Answers for the subsystems above the entity model.
    class FakeServices : public GameEntityServices
    {
    public:
        GameAppearanceManager* getAppearanceManager() override { return mAppearanceManager; }
        std::int32_t getControlledEntityId() const override { return mControlledEntityId; }
        void onEntityHidden(std::int32_t aEntityId) override { mHidden.push_back(aEntityId); }
        UClass* getGamePawnClass() const override { return ATestPawn::StaticClass(); }
        void requestKismetEventSet(std::int32_t aSetId) override { mKismetRequests.push_back(aSetId); }
        void loadInteractions() override { ++mInteractionLoads; }
        std::wstring findInteractionComponent(std::uint64_t aMask) const override { return FirstOf(mComponents, aMask); }
        std::wstring findInteractionCursor(std::uint64_t aMask) const override { return FirstOf(mCursors, aMask); }
        void pushMouseCursor(const std::wstring& aImageName) override { mCursorStack.push_back(aImageName); }
        void popMouseCursor() override
        {
            if (!mCursorStack.empty())
                mCursorStack.pop_back();
        }
        std::unique_ptr<EffectSetBase> createEffectSet(std::int32_t aEntityId) override;
        void connectKismetEventSetReady(GameEntity&) override { ++mKismetListeners; }
        void disconnectKismetEventSetReady(GameEntity&) override { --mKismetListeners; }

        // Interaction records in priority order: {bit index, name}.
        std::vector<std::pair<int, std::wstring>> mComponents;
        std::vector<std::pair<int, std::wstring>> mCursors;
        GameAppearanceManager* mAppearanceManager = nullptr;
        std::int32_t mControlledEntityId = 0;
        std::vector<std::int32_t> mHidden;
        std::vector<std::int32_t> mKismetRequests;
        std::vector<std::wstring> mCursorStack;
        int mInteractionLoads = 0;
        int mKismetListeners = 0;
        // Entity ids of the effect lists alive.
        std::vector<std::int32_t> mLiveEffectSets;

    private:
        static std::wstring FirstOf(const std::vector<std::pair<int, std::wstring>>& aRecords, std::uint64_t aMask);
    };

    // A world (GWorld) with a manual server clock and its level; the fake
    // services installed; failed checks recorded. Everything goes at the end.
    class WorldTest : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        void SetServerTime(double aTime) { mDriver->mTime = aTime; }
        ATestPawn* SpawnPawn();

        CheckRecorder mChecks;
        FakeServices mServices;
        UWorld* mWorld = nullptr;
        ULevel* mLevel = nullptr;
        UManualClockDriver* mDriver = nullptr;
    };
}
