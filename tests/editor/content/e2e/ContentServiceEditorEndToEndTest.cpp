// ARVGame's editor on a copy of the chunked sample world, with
// arv-contentservice on a free loopback port named in the user's engine ini,
// under Xvfb: the spawn points and point sets come from the service; a spawn point placed
// and saved gets its id and is there after a restart; the saved chunk maps
// hold none of the service's actors; with the service stopped the world still opens and a
// save says why. The program starts once a process, so each run of the
// editor is a child process; it writes what it saw to a report file.
#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/chunks/ChunkLevels.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/tools/contentservice/ContentServiceProcess.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Where the placed spawn point is dragged to: inside chunk (0, 0).
    const FVector PlacedAt(2500.0f, 1500.0f, 0.0f);

    // What a run saw, one "key=value" line each.
    std::ostringstream GReport;
    bool GPlace = false;
    FMessageBoxObserver GShownBefore = nullptr;
    std::vector<std::string> GShown;

    // A line feed in a value is written as "\\n": one line per value.
    void Note(const std::string& aKey, const std::string& aValue)
    {
        GReport << aKey << "=";
        for (const char c : aValue)
            GReport << (c == '\n' ? std::string("\\n") : std::string(1, c));
        GReport << "\n";
    }

    void RecordMessage(const std::string& aText)
    {
        GShown.push_back(aText);
        if (GShownBefore != nullptr)
            GShownBefore(aText);
    }

    void NoteSpec()
    {
        std::size_t loaded = 0;
        for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
            loaded += streaming != nullptr && streaming->LoadedLevel != nullptr ? 1 : 0;
        Note("map", appToUTF8(GWorld->MapName));
        Note("chunked", IsChunkedWorld() ? "yes" : "no");
        Note("loaded-chunks", std::to_string(loaded));
        for (ULevel* level : GWorld->GetLevels())
            for (AActor* actor : level->GetActors())
            {
                if (actor == nullptr || actor->IsPendingKill())
                    continue;
                if (actor->IsA(AARVSpecRegion::StaticClass()))
                    Note("region", appToUTF8(static_cast<AARVSpecRegion*>(actor)->RegionName));
                else if (actor->IsA(AARVSpecSpawnPoint::StaticClass()))
                {
                    const auto* point = static_cast<AARVSpecSpawnPoint*>(actor);
                    if (point->OwningSpawnSet == nullptr)
                        Note("spawn-point", std::to_string(point->getSpecId()) + " at " +
                                                std::to_string(static_cast<int>(point->Location.X)) + "," +
                                                std::to_string(static_cast<int>(point->Location.Y)));
                }
            }
    }

    // Waits for the drawn world, notes its service actors, places a spawn point and
    // saves (when asked), notes what came of it and closes the editor.
    class FSpecScript : public wxTimer
    {
    public:
        explicit FSpecScript(WxEditorFrame& aFrame) : mFrame(aFrame) {}
        void Notify() override
        {
            // Ticks of 100 ms: the world is drawn well within a minute.
            constexpr int MaxTicks = 600;
            if (mDone)
                return;
            FViewport* viewport = FViewport::Get();
            if (++mTicks > MaxTicks)
            {
                Note("failure", "the world was never drawn");
                return Finish();
            }
            if (!mFrame.GetLevelViewport()->IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 10)
                return;
            NoteSpec();
            Note("messages-at-load", std::to_string(GShown.size()));
            if (GPlace)
                PlaceAndSave();
            Finish();
        }

    private:
        void PlaceAndSave()
        {
            UUnrealEdEngine* editor = GetEditorEngine();
            mFrame.RunCommand(IDM_PLACE_ACTOR_FIRST + static_cast<int>(PlacementFactoryIndexOf(AARVSpecSpawnPoint::StaticClass())));
            const std::vector<AActor*> selected = editor->GetSelectedActors().GetSelectedOf<AActor>();
            if (selected.size() != 1 || !selected.front()->IsA(AARVSpecSpawnPoint::StaticClass()))
                return Note("failure", "the placement selected no spawn point");
            auto* placed = static_cast<AARVSpecSpawnPoint*>(selected.front());
            // As a drag in the viewport leaves it.
            placed->Location = PlacedAt;
            placed->PostEditMove(true);
            editor->NoteWorldChange(placed);
            const std::size_t before = GShown.size();
            mFrame.RunCommand(IDM_SAVE);
            Note("placed", std::to_string(placed->getSpecId()));
            for (std::size_t i = before; i < GShown.size(); ++i)
                Note("save-message", GShown[i]);
        }

        void Finish()
        {
            mDone = true;
            Stop();
            mFrame.Close();
        }

        WxEditorFrame& mFrame;
        int mTicks = 0;
        bool mDone = false;
    };
    FSpecScript* GScript = nullptr;

    void StartScript(WxEditorFrame& aFrame)
    {
        GShownBefore = GMessageBoxObserver;
        GMessageBoxObserver = &RecordMessage;
        GScript = new FSpecScript(aFrame);
        GScript->Start(100);
    }

    using FReport = std::multimap<std::string, std::string>;

    // One run of the editor on aContent in a child process; its report.
    FReport RunEditor(const EditorTest::FEditorRun& aRun, bool aPlace, const std::string& aName)
    {
        const fs::path reportFile = aRun.User / (aName + ".report");
        const pid_t child = ::fork();
        if (child == 0)
        {
            GPlace = aPlace;
            const int result = EditorTest::RunEditorProgram(aRun, &StartScript, {"Maps/ChunkedSample/ChunkedSample"});
            Note("exit", std::to_string(result));
            std::ofstream(reportFile) << GReport.str();
            // Nothing of the parent's is the child's to end: the service stays.
            std::_Exit(0);
        }
        FReport report;
        if (child < 0)
            return report;
        int status = 0;
        ::waitpid(child, &status, 0);
        std::ifstream in(reportFile);
        for (std::string line; std::getline(in, line);)
            if (const std::size_t equals = line.find('='); equals != std::string::npos)
                report.emplace(line.substr(0, equals), line.substr(equals + 1));
        return report;
    }

    std::vector<std::string> All(const FReport& aReport, const std::string& aKey)
    {
        std::vector<std::string> values;
        for (auto [it, end] = aReport.equal_range(aKey); it != end; ++it)
            values.push_back(it->second);
        return values;
    }

    std::string One(const FReport& aReport, const std::string& aKey)
    {
        const std::vector<std::string> values = All(aReport, aKey);
        return values.size() == 1 ? values.front() : "(" + std::to_string(values.size()) + " values)";
    }

    std::string ReadFile(const fs::path& aFile)
    {
        std::ifstream in(aFile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The world's map files and their bytes.
    std::map<fs::path, std::string> MapFiles(const fs::path& aFolder)
    {
        std::map<fs::path, std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(aFolder))
            if (entry.path().extension() == ".umap")
                files[entry.path()] = ReadFile(entry.path());
        return files;
    }

    // The save wrote the persistent map, which the placement marked changed
    // (it must not hold the service's actor; with bFirstWrite its bytes
    // differ: the editor had not written it before), and left every chunk's
    // file as it was: nothing in them changed.
    void ExpectOnlyPersistentWritten(const std::map<fs::path, std::string>& aBefore, const fs::path& aFolder,
                                     bool bFirstWrite)
    {
        const auto after = MapFiles(aFolder);
        ASSERT_EQ(after.size(), aBefore.size());
        for (const auto& [file, bytes] : after)
        {
            if (file.filename() != "ChunkedSample.umap")
            {
                EXPECT_EQ(bytes, aBefore.at(file)) << file << " was rewritten, nothing in it changed";
            }
            else if (bFirstWrite)
            {
                EXPECT_NE(bytes, aBefore.at(file)) << file << " was not saved";
            }
            EXPECT_EQ(bytes.find("ARVSpec"), std::string::npos) << file << " holds an actor of the service";
        }
    }
}

