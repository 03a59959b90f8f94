/*
 * Runs character compositions end to end on small body set and component files written to a
 * temporary content folder, and checks the mesh, the error text, the number of callbacks and the
 * tasks left behind. The fixture fills the folder and installs a task host, makeProcess() builds a
 * run that reports to a recorder, and start() begins it. Without a rendering thread the run is
 * over when start() returns; with one, its tasks go through the host and the end is reported by a
 * drain on the test's thread. The host, the content root, the command line and the atlas budget
 * are global, so a test that swaps one of them puts it back before it ends.
 */
#include "AppearanceTestSupport.h"

#include "events/ARVEventManager.h"
#include "events/ARVEventQueue.h"
#include "common/DRXString.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnTextureComposite.h"
#include "player/appearance/ARVMaterialCompositor.h"
#include "player/appearance/BodySet.h"
#include "events/WorldEvents.h"
#include "player/appearance/CompositeAndWait.h"
#include "player/appearance/CompositeMaterialTask.h"
#include "player/appearance/CompositingProcess.h"

#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace AppearanceTest;

namespace
{
    namespace fs = std::filesystem;

    // Copies the error and the mesh pointer at the moment of the callback, so a test can still
    // read them after the run has been freed. The pointer to the run must be set before start(),
    // since a run can finish inside that call.
    struct Recorder final : ICompositingProcessContinuation
    {
        void onCompositingFinished() override
        {
            // Counted even without a process, so that a second or unwanted callback shows up in
            // the checks.
            ++calls;
            if (process != nullptr)
            {
                error = process->error();
                mesh = process->mesh();
            }
        }
        CompositingProcess* process = nullptr;
        int calls = 0;
        std::wstring error;
        USkeletalMesh* mesh = nullptr;
    };

    // Holds the rendering thread inside a command until released (or, so a
    // broken build cannot hang, until ten seconds have passed).
    struct RenderingGate
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool open = false;

        // Returns at once; the rendering thread stops when it reaches the command, and whatever is
        // queued afterwards waits behind it. The command keeps a pointer to the gate, so the gate
        // has to outlive it. Nothing sets the flag back to false, so a gate serves once.
        void close()
        {
            EnqueueRenderCommand([this] {
                std::unique_lock lock(mutex);
                // The predicate makes the order of the two threads irrelevant: if release() ran
                // first, the flag is already set and the wait ends immediately. It also absorbs
                // spurious wake-ups.
                wake.wait_for(lock, std::chrono::seconds(10), [this] { return open; });
            });
        }
        void release()
        {
            {
                // The flag changes under the mutex so that the waiter cannot test it, find it
                // false and then sleep through the notification. The inner scope drops the lock
                // before notifying, so the woken thread does not block on it again.
                std::lock_guard lock(mutex);
                open = true;
            }
            wake.notify_all();
        }
    };

    struct ReferenceRecorder final : FArchive
    {
        // Keeps duplicates, so the size of the list counts references and not distinct objects.
        // Overriding this one overload hides the other stream operators of the base, which is why
        // they are brought back with a using declaration.
        FArchive& operator<<(UObject*& aObject) override
        {
            if (aObject != nullptr)
                objects.push_back(aObject);
            return *this;
        }
        using FArchive::operator<<;
        std::vector<UObject*> objects;
    };

    // Asks the listeners of the serialize hook which objects they hold, as a garbage collection
    // pass would. The event and the recorder are locals read right after the call, so the delivery
    // has to be immediate and not queued.
    std::vector<UObject*> ReportedObjects()
    {
        ReferenceRecorder recorder;
        Event_Core_SerializeHook event;
        event.mArchive = &recorder;
        ARVEventManager::GetInstance().EmitImmediate(&event);
        return recorder.objects;
    }

    class CountingMaterialTask final : public CompositeMaterialTask
    {
    public:
        using CompositeMaterialTask::CompositeMaterialTask;
        // Counts before it runs the real step, so a run that merely finds its fence pending is
        // counted too. The counter pointer is used without a check and must be set before the task
        // is spawned.
        void execute() override
        {
            ++*mRuns;
            CompositeMaterialTask::execute();
        }
        // Points to a counter outside the task, because the tests read the number after the task
        // has ended.
        std::atomic<int>* mRuns = nullptr;
    };

    class CompositingProcessTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // The process id and the test name make the folder unique, so test programs running
            // side by side do not overwrite each other's files.
            mRoot = fs::path(::testing::TempDir()) /
                    ("appearance-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::create_directories(mRoot / "Characters" / "HumanMale");
            // The meshes are copied because the tests write their own files next to them, and the
            // content folder must stay as it is.
            for (const char* part : {"Body", "HeadA", "TorsoA", "LegsA", "HandsA"})
                fs::copy_file(fs::path(ARV_CONTENT_DIR) / "Characters" / "HumanMale" / (std::string(part) + ".glb"),
                              mRoot / "Characters" / "HumanMale" / (std::string(part) + ".glb"),
                              fs::copy_options::overwrite_existing);
            FObjectPath::SetContentRoot(mRoot);
            // The sample's one group, and two parts of our own.
            write("Test.bodyset", "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\n"
                                  "Atlas Diffuse 128 128\nSlot Head 0 0 0.25 0.25\nSlot Hands 0.25 0 0.5 0.25\n"
                                  "Slot Torso 0.5 0 1 0.5\nSlot Legs 0 0.5 0.5 1\n");
            // For Head this writes a component that belongs to body set Test with priority 0 and
            // puts mesh HeadA into slot Head.
            for (const char* part : {"Head", "Torso", "Legs", "Hands"})
                write(std::string(part) + ".bodycomponent", "Visualization Characters.HumanMale.Test 0\nMesh Characters.HumanMale." +
                                                                std::string(part) + "A " + part + "\n");
            mComponents = {L"Characters.HumanMale.Head", L"Characters.HumanMale.Torso", L"Characters.HumanMale.Legs",
                           L"Characters.HumanMale.Hands"};
            // The host is installed globally. A test that uses a host of its own sets this one
            // again at its end, because its own is a local that is about to be destroyed.
            SetCompositingHost(&mHost);
        }

        // The order matters. Draining comes first because a material task may still be polling a
        // fence, which passes only while the rendering thread runs, and because tasks may still
        // call into the fixture. The folder goes last, and a failure to delete it does not fail
        // the test.
        void TearDown() override
        {
            mHost.drain();
            StopRenderingThread();
            Fixture::TearDown();
            std::error_code ignored;
            fs::remove_all(mRoot, ignored);
        }

        void write(const std::string& aName, const std::string& aText)
        {
            // The temporary stream closes at the end of the statement, so the whole text is on
            // disk when the method returns. An existing file of that name is replaced.
            std::ofstream(mRoot / "Characters" / "HumanMale" / aName) << aText;
        }

        std::unique_ptr<CompositingProcess> makeProcess(const std::wstring& aBodySet = L"Characters.HumanMale.Test")
        {
            auto process = std::make_unique<CompositingProcess>(aBodySet, &mRecorder, mComponents, mTint);
            // Set here, before the caller can call start(), because a run may finish inside it.
            // The fixture's recorder follows the newest process only, so tests with several runs
            // at once use a recorder for each.
            mRecorder.process = process.get();
            return process;
        }

        // A run on the workers of body set aSet (its file aText) with the
        // one head component.
        std::unique_ptr<CompositingProcess> startWithHead(const std::string& aSet, const std::string& aText)
        {
            write(aSet + ".bodyset", aText);
            write(aSet + "Head.bodycomponent",
                  "Visualization Characters.HumanMale." + aSet + " 0\nMesh Characters.HumanMale.HeadA Head\n");
            mComponents = {DRX::widen("Characters.HumanMale." + aSet + "Head")};
            // Started before the run so that its work goes to the host's tasks; otherwise start()
            // would compose everything itself and the spawn counts would stay at zero.
            StartRenderingThread();
            auto process = makeProcess(DRX::widen("Characters.HumanMale." + aSet));
            process->start();
            return process;
        }

        // A material task of one group whose parent's base material has the
        // parameter "Diffuse" (default aDefault), counting its runs.
        CountingMaterialTask* makeMaterialTask(UTexture2D* aDefault, std::shared_ptr<std::wstring> aError)
        {
            auto* base = ConstructObject<UMaterial>();
            base->AddTextureParameter(L"Diffuse", aDefault);
            auto* parent = ConstructObject<UMaterialInstanceConstant>();
            parent->SetParent(base);
            // Allocated with new and not deleted by the tests: they hand it to
            // CompositingTask::spawn and do not touch it afterwards, reading the results from the
            // counter and the shared error text.
            auto* task = new CountingMaterialTask(std::move(aError), &mAtlases, ConstructObject<UMaterialInstanceConstant>(),
                                                  parent);
            task->mRuns = &mRuns;
            // This task has no run behind it, so it gets a time counter of its own. Like the error
            // text it is shared, and so lives as long as the task holds it.
            task->mTimerData = std::make_shared<std::atomic<std::uint64_t>>(0);
            return task;
        }

        fs::path mRoot;
        TestHost mHost;
        // Passed to the hand-made tasks by address, which is why it is a member and not a local of
        // makeMaterialTask().
        const std::vector<FTextureAtlas> mAtlases = {{L"Diffuse", 32, 32}};
        // Atomic because a worker may raise it while the test's thread owns the fixture.
        std::atomic<int> mRuns{0};
        Recorder mRecorder;
        CompositingProcess::ComponentSet mComponents;
        // Three different colours, so a tint stored under the wrong parameter would not compare
        // equal to the skin tint.
        AppearanceTint mTint{{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    };

    // Counts the vertices of a part's own mesh. The tests expect a composed mesh to have the sum
    // over its parts, meaning that composing neither drops nor merges vertices.
    std::size_t VertexCount(const char* aPart)
    {
        return appLoadSkeletalMesh(DRX::widen(std::string("Characters.HumanMale.") + aPart))->RenderData->Vertices.size();
    }
}

