/*
 * Supplies the fakes and the world that the entity tests run on. CheckRecorder collects failed
 * engine checks as text, FakeBackend hands out appearance jobs that write to a shared journal and
 * finish when a test says so, and FakeServices tracks the effect sets that are alive. WorldTest
 * builds a small world with a manual clock before each test and takes it down afterwards.
 */
#include "EntityTestSupport.h"

#include "entities/AppearanceTint.h"
#include "events/ARVEventManager.h"
#include "events/GameEntitySubject.h"
#include "events/WorldEvents.h"
#include "platform/engine/UnWorld.h"

#include <typeinfo>

namespace EntityTest
{
    namespace
    {
        void Record(const char* aExpression, const char*, int)
        {
            CheckRecorder::Checks().emplace_back(aExpression);
        }
    }

    CheckRecorder::CheckRecorder() : mPrevious(GFailAssertHandler)
    {
        // The list is shared by all recorders, so a new one starts by emptying it.
        Checks().clear();
        GFailAssertHandler = &Record;
    }

    CheckRecorder::~CheckRecorder()
    {
        // Puts back the handler found at construction, so nested recorders have to end in reverse
        // order.
        GFailAssertHandler = mPrevious;
    }

    std::vector<std::string>& CheckRecorder::Checks()
    {
        // Static because the handler is a plain function and has no recorder object to write to.
        static std::vector<std::string> checks;
        return checks;
    }

    void FakeJob::run()
    {
        if (mJournal != nullptr)
            mJournal->push_back("run " + mKind + " " + std::to_string(mEntityId));
        // Completing inside run imitates a job whose result is ready at once; otherwise the test
        // calls Complete itself.
        if (mCompleteInRun)
            Complete();
    }

    // Only writes to the journal; no completion is emitted for a cancelled job.
    void FakeJob::cancel()
    {
        if (mJournal != nullptr)
            mJournal->push_back("cancel " + mKind + " " + std::to_string(mEntityId));
    }

    void FakeJob::Complete(const std::wstring& aError)
    {
        // Stored before the event goes out, since subscribers run inside EmitImmediate and may
        // look at the error.
        mError = aError;
        const Event_AppearanceJob_Completed completed;
        ARVEventManager::GetInstance().EmitImmediate(GameEntitySubject::FromEntityId(mEntityId), &completed,
                                                     typeid(void), typeid(Event_AppearanceJob_Completed));
    }

    AppearanceBackend::JobRef FakeBackend::Make(std::int32_t aEntityId, const std::string& aKind)
    {
        // The job keeps a pointer to this backend's journal, so the backend has to outlive it.
        DRX::RefCountedObj<FakeJob> job(new FakeJob(aEntityId, aKind, &mJournal));
        // Keeps the newest job of each entity, so a test can complete it later by entity id.
        mLastJob[aEntityId] = job;
        return JobRef(job.get());
    }

    AppearanceBackend::JobRef FakeBackend::createStaticMeshJob(const std::wstring& aStaticMeshName,
                                                               std::int32_t aEntityId, const std::wstring&,
                                                               const ComponentSet& aComponents)
    {
        mLastStaticMesh = aStaticMeshName;
        mLastComponents = aComponents;
        return Make(aEntityId, "mesh");
    }

    AppearanceBackend::JobRef FakeBackend::createMissingAssetJob(std::int32_t aEntityId)
    {
        return Make(aEntityId, "missing");
    }

    AppearanceBackend::JobRef FakeBackend::createCompositedJob(const AppearanceTint&, std::int32_t aEntityId,
                                                               const std::wstring&, const ComponentSet&)
    {
        return Make(aEntityId, "composited");
    }

    namespace
    {
        // Lists its entity id for as long as it lives, which lets a test see leaked or missing
        // effect sets.
        class TestEffectSet final : public EffectSetBase
        {
        public:
            TestEffectSet(std::vector<std::int32_t>& aLive, std::int32_t aEntityId) : mLive(aLive), mEntityId(aEntityId)
            {
                mLive.push_back(aEntityId);
            }
            ~TestEffectSet() override { std::erase(mLive, mEntityId); }

        private:
            std::vector<std::int32_t>& mLive;
            std::int32_t mEntityId;
        };
    }

    std::unique_ptr<EffectSetBase> FakeServices::createEffectSet(std::int32_t aEntityId)
    {
        return std::make_unique<TestEffectSet>(mLiveEffectSets, aEntityId);
    }

    // Order in the list decides, not the bit number: with records for bits 3 and 1 and mask 10
    // (binary 1010) the name for bit 3 is returned. Bits must be 0 to 63; without a match the name
    // is empty.
    std::wstring FakeServices::FirstOf(const std::vector<std::pair<int, std::wstring>>& aRecords, std::uint64_t aMask)
    {
        for (const auto& [bit, name] : aRecords)
        {
            if ((aMask & (std::uint64_t{1} << bit)) != 0)
                return name;
        }
        return {};
    }

    void WorldTest::SetUp()
    {
        mWorld = ConstructObject<UWorld>();
        ASSERT_NE(mWorld, nullptr);
        // Rooted so that garbage collection leaves the world alone during the test.
        mWorld->AddToRoot();
        mDriver = ConstructObject<UManualClockDriver>();
        mWorld->NetDriver = mDriver;
        GWorld = mWorld;
        mLevel = ULevel::GetPersistentLevel(mWorld);
        ASSERT_NE(mLevel, nullptr);
        GameEntityServices::Install(&mServices);
    }

    void WorldTest::TearDown()
    {
        // Services and GWorld are cleared first, so neither global is left pointing at something
        // when StaticExit ends the objects.
        GameEntityServices::Install(nullptr);
        GWorld = nullptr;
        UObject::StaticExit();
        // The event manager is shared by all tests, so an event still queued would reach the next
        // one.
        EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 0u);
    }

    ATestPawn* WorldTest::SpawnPawn()
    {
        return mLevel->SpawnActor<ATestPawn>(NAME_None, FVector(), FRotator(), nullptr, true);
    }
}
