/*
 * Runs the appearance loader, its cache key, its logging and the jobs built on it against small
 * text files written to a temporary content directory. A fixture test writes the component files
 * it needs, names them in a load, and reads back the error text, the key or the visualizations
 * that were kept. The logging tests subscribe to the event manager and count what arrives, so the
 * moment at which loaders and jobs are destroyed matters to them. The logging switch and the
 * content root are global state, which is why the teardown puts both back.
 */
#include "AppearanceTestSupport.h"

#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/GameEntitySubject.h"
#include "events/WorldEvents.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "player/appearance/AppearanceJobs.h"
#include "platform/engine/UnObjectPath.h"
#include "player/appearance/AppearanceLoader.h"
#include "player/appearance/AppearanceLog.h"
#include "player/appearance/CompositorError.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <unistd.h>

using namespace AppearanceTest;

namespace
{
    namespace fs = std::filesystem;

    // The body set that loads use unless a test says otherwise. Its dotted name maps to
    // Characters/HumanMale/Test.bodyset below the content root.
    const std::string Set = "Characters.HumanMale.Test";

    // Collects the published log texts in order of arrival while it is in scope. It registers its
    // own address with the event manager, so the destructor has to disconnect it before that
    // address goes stale.
    struct LogCatcher
    {
        LogCatcher() { ARVEventManager::GetInstance().Connect(this, &LogCatcher::onLog); }
        ~LogCatcher() { ARVEventManager::GetInstance().Disconnect(this, &LogCatcher::onLog); }
        void onLog(const ARVAppearanceLog::LogEvent* aEvent, void*) { texts.push_back(aEvent->mText); }
        std::vector<std::wstring> texts;
    };

    class AppearanceLoaderTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            // The base setup points the content root at the sample content, so it has to run
            // first. Called after the root is set below, it would send the tests back to the
            // sample files.
            Fixture::SetUp();
            // The process id and the test name make the directory unique, so test processes
            // running side by side do not write into each other's files.
            mRoot = fs::path(::testing::TempDir()) /
                    ("loader-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::create_directories(mRoot / "Characters" / "HumanMale");
            // Overwriting lets the copy succeed when a directory of the same name was left by an
            // earlier run.
            for (const char* part : {"Body", "HeadA", "HandsA"})
                fs::copy_file(fs::path(ARV_CONTENT_DIR) / "Characters" / "HumanMale" / (std::string(part) + ".glb"),
                              mRoot / "Characters" / "HumanMale" / (std::string(part) + ".glb"),
                              fs::copy_options::overwrite_existing);
            FObjectPath::SetContentRoot(mRoot);
            // Slot numbers are fractions of the 128 by 128 atlas, corner to corner: Head spans
            // (0,0) to (64,64) and Hands (64,0) to (128,64), so the two do not overlap.
            write("Test.bodyset", "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\n"
                                  "Atlas Diffuse 128 128\nSlot Head 0 0 0.5 0.5\nSlot Hands 0.5 0 1 0.5\n");
            // A second set for components that must not apply to the first one.
            write("Other.bodyset", "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\n"
                                   "Atlas Diffuse 128 128\nSlot Head 0 0 0.5 0.5\n");
        }

        void TearDown() override
        {
            // Done here and not at the end of a test, because a failed ASSERT leaves the test body
            // early and the switch would stay on for the next test.
            GAppearanceLogging = false;
            Fixture::TearDown();
            // With an error code, remove_all reports a failed deletion there instead of throwing
            // out of the teardown.
            std::error_code ignored;
            fs::remove_all(mRoot, ignored);
        }

        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // a load on the next line reads the full text. An existing file of that name is replaced.
        void write(const std::string& aName, const std::string& aText)
        {
            std::ofstream(mRoot / "Characters" / "HumanMale" / aName) << aText;
        }

        // The component file aName.bodycomponent.
        void component(const std::string& aName, const std::string& aBody)
        {
            write(aName + ".bodycomponent", aBody);
        }

        // The text of one visualization that puts the head mesh into the Head slot. It ends with a
        // newline so that tests can append further blocks, as in "Weapon 3\n" + Head(0).
        static std::string Head(int aPriority, const std::string& aSet = Set)
        {
            return "Visualization " + aSet + " " + std::to_string(aPriority) + "\nMesh Characters.HumanMale.HeadA Head\n";
        }