TEST_F(CompositingProcessTest, ABodySetReadsItsAnimSetsNodeNamesAndAimSocketOrSaysWhichLineIsWrong)
{
    const std::string head = "RefMesh Characters.HumanMale.Body\n";
    write("Anims.bodyset", head + "AnimSet 1 0 255 Characters.HumanMale.Body\nTrackNode ScriptBlend\n"
                                  "TrackNode Scripted\nJumpNode JumpUp\nAimSocket Chest\n"
                                  "AnimTree Characters.HumanMale.Body\n");
    std::wstring error;
    UBodySet* set = appLoadBodySet(L"Characters.HumanMale.Anims", error);
    ASSERT_NE(set, nullptr) << DRX::narrow(error);
    ASSERT_EQ(set->AnimSetEntries.size(), 1u);
    // The written selectors 1 0 255 include both ends of the accepted range; 256 and -1 in the
    // table below are the first values outside it.
    EXPECT_EQ(set->AnimSetEntries[0].Selector1, 1);
    EXPECT_EQ(set->AnimSetEntries[0].Selector2, 0);
    EXPECT_EQ(set->AnimSetEntries[0].Selector3, 255);
    ASSERT_NE(set->AnimSetEntries[0].AnimSet, nullptr);
    // The same file serves as mesh and as anim set, so a non-null anim set proves little by
    // itself; finding a named sequence shows that the animations were read.
    EXPECT_NE(set->AnimSetEntries[0].AnimSet->FindAnimSequence(FName(L"idle")), nullptr);
    EXPECT_EQ(set->TrackedNodeNames, (std::vector<FName>{FName(L"ScriptBlend"), FName(L"Scripted")}));
    EXPECT_EQ(set->JumpSequenceNodeNames, std::vector<FName>{FName(L"JumpUp")});
    EXPECT_EQ(set->AimSocketName, FName(L"Chest"));
    EXPECT_EQ(set->AnimTreeName, L"Characters.HumanMale.Body");
    EXPECT_EQ(set->AnimTree, nullptr) << "loaded when a pawn is first dressed";

    const std::pair<const char*, const wchar_t*> bad[] = {
        {"AnimSet 0 0 256 Characters.HumanMale.Body", L"line 2: an anim set needs three selectors from 0 to 255"},
        {"AnimSet 0 -1 0 Characters.HumanMale.Body", L"line 2: an anim set needs three selectors from 0 to 255"},
        {"AnimSet 0 0 0 Characters.HumanMale.Nowhere", L"line 2: no anim set Characters.HumanMale.Nowhere"},
        {"AnimSet 0 0 Characters.HumanMale.Body", L"line 2: not understood: AnimSet"},
        {"TrackNode", L"line 2: not understood: TrackNode"},
        {"AimSocket Chest Head", L"line 2: not understood: AimSocket"},
        // Regression: slot fractions were only checked for being finite, so a huge slot's region wrapped the
        // atlas check's int sum and a worker wrote past the atlas; atlases had no memory budget.
        {"Group Body\nSlot Head 16000000 0 32000000 0.25", L"line 3: a slot needs four fractions from 0 to 1: left, top, right, bottom"},
        {"Group Body\nSlot Head 0 -0.25 0.25 0.25", L"line 3: a slot needs four fractions from 0 to 1: left, top, right, bottom"},
        {"Group Body\nSlot Head 0 0 0.25 1.01", L"line 3: a slot needs four fractions from 0 to 1: left, top, right, bottom"},
        {"Group Body\nAtlas Diffuse 4096 4096\nAtlas Normal 16 16", L"line 4: the body set's atlases take more than 64 MiB"},
        {"AnimTree Characters.HumanMale.Body\nAnimTree Characters.HumanMale.Body", L"line 3: a second AnimTree"},
        {"AnimTree ../Body", L"line 2: an animation tree is named Package.Group.Name"},
        {"AnimTree", L"line 2: not understood: AnimTree"},
    };
    for (std::size_t i = 0; i < std::size(bad); ++i)
    {
        // A name of its own for each case, so no case can meet a file or body set left by another,
        // and the name can be checked in the message.
        const std::string name = "Bad" + std::to_string(i);
        write(name + ".bodyset", head + bad[i].first + "\n");
        // Emptied so that the text of the previous case cannot be mistaken for this one's.
        error.clear();
        EXPECT_EQ(appLoadBodySet(DRX::widen("Characters.HumanMale." + name), error), nullptr) << bad[i].first;
        EXPECT_EQ(error, L"Characters.HumanMale." + DRX::widen(name) + L": " + bad[i].second);
    }
}

