/*
 * Exercises the big world export end to end: a sample world of 2 x 2 chunks is exported into a
 * scratch server resource folder and the files are compared with checked copies kept in the source
 * tree. The fixture builds the scratch content, points the BWResDirectory setting at its own
 * folder and records message boxes. The cases then reach the export by four routes: BWExporter
 * directly, the commandlet, the toolbar command and the batch switch. The later cases put
 * obstacles in its way, such as a blocked file, a kill, a read-only file, stale chunks or a
 * cancel, and check what is left on disk.
 */
#include "editor/export/BWExporter.h"

#include "editor/export/BWExportCommandlet.h"
#include "editor/export/ExportEditor.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/server/BinSection.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorStartup.h"
#include "platform/server/DataSection.h"
#include "tests/editor/chunks/ChunkTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <locale>

using namespace ChunkTest;

namespace
{
    // A numeric punctuation of the kind a German desktop would install.
    struct CommaDecimal : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };

    // A name is the chunk's x and then its z, each as four hex digits of a 16-bit two's complement
    // number, so -1 is ffff: "0000ffffo" is x 0, z -1. The four names cover -1 to 0 on both axes.
    const char* const SampleChunks[] = {"00000000o", "0000ffffo", "ffff0000o", "ffffffffo"};

    // The checked copies sit in the source tree, not in the scratch folder, so they outlive a run
    // and can be renewed in place.
    std::filesystem::path goldenFolder()
    {
        return std::filesystem::path(ARV_TEST_SOURCE_DIR) / "golden" / "ChunkedSample";
    }

    // Binary mode keeps line ends as they are, which the byte comparisons need. A file that cannot
    // be opened reads as an empty string.
    std::string readBytes(const std::filesystem::path& aFile)
    {
        std::ifstream stream(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

    // Two sections are equal when their names, values and children are, in order.
    void expectSameTree(const DataSection& aGot, const DataSection& aWanted, const std::string& aWhere)
    {
        // Each level of the recursion adds its path to the trace, so a failure deep in the tree
        // names the section, such as chunk/section[2].
        SCOPED_TRACE(aWhere);
        ASSERT_EQ(aGot.sectionName(), aWanted.sectionName());
        EXPECT_EQ(aGot.asString(), aWanted.asString());
        // The counts must agree before the loop, because it opens the same index on both sides and
        // dereferences the result. A fatal failure leaves only this call; the caller goes on with
        // the next sibling.
        ASSERT_EQ(aGot.countChildren(), aWanted.countChildren());
        for (std::int32_t i = 0; i < aGot.countChildren(); ++i)
            expectSameTree(*aGot.openChild(i), *aWanted.openChild(i),
                           aWhere + "/" + aWanted.openChild(i)->sectionName() + "[" + std::to_string(i) + "]");
    }

    // One list for the whole process, shared by the recorder and the cases. It outlives a case, so
    // SetUp empties it.
    std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    void RecordMessage(const std::string& aText)
    {
        Messages().push_back(aText);
    }

    // The chunked sample world and the visual rules in the scratch content
    // folder, and a server resource folder of the case's own that holds a
    // copy of entities/.
    using ChunkedSampleExportTest_Base = ChunkFixture;
    // Gives each case a complete export setup: content to read, a resource folder to write to, and
    // the commandlet and toolbar command registered.
    class ChunkedSampleExportTest : public ChunkFixture
    {
    protected:
        // The base comes first: the scratch folder, editor, configuration and registry used below
        // belong to it.
        void SetUp() override
        {
            ChunkFixture::SetUp();
            const std::filesystem::path content(ARV_CONTENT_DIR);
            std::filesystem::copy(content / "Maps" / "ChunkedSample", mScratch / "Maps" / "ChunkedSample",
                                  std::filesystem::copy_options::recursive);
            std::filesystem::copy_file(content / "visual_rules.xml", mScratch / "visual_rules.xml");
            // Has to follow the copying of the maps. The case that writes its own 10 x 10 world
            // calls it again for the same reason.
            mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
            mRes = mUserDir / "Res";
            std::filesystem::create_directories(mRes);
            // These definitions are one of the three entries the first case expects in the
            // resource folder; the export itself makes spaces and models.
            std::filesystem::copy(content / "Res" / "entities", mRes / "entities",
                                  std::filesystem::copy_options::recursive);
            // The export takes its target from this setting and refuses to run without it.
            mConfig.SetString(L"Editor.EditorEngine", L"BWResDirectory", appFromUTF8(mRes.string()), GEngineIni);
            RegisterExportEditor(mRegistry);
            Messages().clear();
            // The observer is global, so it is set for the length of a case and taken off again in
            // TearDown.
            GMessageBoxObserver = &RecordMessage;
        }
        void TearDown() override
        {
            GMessageBoxObserver = nullptr;
            ChunkedSampleExportTest_Base::TearDown();
        }
        std::filesystem::path space() const { return mRes / "spaces" / "ChunkedSample"; }
        std::filesystem::path file(const char* aChunk, const char* aExtension) const
        {
            return space() / (std::string(aChunk) + aExtension);
        }
        // Goes through the registry, as a command line run would. A commandlet that is not
        // registered gives -1, which matches neither the 0 nor the 1 the cases expect.
        int runCommandlet(const FString& aParams)
        {
            const FEditorRegistry::FCommandletMain* main = mRegistry.FindCommandletMain(L"Editor.BWExportCommandlet");
            return main != nullptr ? (*main)(aParams) : -1;
        }
        // Every chunk file of the sample equals its checked copy.
        void expectGoldenSpace()
        {
            // Uses non-fatal checks, so one run reports every file that differs among the eight,
            // not just the first.
            for (const char* chunk : SampleChunks)
                for (const char* extension : {".chunk", ".cdata"})
                    EXPECT_EQ(readBytes(file(chunk, extension)),
                              readBytes(goldenFolder() / (std::string(chunk) + extension)))
                        << chunk << extension;
        }

        std::filesystem::path mRes;
    };
}

TEST_F(ChunkedSampleExportTest, TheSampleWorldGivesTheCheckedChunkFilesAndData)
{
    BWExporter exporter(*mEditor);
    ASSERT_TRUE(exporter.valid());
    // Exporting the map also sets the chunk range read below: the sample reaches one chunk to
    // either side of the origin, which gives -1 to 0 on each axis.
    ASSERT_TRUE(exporter.exportMap(L"Maps/ChunkedSample/ChunkedSample"));
    EXPECT_EQ(exporter.minChunkX, -1);
    EXPECT_EQ(exporter.maxChunkX, 0);
    EXPECT_EQ(exporter.minChunkZ, -1);
    EXPECT_EQ(exporter.maxChunkZ, 0);
    // With this variable set the run renews the checked copies from the files just exported, and
    // the comparisons below then read those same files. Without it the copies are only read.
    if (std::getenv("ARV_WRITE_EXPORT_GOLDEN") != nullptr)
    {
        std::filesystem::create_directories(goldenFolder());
        for (const char* chunk : SampleChunks)
            for (const char* extension : {".chunk", ".cdata"})
                std::filesystem::copy_file(space() / (std::string(chunk) + extension),
                                           goldenFolder() / (std::string(chunk) + extension),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    // The files are compared as parsed trees and as blocks rather than as raw bytes, so a
    // difference is reported by section or block name.
    for (const char* chunk : SampleChunks)
    {
        SCOPED_TRACE(chunk);
        std::string error;
        const DataSectionPtr got =
            DataSection::parseXml(readBytes(space() / (std::string(chunk) + ".chunk")), "got", error);
        const DataSectionPtr wanted =
            DataSection::parseXml(readBytes(goldenFolder() / (std::string(chunk) + ".chunk")), "golden", error);
        ASSERT_TRUE(got && wanted) << error;
        expectSameTree(*got, *wanted, chunk);

        const std::optional<BinSection> data =
            BinSection::load((space() / (std::string(chunk) + ".cdata")).string(), error);
        const std::optional<BinSection> golden =
            BinSection::load((goldenFolder() / (std::string(chunk) + ".cdata")).string(), error);
        // Both files must have loaded before their blocks are looked up, since the optionals are
        // dereferenced from here on.
        ASSERT_TRUE(data && golden) << error;
        ASSERT_NE(data->block("navmesh"), nullptr);
        ASSERT_NE(data->block("terrain"), nullptr);
        EXPECT_EQ(data->block("navmesh")->size(), 76u);
        EXPECT_EQ(data->block("terrain")->size(), 127467u);
        EXPECT_EQ(*data->block("navmesh"), *golden->block("navmesh"));
        EXPECT_EQ(*data->block("terrain"), *golden->block("terrain"));
    }
    // Nothing but the space, the floors' pieces and the copied definitions
    // was written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mRes), {}), 3);
    for (const char* chunk : SampleChunks)
    {
        // The first eight characters drop the closing letter: "ffffffffo" gives the level
        // chunkedsample-ffffffff and, for its piece 0, the file
        // model_chunkedsample-ffffffff-0.visual.
        const std::string level = "chunkedsample-" + std::string(chunk, 8);
        for (const char* extension : {".visual", ".primitives", ".primitives.xml", ".model"})
            EXPECT_TRUE(std::filesystem::exists(mRes / "models" / level / ("model_" + level + "-0" + extension)))
                << level << extension;
    }
}

TEST_F(ChunkedSampleExportTest, CommandletTokensNameMapsMeshesOrNothingAndTheExitValueShowsFailures)
{
    // The fixture copies only the maps; the mesh rows below need the Environment folder as well.
    std::filesystem::create_directories(mScratch / "Meshes");
    std::filesystem::copy(std::filesystem::path(ARV_CONTENT_DIR) / "Meshes" / "Environment",
                          mScratch / "Meshes" / "Environment", std::filesystem::copy_options::recursive);
    // Each row is a command line, the exit value it must give and whether the sample's chunk files
    // must exist afterwards. Tokens with an equals sign name nothing to export even when they hold
    // dots, so the BASEDIR row fails like an empty line. A bare ChunkedSample succeeds without
    // writing the space, while the same name with .umap, in either case, exports it.
    const struct
    {
        const wchar_t* mParams;
        int mExit;
        bool mWritten;
    } cases[] = {
        {L"", 1, false},
        {L"   ", 1, false},
        {L"BASEDIR=/a/content.d USERDIR=/b.c", 1, false},
        {L"ChunkedSample", 0, false},
        {L"Maps/ChunkedSample/ChunkedSample.umap", 0, true},
        {L"ChunkedSample.UMAP", 0, true},
        {L"Maps/Missing.umap", 1, false},
        {L"Meshes.Environment.Missing", 1, false},
        {L"meshes.environment.rock_a", 0, false},
        // Tree has no collision hulls: the folder fails, its other meshes
        // and the map are written.
        {L"Meshes.Environment.upk ChunkedSample.umap", 1, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(appToUTF8(testCase.mParams));
        // Clearing the spaces before each row makes the existence check speak for that row alone.
        // The models folder is kept, so the mesh files checked after the loop may come from any
        // row.
        std::filesystem::remove_all(mRes / "spaces");
        EXPECT_EQ(runCommandlet(testCase.mParams), testCase.mExit);
        EXPECT_EQ(std::filesystem::exists(file("ffffffffo", ".chunk")), testCase.mWritten);
    }
    // The last row leaves its space behind. It exited with 1 because of a mesh, and this shows
    // that the failure cost the map nothing.
    expectGoldenSpace();
    for (const char* mesh : {"rock_a", "crate"})
        for (const char* extension : {".visual", ".primitives", ".primitives.xml", ".model"})
            EXPECT_TRUE(std::filesystem::exists(mRes / "models/meshes/environment" / (std::string(mesh) + extension)))
                << mesh << extension;
    // The mesh that made the folder fail must not leave a visual behind.
    EXPECT_FALSE(std::filesystem::exists(mRes / "models/meshes/environment/tree.visual"));
}

TEST_F(ChunkedSampleExportTest, WithoutTheResourceFolderSettingTheExportRefusesAndWritesNothing)
{
    // An empty configuration takes the place of the fixture's. It is a local object, so the global
    // pointer has to be set back before the case ends.
    FConfigCacheIni empty;
    GConfig = &empty;
    EXPECT_EQ(runCommandlet(L"ChunkedSample.umap"), 1);
    GConfig = &mConfig;
    EXPECT_FALSE(std::filesystem::exists(mRes / "spaces"));
    ASSERT_FALSE(Messages().empty());
    // The message has to name the missing setting, so that the user knows what to fill in.
    EXPECT_NE(Messages().back().find("BWResDirectory"), std::string::npos);
}

TEST_F(ChunkedSampleExportTest, TheToolbarCommandExportsTheEditedWorld)
{
    std::string error;
    // The command exports the world that is open in the editor, so the map is loaded first.
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    EditorTest::FScriptedUI ui;
    FEditorCommandContext context{IDM_SAVE_BIG_WORLD_CHUNKS, *mEditor, ui, {}};
    ASSERT_TRUE(mRegistry.Commands.Execute(context));
    expectGoldenSpace();
    // All four levels were loaded before the export and must still be. The case with 100 unloaded
    // levels checks the opposite: those end unloaded.
    EXPECT_EQ(GWorld->StreamingLevels.size(), 4u);
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        EXPECT_NE(streaming->LoadedLevel, nullptr) << "levels the editor had loaded stay loaded";
    // The command used to end without a word: now each chunk shows in the
    // progress and the end names what was written.
    EXPECT_EQ(ui.Progress.size(), 6u);
    // The six entries are one begin, one for each of the four chunks and one end.
    EXPECT_EQ(ui.Progress.front(), L"begin Big world navgen export");
    EXPECT_EQ(ui.Progress[1], L"Exporting Maps/ChunkedSample/ChunkedSample-ffffffff");
    ASSERT_EQ(ui.Messages.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix. The same form is used throughout for messages.
    EXPECT_EQ(ui.Messages[0].rfind(L"Big world navgen export: done. ", 0), 0u) << appToUTF8(ui.Messages[0]);
    EXPECT_NE(ui.Messages[0].find(appFromUTF8((space() / "ffffffffo.chunk").string()) + L" ("), FString::npos);

    // Cancel while the second chunk is reached: the export says it is not whole.
    ui = EditorTest::FScriptedUI();
    // The dialog was replaced by a new one above, so its lists hold only the entries of the second
    // run.
    ui.CancelAfter = 2;
    FEditorCommandContext cancelled{IDM_SAVE_BIG_WORLD_CHUNKS, *mEditor, ui, {}};
    // Execute gives true for the cancelled run too: it tells that the command ran, and the outcome
    // is found only in the message.
    ASSERT_TRUE(mRegistry.Commands.Execute(cancelled));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].rfind(L"Big world navgen export: not exported whole. ", 0), 0u);
    EXPECT_NE(ui.Messages[0].find(L"Failed: cancelled before "), FString::npos);
    // A cancelled run must still close its progress display.
    EXPECT_EQ(ui.Progress.back(), L"end");
}

TEST_F(ChunkedSampleExportTest, TheWorldBrowsersExportRunWritesTheRangeAndEnds)
{
    appSetCmdLine(L"EDITOR -BWEXPORT");
    // The four numbers are the first and last map x, then the first and last map y: x stays at 0
    // and y runs from -1 to 0. The server swaps the axes, so this asks for chunks (-1, 0) and (0,
    // 0).
    WriteRequest("ChunkedSample|ChunkedSample|ChunkedSample|0|0|-1|0");
    ASSERT_NE(RunBatchSwitch(mRegistry, *mEditor, appCmdLine()), nullptr);
    // The flag is global, so it is put back to false and cannot carry over into the cases that
    // follow.
    GIsRequestingExit = false;
    // The request is used up by the run; one left behind could start the same export again.
    EXPECT_FALSE(RequestExists());
    // Chunk map (0, y) lies along engine X at 0: server chunks z = 0.
    for (const char* chunk : {"00000000o", "ffff0000o"})
        EXPECT_EQ(readBytes(file(chunk, ".cdata")), readBytes(goldenFolder() / (std::string(chunk) + ".cdata")))
            << chunk;
    // Both of these chunks have z -1, which is map x -1 and so outside the requested range.
    EXPECT_FALSE(std::filesystem::exists(file("0000ffffo", ".chunk")));
    EXPECT_FALSE(std::filesystem::exists(file("ffffffffo", ".chunk")));
}

TEST_F(ChunkedSampleExportTest, ACommaDecimalLocaleWritesTheSameBytes)
{
    // Streams made from now on take this locale and would write 0,5 for 0.5 unless the exporter
    // sets its own. The new locale owns the facet and deletes it. It has no name, so the C locale
    // that printf follows stays as it was.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const int exit = runCommandlet(L"ChunkedSample.umap");
    // Put back before the checks, so that nothing after the export runs under the comma.
    std::locale::global(previous);
    EXPECT_EQ(exit, 0);
    expectGoldenSpace();
}

TEST_F(ChunkedSampleExportTest, AFileThatCannotBeSavedFailsItsChunkAndKeepsTheOthers)
{
    // Regression: a chunk whose files were not saved was reported as written.
    std::filesystem::create_directories(space() / "00000000o.cdata" / "in-the-way");
    // The folder standing at the .cdata name is not empty, so neither a rename over it nor a plain
    // remove can clear the way and the save has to fail. One failed chunk is enough for exit value
    // 1.
    EXPECT_EQ(runCommandlet(L"ChunkedSample.umap"), 1);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().front().rfind("Couldn't save file: 00000000o.cdata", 0), 0u) << Messages().front();
    // The export must not clear the obstacle by deleting what it finds there.
    EXPECT_TRUE(std::filesystem::is_directory(space() / "00000000o.cdata" / "in-the-way"));
    for (const char* chunk : {"0000ffffo", "ffff0000o", "ffffffffo"})
        EXPECT_EQ(readBytes(file(chunk, ".cdata")), readBytes(goldenFolder() / (std::string(chunk) + ".cdata")));
    // No temporary file is left beside the chunk files.
    for (const auto& entry : std::filesystem::directory_iterator(space()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(ChunkedSampleExportTest, AKillMidExportLeavesEveryFileOldOrNewWhole)
{
    // This first export runs to its end, so a whole set of files exists even when the child is
    // killed before finishing one of its own.
    ASSERT_EQ(runCommandlet(L"ChunkedSample.umap"), 0);
    // Exports run over and over in a child until it is killed at some point
    // inside one; every file must still be a whole export.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The loop has no way out, so the child never returns into the test runner and cannot go
        // on to run the remaining cases a second time.
        for (;;)
            runCommandlet(L"ChunkedSample.umap");
    }
    ::usleep(150000);
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child is gone before its files are read. A signalled status
    // shows that it did not leave the loop by an ordinary exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // Every export of this world gives the same bytes, so old and new files may be mixed freely
    // and still match; only a file cut short or half written would differ.
    expectGoldenSpace();
}

TEST_F(ChunkedSampleExportTest, AWorldOfManyUnloadedLevelsIsExportedBatchByBatchAndLeftUnloaded)
{
    // 10 x 10 chunks, the most the editor opens: two batches of 50.
    std::string persistent = "ARVMap 1\n";
    for (std::int16_t x = 0; x < 10; ++x)
        for (std::int16_t y = 0; y < 10; ++y)
        {
            // The entry holds the middle of the chunk and half its size: chunk (2, 7) is centred
            // on (25000, 75000) and reaches 5000 units to each side.
            persistent += StreamingEntry("Maps/Many/" + ChunkName("Many", {x, y}), 10000.0f * x + 5000.0f,
                                         10000.0f * y + 5000.0f, 5000.0f, false);
            WriteChunk("Many", {x, y}, "");
        }
    WriteFile("Maps/Many/Many.umap", persistent);
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    EXPECT_EQ(runCommandlet(L"Maps/Many/Many.umap"), 0);
    ASSERT_EQ(GWorld->StreamingLevels.size(), 100u);
    // A level that was not loaded before the export must not be loaded after it, so each batch has
    // to be released again.
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        EXPECT_EQ(streaming->LoadedLevel, nullptr);
    std::size_t chunks = 0;
    // Only the .chunk files are counted, since the folder holds other kinds of file too.
    for (const auto& entry : std::filesystem::directory_iterator(mRes / "spaces" / "Many"))
        chunks += entry.path().extension() == ".chunk" ? 1 : 0;
    EXPECT_EQ(chunks, 100u);
    // Chunk x runs along engine Y: the map of (2, 7) is server chunk (7, 2).
    EXPECT_TRUE(std::filesystem::exists(mRes / "spaces" / "Many" / "00070002o.chunk"));
}

// A re-export used to leave the files of a chunk no longer in the world, and
// never wrote the space's settings.
TEST_F(ChunkedSampleExportTest, AReExportDropsRemovedChunksAndWritesTheSettingsKeepingHandMadeFiles)
{
    // Chunk files away from the origin lie in a group folder, so stale files are planted at both
    // depths. Chunk 00100000 has x 16, the first x whose group is 001x and no longer 000x.
    const std::filesystem::path group = space() / "001x000x" / "sep";
    std::filesystem::create_directories(group);
    for (const std::filesystem::path& stale :
         {space() / "00010000o.chunk", space() / "00010000o.cdata", group / "00100000o.chunk"})
        std::ofstream(stale) << "from an earlier export";
    // This name is not one of a chunk file, so the clearing must pass it by.
    std::ofstream(space() / "notes.txt") << "kept";
    std::ofstream(space() / "space.settings")
        << "<root><bounds><minX>7</minX></bounds><timeOfDay>12</timeOfDay></root>";

    BWExporter exporter(*mEditor);
    ASSERT_TRUE(exporter.exportMap(L"Maps/ChunkedSample/ChunkedSample"));
    EXPECT_FALSE(std::filesystem::exists(space() / "00010000o.chunk"));
    EXPECT_FALSE(std::filesystem::exists(space() / "00010000o.cdata"));
    EXPECT_FALSE(std::filesystem::exists(group / "00100000o.chunk"));
    expectGoldenSpace();
    EXPECT_EQ(readBytes(space() / "notes.txt"), "kept");

    std::string error;
    const DataSectionPtr settings = DataSection::parseXml(readBytes(space() / "space.settings"), "settings", error);
    ASSERT_NE(settings, nullptr) << error;
    // The settings file is edited, not replaced: an entry that the export does not own keeps its
    // value.
    EXPECT_EQ(settings->readString("timeOfDay"), "12");
    std::vector<std::string> bounds;
    for (const DataSectionPtr& child : *settings->openSection("bounds"))
        bounds.push_back(child->sectionName() + "=" + child->asString());
    // The old minX of 7 is gone, and minY and maxY carry the range of chunk z.
    EXPECT_EQ(bounds, (std::vector<std::string>{"minX=-1", "maxX=0", "minY=-1", "maxY=0"}));
    // Exactly one bounds section may remain; appending a new one beside the old would give two.
    EXPECT_EQ(std::count_if(settings->begin(), settings->end(),
                            [](const DataSectionPtr& aChild) { return aChild->sectionName() == "bounds"; }),
              1);

    // The summary names what was written, with sizes, under the folder.
    const std::string summary = exporter.summary();
    EXPECT_NE(summary.find(" file(s) written under " + mRes.string()), std::string::npos) << summary;
    EXPECT_NE(summary.find((space() / "00000000o.cdata").string() + " ("), std::string::npos) << summary;
    EXPECT_NE(summary.find("space.settings ("), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Failed"), std::string::npos) << summary;
}

TEST_F(ChunkedSampleExportTest, AReadOnlyChunkFileStopsTheExportBeforeAnythingChanges)
{
    ASSERT_EQ(runCommandlet(L"ChunkedSample.umap"), 0);
    // This chunk is not in the world, so an export that went ahead would delete its file. Its
    // survival shows that the read-only check comes before the clearing.
    const std::filesystem::path stale = space() / "00010000o.chunk";
    std::ofstream(stale) << "held";
    std::filesystem::permissions(file("00000000o", ".chunk"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    BWExporter exporter(*mEditor);
    EXPECT_FALSE(exporter.exportMap(L"Maps/ChunkedSample/ChunkedSample"));
    EXPECT_TRUE(std::filesystem::exists(stale)) << "nothing is deleted";
    // One failure, not one for each chunk: the export stops as a whole.
    ASSERT_EQ(exporter.failures().size(), 1u);
    EXPECT_NE(exporter.failures()[0].find("00000000o.chunk is read-only"), std::string::npos);
    EXPECT_NE(exporter.summary().find("Failed: "), std::string::npos);
    expectGoldenSpace();
}

TEST_F(ChunkedSampleExportTest, ChunkGroupFoldersAreMadeOutsideTheOriginGroups)
{
    BWExporter exporter(*mEditor);
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    // The range is set by hand and only the folder step is called, so no world of 34 chunks is
    // needed. A group name is the coordinate's hex form with its last digit turned into x: -17 is
    // ffef and gives ffex, 16 is 0010 and gives 001x. The groups 000x and fffx, which hold -16 to
    // 15, get no folder.
    exporter.minChunkX = -17;
    exporter.maxChunkX = 16;
    exporter.minChunkZ = 0;
    exporter.maxChunkZ = 0;
    ASSERT_TRUE(exporter.prepareSpaceFolder("Groups"));
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(mRes / "spaces" / "Groups"))
    {
        EXPECT_TRUE(std::filesystem::is_directory(entry.path() / "sep")) << entry.path();
        folders.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"001x000x", "ffex000x"}));
}

TEST_F(ChunkedSampleExportTest, CancellingTheExportStopsBeforeTheNextChunkAndSaysSo)
{
    BWExporter exporter(*mEditor);
    int asked = 0;
    // The callback is asked before each chunk and answers whether to go on. The first answer is
    // true and the second false, so one chunk is exported and the second never begun.
    exporter.setProgress([&asked](std::size_t, std::size_t aTotal, const std::string&) {
        EXPECT_EQ(aTotal, 4u);
        return ++asked < 2;
    });
    EXPECT_FALSE(exporter.exportMap(L"Maps/ChunkedSample/ChunkedSample"));
    EXPECT_EQ(asked, 2);
    // Only two entries means that a cancelled export leaves no space.settings either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(space()), {}), 2) << "one chunk's two files";
    ASSERT_FALSE(exporter.failures().empty());
    EXPECT_EQ(exporter.failures().back().rfind("cancelled before ", 0), 0u);
}