TEST(ContentServiceEditorEndToEnd, TheChunkedSampleKeepsItsSpecInTheContentService)
{
    const EditorTest::FEditorRun editorRun = EditorTest::MakeEditorRun("content_e2e");
    const fs::path& run = editorRun.Root;
    const fs::path& user = editorRun.User;
    const fs::path world = editorRun.Content / "Maps" / "ChunkedSample";
    fs::create_directories(user / "Config");

    ContentServiceProcess service;
    ASSERT_TRUE(StartServiceForProgram(service, ARV_CONTENTSERVICE_PROGRAM, ARV_CONTENT_DIR, run.string(), user.string()));

    auto written = MapFiles(world);
    const FReport first = RunEditor(editorRun, true, "first");
    EXPECT_EQ(One(first, "exit"), "0");
    EXPECT_TRUE(All(first, "failure").empty()) << One(first, "failure");
    EXPECT_EQ(One(first, "map"), "Maps/ChunkedSample/ChunkedSample");
    EXPECT_EQ(One(first, "chunked"), "yes");
    EXPECT_EQ(One(first, "loaded-chunks"), "4");
    EXPECT_EQ(All(first, "spawn-point"), (std::vector<std::string>{"1001 at 2000,1250", "1002 at 2450,1800",
                                                                   "1003 at -4000,6500"}));
    std::vector<std::string> regions = All(first, "region");
    std::sort(regions.begin(), regions.end());
    EXPECT_EQ(regions, (std::vector<std::string>{"Brookside_Patrol", "Meadow_Wolves", "Old_Mill_Yard"}));
    const std::string placed = One(first, "placed");
    EXPECT_GT(std::strtoull(placed.c_str(), nullptr, 10), 3008u) << placed;
    EXPECT_TRUE(All(first, "save-message").empty()) << One(first, "save-message");
    ExpectOnlyPersistentWritten(written, world, true);
    EXPECT_NE(ReadFile(run / "service" / "ChunkedSample.SpawnPoints.xml").find("id=\"" + placed + "\""),
              std::string::npos);

    // A restart: the placed point comes back from the service where it was left.
    const FReport second = RunEditor(editorRun, false, "second");
    EXPECT_EQ(One(second, "exit"), "0");
    const std::vector<std::string> points = All(second, "spawn-point");
    EXPECT_EQ(points.size(), 4u);
    EXPECT_NE(std::find(points.begin(), points.end(), placed + " at 2500,1500"), points.end());
    EXPECT_EQ(All(second, "region").size(), 3u);

    // The service gone: the world opens without the service's actors, quietly; the save writes the maps and says why
    // the spawn points were not.
    service.stop();
    written = MapFiles(world);
    const FReport third = RunEditor(editorRun, true, "third");
    EXPECT_EQ(One(third, "exit"), "0");
    EXPECT_TRUE(All(third, "failure").empty()) << One(third, "failure");
    EXPECT_EQ(One(third, "loaded-chunks"), "4");
    EXPECT_TRUE(All(third, "spawn-point").empty());
    EXPECT_TRUE(All(third, "region").empty());
    EXPECT_EQ(One(third, "messages-at-load"), "0");
    EXPECT_EQ(One(third, "placed"), "0");
    const std::vector<std::string> told = All(third, "save-message");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_GT(told.front().size(), 2u) << "the service's failure, not an empty box";
    EXPECT_EQ(told.front().substr(told.front().size() - 2), "\\n") << told.front();
    ExpectOnlyPersistentWritten(written, world, false);
    if (!HasFailure())
        fs::remove_all(run);
}