TEST_F(CompositingProcessTest, TheLargestAtlasLoadsAndTheAtlasCheckSumsWithoutOverflow)
{
    // Regression: the region check added offset and size in int, so a wrapped sum passed and a worker wrote past
    // the atlas.
    const std::string head = "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\n";
    // 4096 x 4096 x 4 bytes is 67,108,864, exactly 64 MiB, and the slot reaches the far edges at
    // 1. Both upper limits are therefore tested as inclusive.
    write("Largest.bodyset", head + "Atlas Diffuse 4096 4096\nSlot Head 0 0 1 1\n");
    std::wstring error;
    EXPECT_NE(appLoadBodySet(L"Characters.HumanMale.Largest", error), nullptr) << DRX::narrow(error);

    // The atlas's own check sums in 64 bits: an offset and size whose int sum wraps are refused.
    UTexture2DComposite* atlas = ConstructObject<UTexture2DComposite>(UTexture2DComposite::StaticClass());
    atlas->Init(64, 64);
    // 4 x 4 pixels of 4 bytes each make the 64 bytes.
    UTexture2D* source = UTexture2D::CreateFromRawColor(nullptr, L"Source", 4, 4, std::vector<std::uint8_t>(64, 255));
    FSourceTexture2DRegion region;
    region.Texture2D = source;
    region.SizeX = region.SizeY = 4;
    EXPECT_TRUE(atlas->IsValidRegion(region));
    // 2147483646 + 4 is 2147483650, above the largest 32-bit int (2147483647). Wrapped to 32 bits
    // it would be -2147483646 and seem to lie within the 64 pixels; summed in 64 bits it is
    // plainly too large.
    region.OffsetX = 2147483646;
    EXPECT_FALSE(atlas->IsValidRegion(region));
}

TEST_F(CompositingProcessTest, WithoutARenderingThreadTheCharacterIsComposedBeforeStartReturns)
{
    auto process = makeProcess();
    // No rendering thread was started, so the composition and the callback both happen inside this
    // call, and the checks need no drain.
    process->start();
    ASSERT_EQ(mRecorder.calls, 1);
    EXPECT_EQ(mRecorder.error, L"");
    ASSERT_NE(mRecorder.mesh, nullptr);
    // Nothing went to the host as a task, although the host is still used for the cache, as the
    // last check shows.
    EXPECT_EQ(mHost.mSpawned.load(), 0);
    EXPECT_EQ(mRecorder.mesh->RenderData->Vertices.size(),
              VertexCount("HeadA") + VertexCount("TorsoA") + VertexCount("LegsA") + VertexCount("HandsA"));
    ASSERT_EQ(mRecorder.mesh->Materials.size(), 1u);
    UMaterialInstanceConstant* material = mRecorder.mesh->Materials[0].Instance;
    ASSERT_NE(material, nullptr);
    FLinearColor skin;
    ASSERT_TRUE(material->GetVectorParameterValue(L"TintSkin", skin));
    EXPECT_EQ(skin, mTint.Skin);
    // The atlas holds the torso's cloth where its slot is.
    ASSERT_NE(mRecorder.mesh->Materials[0].Texture, nullptr);
    ASSERT_TRUE(mRecorder.mesh->Materials[0].Texture->IsA(UTexture2DComposite::StaticClass()));
    const auto* atlas = static_cast<UTexture2DComposite*>(mRecorder.mesh->Materials[0].Texture);
    // Pixel x = 100, y = 10 lies in the torso's slot (64-128 by 0-64). Its fourth byte is at (10 *
    // 128 + 100) * 4 + 3 = 5523, and would be zero if nothing had been painted there.
    EXPECT_NE(atlas->GetMips()[0][(10u * 128u + 100u) * 4u + 3u], 0);
    EXPECT_EQ(mHost.mCache.size(), 1u);
}