        // Loads aComponents on the test body set; the failure text, or "".
        std::wstring load(const std::set<std::wstring>& aComponents, AppearanceLoader*& aLoader,
                          const AppearanceTint& aTint = {})
        {
            mComponents = aComponents;
            mTint = aTint;
            mLoader = std::make_unique<AppearanceLoader>(mComponents, mTint, mSetName);
            // Set before load() runs, so the caller gets the loader even when the load fails. The
            // pointer is good until the next call, which replaces mLoader.
            aLoader = mLoader.get();
            try
            {
                mLoader->load();
            }
            catch (const compositor_error& error)
            {
                // Only a compositor_error becomes text; an exception of another type goes on to
                // the test framework and fails the test.
                return error.message();
            }
            return L"";
        }

        // Uses EXPECT because the ASSERT macros return without a value, which does not compile in
        // a function that returns a string. The loader is still set after a failed load, so the
        // last line has an object to ask.
        std::string keyOf(const std::set<std::wstring>& aComponents, const AppearanceTint& aTint = {})
        {
            AppearanceLoader* loader = nullptr;
            EXPECT_EQ(load(aComponents, loader, aTint), L"");
            return loader->cacheKey();
        }

        fs::path mRoot;
        std::wstring mSetName = DRX::widen(Set);
        std::set<std::wstring> mComponents;
        AppearanceTint mTint;
        // Declared last so that it is destroyed first, before the name, the component set and the
        // tint it was built from.
        std::unique_ptr<AppearanceLoader> mLoader;
    };
}

TEST_F(AppearanceLoaderTest, ASecondWeaponFailsTheLoadWhetherAnotherComponentOrASecondVisualization)
{
    component("SwordA", "Weapon 3\n" + Head(0));
    component("SwordB", "Weapon 4\nVisualization " + Set + " 0\nMesh Characters.HumanMale.HandsA Hands\n");
    // One component with a single Weapon line but two visualizations for the same body set; the
    // second match counts as another weapon, and the message names the component itself.
    component("TwinSword", "Weapon 2\n" + Head(0) + "Visualization " + Set +
                               " 0\nMesh Characters.HumanMale.HandsA Hands\n");
    AppearanceLoader* loader = nullptr;
    // The names sit in a std::set and so are visited sorted: SwordA is taken first and SwordB is
    // the one refused.
    EXPECT_EQ(load({L"Characters.HumanMale.SwordA", L"Characters.HumanMale.SwordB"}, loader),
              L"Appearance already has a weapon component. Attempting to add another 'Characters.HumanMale.SwordB' for "
              L"body set 'Characters.HumanMale.Test'");
    EXPECT_EQ(load({L"Characters.HumanMale.TwinSword"}, loader),
              L"Appearance already has a weapon component. Attempting to add another 'Characters.HumanMale.TwinSword' "
              L"for body set 'Characters.HumanMale.Test'");
    ASSERT_EQ(load({L"Characters.HumanMale.SwordA"}, loader), L"");
    EXPECT_EQ(loader->weaponType(), 3);
}