TEST_F(CompositingProcessTest, TheAtlasesOfTheWorldsCharactersHaveAMemoryBudgetAndARefusalNamesTheAtlas)
{
    // Regression: only each body set's atlases were bounded, so a world of characters in large atlases ended the game
    // in an unhandled allocation failure.
    const FString commandLine = appCmdLine();
    // The characters are identical, so with the cache in use the second one would reuse the first
    // mesh and take no new atlas from the budget.
    appSetCmdLine(L"-DONTUSECOMPOSITECACHE");
    const std::size_t atlas = appCompositeTextureFootprint(128, 128); // the Test body set's one atlas
    // Set relative to what is already taken, so atlases left from earlier work do not count
    // against the test: two more fit and a third does not.
    appSetCompositeTextureBudget(appGetCompositeTextureBytes() + 2 * atlas);
    std::vector<std::unique_ptr<CompositingProcess>> characters;
    // Keeps each process in the list, so the atlases stay in use, and returns a copy of the error,
    // which the next run overwrites.
    const auto compose = [&] {
        characters.push_back(makeProcess());
        characters.back()->start();
        return mRecorder.error;
    };
    EXPECT_EQ(compose(), L"");
    EXPECT_EQ(compose(), L"");
    const std::wstring refused = compose();
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // size after the bracket is left open.
    EXPECT_EQ(refused.rfind(L"Material Composition: the atlases of the world's characters would take more than 256 "
                            L"MiB with atlas [Diffuse] of [",
                            0),
              0u)
        << DRX::narrow(refused);

    // A character gone (its atlas collected) gives its share back.
    characters.erase(characters.begin());
    mHost.drain();
    UObject::CollectGarbage();
    EXPECT_EQ(compose(), L"");
    // The budget and the command line outlast the test. The checks above are EXPECTs, which do not
    // leave the function, so a failed one still reaches these two lines.
    appSetCompositeTextureBudget(0);
    appSetCmdLine(commandLine);
}

TEST_F(CompositingProcessTest, ACacheHitCompletesInsideStartWithoutATask)
{
    auto first = makeProcess();
    first->start();
    ASSERT_EQ(mRecorder.error, L"");
    USkeletalMesh* cached = mRecorder.mesh;
    // Started between the two runs so that a cache miss would be visible: the second run would
    // then spawn tasks and would not have called back by the time start() returns.
    StartRenderingThread();
    // The same parts in another order and the same tints: the same key.
    mComponents = {L"Characters.HumanMale.Hands", L"Characters.HumanMale.Legs", L"Characters.HumanMale.Torso",
                   L"Characters.HumanMale.Head"};
    auto second = makeProcess();
    second->start();
    EXPECT_EQ(mRecorder.calls, 2);
    EXPECT_EQ(mRecorder.error, L"");
    EXPECT_EQ(mRecorder.mesh, cached);
    EXPECT_EQ(mHost.mSpawned.load(), 0);
}

TEST_F(CompositingProcessTest, OnWorkersTheRunEndsOnTheGameThreadAtTheNextDrain)
{
    StartRenderingThread();
    auto process = makeProcess();
    process->start();
    // Not a race: even if the workers are already finished, the end is delivered by the drain and
    // not by a worker.
    EXPECT_EQ(mRecorder.calls, 0);
    mHost.drain();
    ASSERT_EQ(mRecorder.calls, 1);
    EXPECT_EQ(mRecorder.error, L"");
    ASSERT_NE(mRecorder.mesh, nullptr);
    EXPECT_EQ(mRecorder.mesh->RenderData->Vertices.size(),
              VertexCount("HeadA") + VertexCount("TorsoA") + VertexCount("LegsA") + VertexCount("HandsA"));
    EXPECT_EQ(mRecorder.mesh->Materials.size(), 1u);
    // Both kinds of task add their time to counters that the run shares with them; a zero would
    // mean that one of them did not run or did not book its time.
    EXPECT_GT(process->timers()->mesh.load(), 0u);
    EXPECT_GT(process->timers()->material.load(), 0u);
    // The compositors went on the game thread: nothing but the run reports objects.
    EXPECT_EQ(ReportedObjects().size(), 7u) << "the mesh, the group material, the body set, the four components";
}

// Two groups fail on purpose, so the run has to choose. The regions are 0.25 * 128 = 32 pixels
// wide for Skin, 0.25 * 64 = 16 for Cloth and 1 * 100 = 100 for Legs. Whichever task fails first
// on the workers, the reported error must be that of Cloth, unless the mesh failed as well.
TEST_F(CompositingProcessTest, TheMeshErrorWinsOverGroupErrorsAndTheLowestGroupOverHigherOnes)
{
    // Neither group 1's region nor group 2's fits its 64 x 64 source.
    const std::string groups = "Group Skin\nParameter Diffuse\nAtlas Diffuse 128 128\nSlot Head 0 0 0.25 0.25\n"
                               "Group Cloth\nParameter Diffuse\nAtlas Diffuse 64 64\nSlot Torso 0 0 0.25 0.25\n"
                               "Group Legs\nParameter Diffuse\nAtlas Diffuse 100 100\nSlot Legs 0 0 1 1\n";
    write("Split.bodyset", "RefMesh Characters.HumanMale.Body\n" + groups);
    for (const char* part : {"Head", "Torso", "Legs"})
        write(std::string("Split") + part + ".bodycomponent", "Visualization Characters.HumanMale.Split 0\nMesh Characters.HumanMale." +
                                                                  std::string(part) + "A " + part + "\n");
    // A mesh that is no skinned mesh has no skeleton to match.
    write("SplitBroken.bodycomponent", "Visualization Characters.HumanMale.Split 0\nMesh Characters.HumanMale.Missing Head\n");
    StartRenderingThread();
    struct Case
    {
        bool brokenMesh;
        const wchar_t* expected;
        const wchar_t* names;
    };
    for (const Case& entry : {Case{true, L"Mesh Composition: Incompatible skeletal meshes [", L""},
                              Case{false, L"Material Composition: Material compositing size mismatch", L"Characters.HumanMale.SplitTorso"}})
    {
        mComponents = {L"Characters.HumanMale.SplitHead", L"Characters.HumanMale.SplitTorso",
                       L"Characters.HumanMale.SplitLegs"};
        // Added to the three good components, so the material errors are still there and the mesh
        // error has to win over them.
        if (entry.brokenMesh)
            mComponents.insert(L"Characters.HumanMale.SplitBroken");
        // Must come before makeProcess(), which stores the new process in the recorder; resetting
        // afterwards would clear that pointer and the error would not be copied.
        mRecorder = Recorder{};
        auto process = makeProcess(L"Characters.HumanMale.Split");
        process->start();
        mHost.drain();
        ASSERT_EQ(mRecorder.calls, 1);
        EXPECT_THAT(mRecorder.error, ::testing::StartsWith(entry.expected));
        // The mesh case leaves the name empty, as no group's texture is expected in its text.
        if (*entry.names != L'\0')
        {
            // Group 1's source, a texture of the torso's component.
            std::wstring error;
            const UBodyComponent* component = appLoadBodyComponent(entry.names, error);
            ASSERT_NE(component, nullptr);
            // The dot after the path name requires something inside that component. A message
            // about the texture of Legs would contain SplitLegs and fail here.
            EXPECT_THAT(mRecorder.error, ::testing::HasSubstr(component->GetPathName() + L"."));
        }
    }
}

TEST_F(CompositingProcessTest, AGroupNoComponentUsesKeepsItsInstanceWithoutATask)
{
    auto process = startWithHead("Two", "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\n"
                                        "Atlas Diffuse 128 128\nSlot Head 0 0 0.25 0.25\nGroup Gear\nParameter Diffuse\n"
                                        "Atlas Diffuse 64 64\nSlot Belt 0 0 1 1\n");
    // The mesh task, one material task and the event task.
    EXPECT_EQ(mHost.mSpawned.load(), 3);
    mHost.drain();
    ASSERT_EQ(mRecorder.calls, 1);
    ASSERT_EQ(mRecorder.error, L"");
    // The unused group keeps its place in the list, so a section's material index stays equal to
    // its group's number.
    ASSERT_EQ(mRecorder.mesh->Materials.size(), 2u);
    UMaterialInstanceConstant* unused = mRecorder.mesh->Materials[1].Instance;
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(unused->Parent, nullptr);
    EXPECT_EQ(unused->GetBaseMaterial(), nullptr);
    EXPECT_TRUE(unused->GetTextureParameterValues().empty());
    for (const FSkelMeshSection& section : mRecorder.mesh->LODModels.front().Sections)
        EXPECT_EQ(section.MaterialIndex, 0u);
}

TEST_F(CompositingProcessTest, ABadGroupFailsTheRunBeforeAnyTask)
{
    // Group Body is complete; Bare lacks a Parameter line and so has no parent material. That no
    // task was spawned shows that the groups are all checked before the first one is handed out.
    auto process = startWithHead("NoParent", "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\n"
                                             "Atlas Diffuse 128 128\nSlot Head 0 0 0.25 0.25\nGroup Bare\n"
                                             "Atlas Diffuse 64 64\n");
    // One callback without a drain: this failure is reported inside start(), even though a
    // rendering thread is running.
    EXPECT_EQ(mRecorder.calls, 1);
    EXPECT_EQ(mRecorder.error, L"Parent material not found in group 'Bare' in body set 'Characters.HumanMale.NoParent'");
    EXPECT_EQ(mHost.mSpawned.load(), 0);
}

TEST_F(CompositingProcessTest, AFenceTaskRunsTwiceEvenWhenItsFenceHasPassed)
{
    StartRenderingThread();
    auto error = std::make_shared<std::wstring>();
    CountingMaterialTask* task = makeMaterialTask(
        UTexture2D::CreateFromRawColor(nullptr, FString(), 4, 4, std::vector<std::uint8_t>(64, 255)), error);
    auto* source = ConstructObject<UMaterialInstanceConstant>();
    source->SetTextureParameterValue(
        L"Diffuse", UTexture2D::CreateFromRawColor(nullptr, FString(), 4, 4, std::vector<std::uint8_t>(64, 9)));
    task->compositor().addMaterial(source, 0.0f, 0.0f, 1.0f, 1.0f, 0);
    // The order follows what a run needs: sources are added and prepared on this thread, then the
    // fence is begun, and only then may the task be spawned.
    task->compositor().prepare();
    task->beginFence();
    // Lets the fence pass before the task exists for the workers. The task still takes two runs:
    // the first hands it back to the host, which is the single enqueue counted below, and the
    // second does the work.
    FlushRenderingCommands();
    ASSERT_TRUE(CompositingTask::spawn(*task));
    mHost.drain();
    EXPECT_EQ(mRuns.load(), 2);
    EXPECT_EQ(mHost.mEnqueued.load(), 1);
    EXPECT_EQ(*error, L"");
}

TEST_F(CompositingProcessTest, APendingFencePollLetsItsWorkerRunOtherTasks)
{
    // Regression: the fence poll re-ran at once on its worker, so a task
    // queued behind it on that worker waited as long as the rendering thread.
    TestHost single(1);
    SetCompositingHost(&single);
    StartRenderingThread();
    RenderingGate gate;
    // Closed before the fence is begun, so the fence is queued behind the blocked command and
    // cannot pass while the gate is shut.
    gate.close();
    CountingMaterialTask* task = makeMaterialTask(nullptr, std::make_shared<std::wstring>());
    task->beginFence();
    // Queued first, so the poll (LIFO) runs before it.
    std::atomic<bool> releasedByTask{false};
    single.spawnTask([&] {
        releasedByTask = !gate.open;
        gate.release();
    });
    ASSERT_TRUE(CompositingTask::spawn(*task));
    single.drain();
    EXPECT_TRUE(releasedByTask.load());
    // At least one run finds the fence pending and at least one finds it passed. How many polls
    // lie between them depends on timing, so there is no exact number.
    EXPECT_GE(mRuns.load(), 2);
    // Has to happen before the local host is destroyed, or the global setting would point to a
    // dead object.
    SetCompositingHost(&mHost);
}

TEST_F(CompositingProcessTest, ACancelledRunFreedWhileItsTasksWaitIsNeverWrittenTo)
{
    // Regression: the tasks wrote their error text and cycles through
    // pointers into the run, which its owner may free once it has cancelled it.
    write("BrokenHead.bodycomponent", "Visualization Characters.HumanMale.Test 0\nMesh Characters.HumanMale.Missing Head\n");
    // Makes the mesh task fail, so that there is error text to write and not just time to book. A
    // task that wrote into the run would then write to freed memory.
    mComponents.insert(L"Characters.HumanMale.BrokenHead");
    // One thread: the tasks run only when the test waits for them.
    TestHost single(1);
    SetCompositingHost(&single);
    StartRenderingThread();
    auto process = makeProcess();
    process->start();
    EXPECT_EQ(mRecorder.calls, 0);
    // Taken while both the run and its waiting tasks hold objects. After the cancel the count must
    // fall, since the run lets go of its share, while the compositors of the waiting tasks may
    // still report theirs.
    const std::size_t reportedWhileRunning = ReportedObjects().size();
    process->cancel();
    const std::size_t reportedCancelled = ReportedObjects().size();
    EXPECT_LT(reportedCancelled, reportedWhileRunning);
    // The run is freed before any of its tasks has executed; the drain below then runs them
    // without it.
    process.reset();
    single.drain();
    EXPECT_EQ(mRecorder.calls, 0);
    // The tasks ended and their compositors were deleted on this thread.
    EXPECT_FALSE(ARVEventManager::GetInstance().IsHeard(typeid(Event_Core_SerializeHook)));
    SetCompositingHost(&mHost);
}