TEST_F(AppearanceLoaderTest, TheKeyIgnoresRequestOrderAndComponentsThatDoNotApplyButNotTheTint)
{
    component("Head", Head(0));
    component("Hands", "Visualization " + Set + " 0\nMesh Characters.HumanMale.HandsA Hands\n");
    // Its one visualization names the other body set, so nothing in it matches the set being
    // loaded.
    component("Elsewhere", Head(0, "Characters.HumanMale.Other"));
    const std::string both = keyOf({L"Characters.HumanMale.Head", L"Characters.HumanMale.Hands"});
    // 32 lower-case hex digits, which is 128 bits.
    EXPECT_THAT(both, ::testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(keyOf({L"Characters.HumanMale.Hands", L"Characters.HumanMale.Head"}), both);
    EXPECT_EQ(keyOf({L"Characters.HumanMale.Head", L"Characters.HumanMale.Hands", L"Characters.HumanMale.Elsewhere"}),
              both);
    AppearanceLoader* loader = nullptr;
    // Shows why the key did not change: the component that does not apply is absent from the
    // loaded ones, leaving Head alone.
    ASSERT_EQ(load({L"Characters.HumanMale.Head", L"Characters.HumanMale.Elsewhere"}, loader), L"");
    EXPECT_EQ(loader->loadedComponents().size(), 1u);
    AppearanceTint red;
    red.Primary = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_NE(keyOf({L"Characters.HumanMale.Head", L"Characters.HumanMale.Hands"}, red), both);
}

// Regression: the key took the low byte of each character, so names differing past ASCII shared a key.
TEST(AppearanceCacheKey, IsMadeOfTheNamesAsUTF8)
{
    const AppearanceTint none{};
    const std::string plain = AppearanceLoader::cacheKeyOf(L"Set", {L"Part\u0101"}, none);
    EXPECT_NE(AppearanceLoader::cacheKeyOf(L"Set", {L"Part\u0201"}, none), plain) << "low bytes both 0x01";
    // The same check for the set name: U+0141 and U+0241 share the low byte 0x41.
    EXPECT_NE(AppearanceLoader::cacheKeyOf(L"Set\u0141", {L"Part\u0101"}, none),
              AppearanceLoader::cacheKeyOf(L"Set\u0241", {L"Part\u0101"}, none));
    // Neither the order of the parts nor a repeated one changes the key: B, A, B names the same
    // parts as A, B.
    EXPECT_EQ(AppearanceLoader::cacheKeyOf(L"Set", {L"B", L"A", L"B"}, none),
              AppearanceLoader::cacheKeyOf(L"Set", {L"A", L"B"}, none));
}

TEST_F(AppearanceLoaderTest, FiveTakesTheSharedSlotFromThreeAndANegativePriorityUsingASlotIsDropped)
{
    component("High", Head(5));
    component("Low", Head(3));
    component("Equal", Head(5));
    component("Negative", "Visualization " + Set + " -1\nMesh Characters.HumanMale.HandsA Hands\n");
    struct Case
    {
        std::set<std::wstring> components;
        std::size_t kept;
    };
    // Low and High want the same slot, so 5 beats 3 and one stays. High and Equal tie at 5 and
    // both stay. Negative has the Hands slot to itself and is still dropped for its priority of
    // -1.
    for (const Case& entry : {Case{{L"Characters.HumanMale.Low", L"Characters.HumanMale.High"}, 1},
                              Case{{L"Characters.HumanMale.High", L"Characters.HumanMale.Equal"}, 2},
                              Case{{L"Characters.HumanMale.Negative"}, 0}})
    {
        AppearanceLoader* loader = nullptr;
        ASSERT_EQ(load(entry.components, loader), L"");
        ASSERT_EQ(loader->keptVisualizations().size(), entry.kept);
        // For the case that keeps nothing this loop does not run, and the count above is the whole
        // check.
        for (const FBodyVisualization* visualization : loader->keptVisualizations())
            EXPECT_EQ(visualization->Priority, 5);
    }
}

TEST_F(AppearanceLoaderTest, WithLoggingOnTheEntityLogTellsWhatWasDroppedAndKeptAndClosesWithTheElapsedTime)
{
    component("High", Head(5));
    component("Low", Head(3));
    component("Elsewhere", Head(0, "Characters.HumanMale.Other"));
    GAppearanceLogging = true;
    // Declared outside the block so that it is still connected when the loader is destroyed inside
    // it.
    LogCatcher catcher;
    {
        AppearanceLoader* loader = nullptr;
        mComponents = {L"Characters.HumanMale.High", L"Characters.HumanMale.Low", L"Characters.HumanMale.Elsewhere"};
        mLoader = std::make_unique<AppearanceLoader>(mComponents, mTint, mSetName);
        // The log is passed as a temporary, so the test keeps no hold on it and the loader's end
        // can also be the log's end.
        mLoader->setLog(EntityAppearanceLog::create(77));
        loader = mLoader.get();
        loader->load();
        EXPECT_TRUE(catcher.texts.empty());
        // The text is published when the loader lets go of its log: nothing had arrived after
        // load(), and exactly one text is there after this line.
        mLoader.reset();
    }
    ASSERT_EQ(catcher.texts.size(), 1u);
    const std::wstring& text = catcher.texts.front();
    // The rule is two slashes and 76 dashes, and the same rule closes the text, there without a
    // newline.
    EXPECT_THAT(text, ::testing::StartsWith(L"//" + std::wstring(76, L'-') + L"\n"));
    EXPECT_TRUE(std::regex_search(DRX::narrow(text), std::regex("^//-+\n[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}\n")));
    // Each fragment is searched for separately, with its indentation and line end as part of the
    // match.
    for (const wchar_t* line :
         {L"  Beginning appearnace log for entity: 77  -  [Entity not in client AOI]\n",
          L"  Component 'Characters.HumanMale.Elsewhere' has no matching visualizations and is being discarded\n",
          L"  Priority filtering visualizations\n", L"    Dropping visualization 'Characters.HumanMale.Low':0\n",
          L"  Visualizations to build\n    'Characters.HumanMale.High':0\n", L"  End of entity appearance log\n"})
        EXPECT_THAT(text, ::testing::HasSubstr(line));
    EXPECT_THAT(text, ::testing::HasSubstr(L"' for appearance\n"));
    // The elapsed time differs from run to run, so just the unit and the closing rule after it are
    // compared.
    EXPECT_THAT(text, ::testing::EndsWith(L" ms\n//" + std::wstring(76, L'-')));
}

TEST_F(AppearanceLoaderTest, WithLoggingOffNothingIsWrittenOrPublished)
{
    component("Head", Head(0));
    LogCatcher catcher;
    {
        // The test keeps its own reference here to read the text after the load. The log lives in
        // the inner block, so by the check on the catcher both holders have released it.
        auto log = EntityAppearanceLog::create(5);
        mComponents = {L"Characters.HumanMale.Head"};
        mLoader = std::make_unique<AppearanceLoader>(mComponents, mTint, mSetName);
        mLoader->setLog(log);
        mLoader->load();
        EXPECT_TRUE(log->text().str().empty());
        // The free function that logs a single line has to respect the switch too.
        logAppearanceLine(L"request");
        mLoader.reset();
    }
    EXPECT_TRUE(catcher.texts.empty());
}

TEST(AppearanceLogDevice, IsMadeOnceWithTheTimeZoneHeaderAndWritesEachPublishedText)
{
    ARVAppearanceLog& device = ARVAppearanceLog::GetInstance();
    EXPECT_EQ(&ARVAppearanceLog::GetInstance(), &device);
    EXPECT_THAT(device.path(), ::testing::EndsWith("/Logs/Appearance.log"));
    PublishAppearanceLog(L"Appearance for entity 9 service: 1 game: 0 material: 0 mesh: 0");
    // The file is read while the device is still open, so a published line must have reached the
    // file by the time the publishing call returns.
    std::ifstream file(device.path());
    std::string first;
    std::getline(file, first);
    EXPECT_THAT(first, ::testing::StartsWith("Log: Local time zone: "));
    const std::string rest((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A substring match, because other tests in the same process may have published lines to this
    // file before.
    EXPECT_THAT(rest, ::testing::HasSubstr("Log: Appearance for entity 9 service: 1 game: 0 material: 0 mesh: 0\n"));
}

namespace
{
    using AppearanceJobTest = AppearanceLoaderTest;

    // Records the entity ids of completed jobs in the order the events arrive. The id comes from
    // the subject, as the event itself is not looked at.
    struct CompletionCounter
    {
        CompletionCounter() { ARVEventManager::GetInstance().Connect(this, &CompletionCounter::onCompleted); }
        ~CompletionCounter() { ARVEventManager::GetInstance().Disconnect(this, &CompletionCounter::onCompleted); }
        void onCompleted(const Event_AppearanceJob_Completed*, GameEntitySubject aSubject) { ids.push_back(aSubject.entityId()); }
        std::vector<std::int32_t> ids;
    };
}

TEST_F(AppearanceJobTest, AJobWhoseEntityIsNotEnteredCompletesInsideRunWithoutAnError)
{
    GameAppearanceBackend backend;
    CompletionCounter completions;
    // This test writes no Head component and there is no Nowhere.Mesh, so a run that went on to
    // load its assets would find nothing to load.
    const std::vector<AppearanceBackend::JobRef> jobs = {
        backend.createCompositedJob({}, 11, mSetName, {L"Characters.HumanMale.Head"}),
        backend.createStaticMeshJob(L"Nowhere.Mesh", 12, L"", {}), backend.createMissingAssetJob(13)};
    for (const auto& job : jobs)
    {
        job->run();
        EXPECT_FALSE(job->hasFailed());
        // The state is read right after run() with no event dispatch in between, so completion
        // must happen inside the call.
        EXPECT_EQ(static_cast<PawnAppearanceJob*>(job.get())->state(), PawnAppearanceJob::RUNSTATE_Completed);
    }
    EXPECT_EQ(completions.ids, (std::vector<std::int32_t>{11, 12, 13}));
}

TEST_F(AppearanceJobTest, TheTimingLineIsPublishedWithLoggingOffAndNothingElseIs)
{
    GameAppearanceBackend backend;
    LogCatcher catcher;
    {
        // The job lives in the inner block so that anything published by its destruction would
        // also be counted.
        const AppearanceBackend::JobRef job = backend.createCompositedJob({}, 21, mSetName, {L"Characters.HumanMale.Head"});
        job->run();
        backend.logJobCompleted(21, job.get(), 7);
        // A null job is allowed: the service time passed in is still printed and the other three
        // times read 0.
        backend.logJobCompleted(22, nullptr, 3);
    }
    // Two calls to logJobCompleted and two texts, so run() and the job's destruction published
    // nothing.
    ASSERT_EQ(catcher.texts.size(), 2u);
    // The game time is measured, so any number passes, while the service time must be the 7 passed
    // in.
    EXPECT_TRUE(std::regex_match(DRX::narrow(catcher.texts[0]),
                                 std::regex("Appearance for entity 21 service: 7 game: [0-9]+ material: 0 mesh: 0")));
    EXPECT_EQ(catcher.texts[1], L"Appearance for entity 22 service: 3 game: 0 material: 0 mesh: 0");
    EXPECT_EQ(appUnknownAssetName(), L"Gameplay.DebugUnknownAsset");
}

namespace
{
    // A static-mesh job whose run a test fails as a compositing error would.
    struct FailingJob final : StaticMeshAppearanceJob
    {
        using StaticMeshAppearanceJob::StaticMeshAppearanceJob;
        void failWith(const std::wstring& aText) { fail(aText); }
    };
}

TEST_F(AppearanceJobTest, AFailedJobSaysWhyInTheEngineLogAndItsPlaceholderIsInTheContent)
{
    // Regression: failures reached only the appearance log, written only with its option on, and the placeholder
    // asset was not in the content, so the pawn became a white box without a word.
    ASSERT_FALSE(GAppearanceLogging);
    // Kept under the test's own directory so that the teardown deletes it.
    const std::filesystem::path log = mRoot / "Launch.log";
    appOpenLog(log.string());
    // Held by a counted reference, as every job is: completing it drops one.
    const DRX::RefCountedObj<FailingJob> job(new FailingJob(L"Meshes.Environment.Crate", 31, L"", {}));
    // The text starts with two spaces, the indentation of the appearance log. The engine log line
    // expected below has a single space after the colon, so they must be stripped.
    job->failWith(L"  Characters.HumanMale.Test: line 4: a slot's fractions lie from 0 to 1");
    // Closed before reading so that buffered text is in the file.
    appCloseLog();
    std::ifstream file(log);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Appearance of entity 31 failed: Characters.HumanMale.Test: line 4: a slot's fractions lie "
                        "from 0 to 1; the placeholder Gameplay.DebugUnknownAsset stands in"),
              std::string::npos)
        << text;
    EXPECT_TRUE(job->hasFailed());
    // The temporary content holds the HumanMale files alone, so the root moves to the sample
    // content to look up the placeholder asset. The base teardown clears it again.
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    EXPECT_FALSE(appLoadStaticMesh(appUnknownAssetName())->bPlaceholder) << "the placeholder is a mesh of its own";
}

TEST_F(AppearanceJobTest, TheSynchronousCompositorDressesTheComponentOrThrowsTheRunsError)
{
    component("Head", Head(0));
    auto* mesh = ConstructObject<USkeletalMeshComponent>();
    SynchronousCompositor dressed(*mesh, mSetName, {L"Characters.HumanMale.Head"}, {});
    // No event queue is dispatched here: the mesh must be on the component when the call returns.
    dressed.composite();
    ASSERT_NE(mesh->SkeletalMesh, nullptr);
    EXPECT_FALSE(mesh->SkeletalMesh->RenderData->Vertices.empty());

    auto* preview = ConstructObject<USkeletalMeshComponent>();
    ImmediateAppearanceJob editorPreview(*preview, mSetName, {L"Characters.HumanMale.Head"}, {1, 0, 0, 1}, {0, 1, 0, 1},
                                         {0, 0, 1, 1});
    editorPreview.run();
    ASSERT_NE(preview->SkeletalMesh, nullptr);
    // The three tint colours must not affect geometry, so the tinted preview has as many vertices
    // as the untinted mesh.
    EXPECT_EQ(preview->SkeletalMesh->RenderData->Vertices.size(), mesh->SkeletalMesh->RenderData->Vertices.size());

    // Construction with an unknown body set must succeed, since it stands outside the try block;
    // the error is expected from composite().
    SynchronousCompositor broken(*mesh, L"Characters.HumanMale.Nowhere", {L"Characters.HumanMale.Head"}, {});
    try
    {
        broken.composite();
        ADD_FAILURE() << "no error";
    }
    catch (const compositor_error& error)
    {
        EXPECT_THAT(error.message(), ::testing::StartsWith(L"Failed to load body set 'Characters.HumanMale.Nowhere'"));
    }
}