TEST_F(CompositingProcessTest, ARunCancelledAndFreedWhileItsTasksRunOnWorkersEndsQuietly)
{
    StartRenderingThread();
    // The material task polls its fence until the rendering thread is let go.
    RenderingGate gate;
    auto process = makeProcess();
    // Must precede start(), so that the fence begun by the run is queued behind the blocked
    // command.
    gate.close();
    process->start();
    // Gives the workers a moment to pick up the tasks, so that the cancel meets them at work. The
    // checks hold for any timing; the sleep only makes that overlap likely.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    process->cancel();
    process.reset();
    // Before the drain, which waits for the material task, which in turn waits for the rendering
    // thread. In the other order the test would sit until the gate's own time limit.
    gate.release();
    mHost.drain();
    EXPECT_EQ(mRecorder.calls, 0);
    EXPECT_FALSE(ARVEventManager::GetInstance().IsHeard(typeid(Event_Core_SerializeHook)));
}

TEST_F(CompositingProcessTest, EveryFailureOfTheBuildEndsInItsTextAndOneCall)
{
    const std::string group = "Group Body\nParameter Diffuse\nAtlas Diffuse 128 128\nSlot Head 0 0 0.25 0.25\n";
    struct Case
    {
        const char* name;
        std::string bodySet;
        std::string component; // its Mesh line (the visualization line is added)
        std::wstring expected;
    };
    // Each entry spoils one thing in an otherwise usable setup. In NoUV the mesh line names no
    // slot, so the mesh brings no material; NoMesh has a component without a mesh line. CaseTwins
    // shows that slot names are compared without regard to case: HEAD collides with Head, and the
    // message names the later one.
    const std::vector<Case> cases = {
        {"NoRef", group, "Mesh Characters.HumanMale.HeadA Head",
         L"Body set 'Characters.HumanMale.NoRef' does not define a ref skeletal mesh. Will use the first mesh encountered "
         L"in the component list"},
        {"NoAtlas", "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\nSlot Head 0 0 0.25 0.25\n",
         "Mesh Characters.HumanMale.HeadA Head",
         L"No texture atlases specified for group 'Body' in body set 'Characters.HumanMale.NoAtlas'"},
        {"NoUV", "RefMesh Characters.HumanMale.Body\n" + group, "Mesh Characters.HumanMale.HeadA",
         L"Attempted to composite an appearance with no materials using body set 'Characters.HumanMale.NoUV'"},
        {"NoMesh", "RefMesh Characters.HumanMale.Body\n" + group, "",
         L"Attempted to composite an appearance with no meshes using body set 'Characters.HumanMale.NoMesh'"},
        {"BadSlot", "RefMesh Characters.HumanMale.Body\n" + group, "Mesh Characters.HumanMale.HeadA Hat",
         L"Failed to find body slot `Hat`"},
        {"CaseTwins", "RefMesh Characters.HumanMale.Body\n" + group + "Slot HEAD 0.5 0.5 1 1\n",
         "Mesh Characters.HumanMale.HeadA Head",
         L"Body set 'Characters.HumanMale.CaseTwins' defines a duplicate body slot with name 'HEAD'"},
    };
    StartRenderingThread();
    for (const Case& entry : cases)
    {
        const std::string name = entry.name;
        write(name + ".bodyset", entry.bodySet);
        write(name + "Part.bodycomponent", "Visualization Characters.HumanMale." + name + " 0\n" + entry.component + "\n");
        mComponents = {DRX::widen("Characters.HumanMale." + name + "Part")};
        mRecorder = Recorder{};
        auto process = makeProcess(DRX::widen("Characters.HumanMale." + name));
        process->start();
        // With a rendering thread running and no drain, one call means that the failure was
        // reported from inside start().
        EXPECT_EQ(mRecorder.calls, 1) << name;
        EXPECT_EQ(mRecorder.error, entry.expected) << name;
    }
    // The host counts over the whole loop, so one check covers all cases.
    EXPECT_EQ(mHost.mSpawned.load(), 0);
    mRecorder = Recorder{};
    auto missing = makeProcess(L"Characters.HumanMale.Nowhere");
    missing->start();
    EXPECT_THAT(mRecorder.error, ::testing::StartsWith(L"Failed to load body set 'Characters.HumanMale.Nowhere'"));
}

TEST_F(CompositingProcessTest, AHigherPriorityTakesASharedSlotAndEqualPrioritiesShareIt)
{
    write("HighHead.bodycomponent", "Visualization Characters.HumanMale.Test 5\nMesh Characters.HumanMale.HeadA Head\n");
    write("LowHead.bodycomponent", "Visualization Characters.HumanMale.Test 3\nMesh Characters.HumanMale.HandsA Head\n");
    write("EqualHead.bodycomponent", "Visualization Characters.HumanMale.Test 5\nMesh Characters.HumanMale.HandsA Head\n");
    // The second mesh is a different one aimed at the same slot. Against priority 5, priority 3 is
    // dropped and one section remains; with equal priorities both meshes stay and make two
    // sections.
    for (const auto& [second, kept] : {std::pair{L"Characters.HumanMale.LowHead", std::size_t{1}},
                                       std::pair{L"Characters.HumanMale.EqualHead", std::size_t{2}}})
    {
        mComponents = {L"Characters.HumanMale.HighHead", second};
        mRecorder = Recorder{};
        auto process = makeProcess();
        process->start();
        ASSERT_EQ(mRecorder.error, L"");
        EXPECT_EQ(mRecorder.mesh->LODModels.front().Sections.size(), kept) << second;
    }
}

TEST_F(CompositingProcessTest, WithDONTUSECOMPOSITECACHEAComposedMeshIsNotStored)
{
    const FString commandLine = appCmdLine();
    appSetCmdLine(L"-DONTUSECOMPOSITECACHE");
    auto process = makeProcess();
    process->start();
    // Can be put back already here: without a rendering thread the run, including its decision
    // about the cache, ended inside start().
    appSetCmdLine(commandLine);
    EXPECT_EQ(mRecorder.error, L"");
    EXPECT_TRUE(mHost.mCache.empty());
}

// Regression: each load rewrote the shared slots' group and number and the elements' slot references while earlier runs' tasks read them on workers.
TEST_F(CompositingProcessTest, SeveralAppearancesOfOneBodySetComposeAtOnceOnTheWorkers)
{
    StartRenderingThread();
    const std::vector<CompositingProcess::ComponentSet> looks = {
        {L"Characters.HumanMale.Head", L"Characters.HumanMale.Torso", L"Characters.HumanMale.Legs",
         L"Characters.HumanMale.Hands"},
        {L"Characters.HumanMale.Head", L"Characters.HumanMale.Torso"},
        {L"Characters.HumanMale.Legs", L"Characters.HumanMale.Hands"},
        {L"Characters.HumanMale.Head", L"Characters.HumanMale.Legs", L"Characters.HumanMale.Hands"},
        {L"Characters.HumanMale.Torso"},
        {L"Characters.HumanMale.Hands", L"Characters.HumanMale.Head"},
    };
    // The recorders are held by pointer because each run keeps the address of its own. In a vector
    // of plain recorders those addresses would change as the vector grows.
    std::vector<std::unique_ptr<Recorder>> recorders;
    std::vector<std::unique_ptr<CompositingProcess>> processes;
    // Every run starts (and loads) while the runs before it compose.
    for (const CompositingProcess::ComponentSet& look : looks)
    {
        recorders.push_back(std::make_unique<Recorder>());
        processes.push_back(
            std::make_unique<CompositingProcess>(L"Characters.HumanMale.Test", recorders.back().get(), look, mTint));
        recorders.back()->process = processes.back().get();
        processes.back()->start();
    }
    // No drain happens between the starts, so the six runs overlap; this one finishes them all.
    mHost.drain();
    for (std::size_t look = 0; look < looks.size(); ++look)
    {
        SCOPED_TRACE(look);
        ASSERT_EQ(recorders[look]->calls, 1);
        EXPECT_EQ(recorders[look]->error, L"");
        ASSERT_NE(recorders[look]->mesh, nullptr);
        // Each component brings one section, so the first look must have four and the fifth just
        // one. A run that mixed in the slots of another would show a different number.
        EXPECT_EQ(recorders[look]->mesh->LODModels.front().Sections.size(), looks[look].size());
    }
    // The slots are as the body set was read.
    std::wstring error;
    const UBodySet* set = appLoadBodySet(L"Characters.HumanMale.Test", error);
    ASSERT_NE(set, nullptr);
    // The slots were read in the order Head, Hands, Torso, Legs, so they must still be numbered 0
    // to 3 in group 0.
    for (std::size_t slot = 0; slot < set->Groups[0].Slots.size(); ++slot)
    {
        EXPECT_EQ(set->Groups[0].Slots[slot].GroupIndex, 0);
        EXPECT_EQ(set->Groups[0].Slots[slot].IndexInGroup, static_cast<std::int32_t>(slot));
    }
}

namespace
{
    // The test host's workers, refusing every spawn from the given one on
    // (the scheduler stopped).
    class RefusingHost final : public ICompositingHost
    {
    public:
        RefusingHost(TestHost& aWorkers, int aAccepted) : mWorkers(aWorkers), mAccepted(aAccepted) {}
        // Finds nothing, so each round of the test has to compose and reaches the spawns.
        USkeletalMesh* findCachedMesh(const std::string&) override { return nullptr; }
        void storeCachedMesh(const std::string&, USkeletalMesh*) override {}
        bool spawnTask(std::function<void()> aWork) override
        {
            // The count drops with each call. With aAccepted = 1 the first call sees 1 and goes to
            // the workers, the second sees 0 and the third -1, and both are refused. Later spawns
            // stay refused as well.
            return mAccepted-- > 0 && mWorkers.spawnTask(std::move(aWork));
        }
        // Not counted, so an accepted task that polls its fence can still be queued again.
        bool enqueueTask(std::function<void()> aWork) override { return mWorkers.enqueueTask(std::move(aWork)); }

    private:
        TestHost& mWorkers;
        std::atomic<int> mAccepted;
    };
}

// Regression: a refused spawn left the run unfinished (the job asynchronous for ever, the synchronous wait spinning).
TEST_F(CompositingProcessTest, ARefusedSpawnEndsTheRunWithItsErrorAndWhatWasTakenEndsQuietly)
{
    StartRenderingThread();
    // Refused: the event task, the mesh task, the first material task.
    for (const int accepted : {0, 1, 2})
    {
        SCOPED_TRACE(accepted);
        RefusingHost host(mHost, accepted);
        SetCompositingHost(&host);
        mRecorder = Recorder{};
        auto process = makeProcess();
        process->start();
        // The refusal is known during start(), so the error arrives without a drain, and exactly
        // once.
        EXPECT_EQ(mRecorder.calls, 1);
        EXPECT_EQ(mRecorder.error, L"Failed to spawn the compositing tasks");
        process.reset();
        // Finishes the accepted tasks after their run has been freed, and before the host of this
        // round goes out of scope, through which they may still queue themselves.
        mHost.drain();
        // Delivers what the tasks queued, so that a late end of the run would show as a second
        // call in the next check.
        ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
        EXPECT_EQ(mRecorder.calls, 1);
        // Every compositor went, refused or run.
        EXPECT_FALSE(ARVEventManager::GetInstance().IsHeard(typeid(Event_Core_SerializeHook)));
    }
    SetCompositingHost(&mHost);
}

namespace
{
    // Keeps the work it is given until run.
    class HoldingHost final : public ICompositingHost
    {
    public:
        USkeletalMesh* findCachedMesh(const std::string&) override { return nullptr; }
        void storeCachedMesh(const std::string&, USkeletalMesh*) override {}
        // Reports success although nothing runs: to the caller this looks like a scheduler that
        // took the work and never got to it.
        bool spawnTask(std::function<void()> aWork) override
        {
            mHeld.push_back(std::move(aWork));
            return true;
        }
        bool enqueueTask(std::function<void()> aWork) override { return spawnTask(std::move(aWork)); }
        void runAll()
        {
            while (!mHeld.empty())
            {
                // Taken out and erased before it is called, because the work may add to the list
                // through enqueueTask(), which could move the elements while one of them is
                // running. The outer loop then picks up the additions as well.
                std::function<void()> work = std::move(mHeld.front());
                mHeld.erase(mHeld.begin());
                work();
            }
        }

    private:
        std::vector<std::function<void()>> mHeld;
    };

    // Connects on construction and disconnects on destruction, so the event manager keeps no
    // pointer to it after the test.
    struct Broadcasts
    {
        Broadcasts() { ARVEventManager::GetInstance().Connect(this, &Broadcasts::onPostLoad); }
        ~Broadcasts() { ARVEventManager::GetInstance().Disconnect(this, &Broadcasts::onPostLoad); }
        void onPostLoad(const Event_Level_PostLoad*, void*) { ++count; }
        int count = 0;
    };
}

// Regression: the synchronous wait spun for ever on a run whose tasks never came back, and delivered none of the hub's queued events.
TEST_F(CompositingProcessTest, TheSynchronousWaitEndsAtItsLimitAndBroadcastsMeanwhile)
{
    HoldingHost host;
    SetCompositingHost(&host);
    // With a rendering thread the run hands its tasks to the holding host, so it cannot end by
    // itself and only the time limit can stop the wait.
    StartRenderingThread();
    Broadcasts broadcasts;
    // Queued and not emitted at once, so it reaches the listener only if the wait dispatches
    // events.
    ARVEventManager::GetInstance().Emit(new Event_Level_PostLoad());
    std::wstring error;
    UBodySet* bodySet = nullptr;
    const auto started = std::chrono::steady_clock::now();
    USkeletalMesh* mesh = CompositeAndWait(L"Characters.HumanMale.Test", mComponents, mTint, error, bodySet, {}, nullptr,
                                           std::chrono::milliseconds(50));
    // Shows that the limit was waited out, and that the call did not give up early because of some
    // other failure.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
    EXPECT_EQ(mesh, nullptr);
    // Stays null together with the mesh, so a caller cannot take the body set of an unfinished run
    // for a result.
    EXPECT_EQ(bodySet, nullptr);
    EXPECT_EQ(error, L"Composition of body set 'Characters.HumanMale.Test' did not finish in 50 ms");
    EXPECT_EQ(broadcasts.count, 1) << "the hub's queued event is delivered during the wait";
    // The run is gone; its tasks end quietly when they do run.
    host.runAll();
    ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
    EXPECT_FALSE(ARVEventManager::GetInstance().IsHeard(typeid(Event_Core_SerializeHook)));
    SetCompositingHost(&mHost);
}

namespace
{
    // The body sets of the content, as the game and character creation ask for them.
    class SampleBodiesTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // The content folder is used directly and not copied, because these tests write no
            // files.
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            SetCompositingHost(&mHost);
        }
        void TearDown() override
        {
            mHost.drain();
            Fixture::TearDown();
        }

        TestHost mHost;
    };
}

TEST_F(SampleBodiesTest, EachSampleBodySetComposesWithEachOfItsChoices)
{
    for (const std::string body : {"HumanMale", "HumanFemale"})
        for (const std::string choice : {"A", "B"})
        {
            CompositingProcess::ComponentSet parts;
            for (const char* part : {"Head", "Torso", "Legs", "Hands"})
                parts.insert(DRX::widen("Characters." + body + "." + part + choice));
            // Declared before the process, so it is destroyed after it and the pointer that the
            // process holds stays valid.
            Recorder recorder;
            CompositingProcess process(DRX::widen("Characters." + body + "." + body), &recorder, parts, AppearanceTint{});
            recorder.process = &process;
            process.start();
            // No rendering thread is started here, so each of the four combinations is finished
            // when start() returns.
            ASSERT_EQ(recorder.calls, 1) << body << choice;
            EXPECT_EQ(recorder.error, L"") << body << choice;
            ASSERT_NE(recorder.mesh, nullptr) << body << choice;
            EXPECT_EQ(recorder.mesh->Materials.size(), 1u) << body << choice;
        }
}

TEST_F(CompositingProcessTest, AnAtlasTakesFromTheBudgetAllItHoldsBeforeItIsAllocated)
{
    // Regression: the budget counted level 0 only, while an atlas held its levels and the drawn copy as well (the
    // 256 MiB of four 4096 atlases were 1.24 GB when the fifth was refused).
    const auto held = [](const UTexture2DComposite& aAtlas) {
        std::size_t bytes = aAtlas.GetPixels().size();
        for (const auto& level : aAtlas.GetMips())
            bytes += level.size();
        return bytes;
    };
    UTexture2D* source = UTexture2D::CreateFromRawColor(nullptr, L"Source", 4, 4, std::vector<std::uint8_t>(64, 255));
    // A square, an oblong, the smallest possible atlas and one whose sides are no powers of two,
    // since the number and the rounding of the levels differ between them.
    for (const auto& [x, y] : {std::pair{256, 256}, std::pair{512, 128}, std::pair{1, 1}, std::pair{300, 7}})
    {
        SCOPED_TRACE(std::to_string(x) + " x " + std::to_string(y));
        // Measured as a difference, because other atlases may still have a share in the total.
        const std::size_t before = appGetCompositeTextureBytes();
        auto* atlas = ConstructObject<UTexture2DComposite>(UTexture2DComposite::StaticClass());
        ASSERT_TRUE(atlas->Init(x, y));
        const std::size_t taken = appGetCompositeTextureBytes() - before;
        EXPECT_EQ(taken, appCompositeTextureFootprint(x, y));
        // At most, not equal: the whole share is taken by Init(), while some of the memory may be
        // filled only when the atlas is painted.
        EXPECT_LE(held(*atlas), taken);
        FSourceTexture2DRegion region;
        region.Texture2D = source;
        region.SizeX = region.SizeY = 4;
        atlas->SourceRegions.push_back(region);
        atlas->UpdateCompositeTexture(20);
        EXPECT_LE(held(*atlas), taken) << "painted, with every level";
        // Painting takes nothing further from the budget, so an atlas that passed Init() cannot be
        // refused later on.
        EXPECT_EQ(appGetCompositeTextureBytes() - before, taken);
    }
    // Refused, it takes nothing: the budget is asked first.
    appSetCompositeTextureBudget(appGetCompositeTextureBytes() + appCompositeTextureFootprint(4096, 4096) - 1);
    auto* largest = ConstructObject<UTexture2DComposite>(UTexture2DComposite::StaticClass());
    const std::size_t before = appGetCompositeTextureBytes();
    EXPECT_FALSE(largest->Init(4096, 4096));
    // No bytes are held after the refusal, which shows that the budget is asked before the memory
    // is allocated.
    EXPECT_EQ(held(*largest), 0u);
    EXPECT_EQ(appGetCompositeTextureBytes(), before);
    appSetCompositeTextureBudget(0);
}
