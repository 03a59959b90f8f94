// The editor end to end, as the README's editor command runs it without a
// display: arv-autoedit's scripted designer edits a fresh copy of the
// chunked sample world through the window's input against arv-contentservice
// (a spawn point placed, a prebuild made of two clicked actors and placed
// at a clicked point, terrain quads pasted across a chunk border, saved,
// the thumbnails built and shown in the minimap browser, the world exported),
// then opens the saved world again; the test checks what the session wrote
// and that content/ stayed as committed.
#include "platform/engine/UnPNG.h"
#include "tests/tools/autoplay/ScreenshotComparison.h"
#include "tests/tools/contentservice/ContentServiceProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    const char* const Chunks[] = {"ChunkedSample-00000000", "ChunkedSample-ffff0000", "ChunkedSample-0000ffff",
                                  "ChunkedSample-ffffffff"};

    std::string ReadFile(const fs::path& aFile)
    {
        std::ifstream in(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every file below aRoot with its size and a hash of its bytes.
    std::map<std::string, std::pair<std::uintmax_t, std::size_t>> Listing(const fs::path& aRoot)
    {
        std::map<std::string, std::pair<std::uintmax_t, std::size_t>> listing;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(aRoot))
            // An editor running beside this test locks the committed map it has open.
            if (entry.is_regular_file() && entry.path().extension() != ".lock")
                listing[fs::relative(entry.path(), aRoot).string()] = {entry.file_size(),
                                                                        std::hash<std::string>()(ReadFile(entry.path()))};
        return listing;
    }

    std::map<std::string, std::string> ReadNotes(const fs::path& aFile)
    {
        std::map<std::string, std::string> notes;
        std::ifstream in(aFile);
        for (std::string line; std::getline(in, line);)
            if (const std::size_t at = line.find('='); at != std::string::npos)
                notes[line.substr(0, at)] = line.substr(at + 1);
        return notes;
    }

    // A saved chunk's heights (vertex (x, y) at y * SizeX + x).
    FImageGray16 Heights(const fs::path& aWorld, const std::string& aChunk)
    {
        const std::string bytes = ReadFile(aWorld / (aChunk + "_Heights.png"));
        FImageGray16 image;
        std::string error;
        EXPECT_TRUE(appDecodePNGGray16(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image, error))
            << aChunk << ": " << error;
        return image;
    }

    std::string Column(const FImageGray16& aImage, std::int32_t aX)
    {
        std::string heights;
        for (std::int32_t y = 0; y < aImage.SizeY; ++y)
            heights += (y == 0 ? "" : ",") + std::to_string(aImage.Samples[y * aImage.SizeX + aX]);
        return heights;
    }

    // The columns of aChunk whose heights differ from the committed sample's.
    std::vector<std::int32_t> ChangedColumns(const fs::path& aWorld, const std::string& aChunk)
    {
        const FImageGray16 saved = Heights(aWorld, aChunk);
        const FImageGray16 committed = Heights(fs::path(ARV_CONTENT_DIR) / "Maps" / "ChunkedSample", aChunk);
        std::vector<std::int32_t> changed;
        if (saved.Samples.size() != committed.Samples.size() || saved.SizeX == 0)
            return {-1};
        for (std::int32_t x = 0; x < saved.SizeX; ++x)
            if (Column(saved, x) != Column(committed, x))
                changed.push_back(x);
        return changed;
    }

    // An arv-autoedit session started in the background, its output in
    // USERDIR/<phase>.log.
    pid_t StartSession(const fs::path& aContent, const fs::path& aUser, const std::string& aPhase)
    {
        const std::string base = "BASEDIR=" + aContent.string();
        const std::string user = "USERDIR=" + aUser.string();
        const std::string phase = "AUTOEDIT_PHASE=" + aPhase;
        const std::string log = (aUser / (aPhase + ".log")).string();
        const pid_t child = ::fork();
        if (child == 0)
        {
            std::FILE* out = std::freopen(log.c_str(), "w", stdout);
            if (out == nullptr || ::dup2(::fileno(out), 2) < 0)
                std::_Exit(127);
            ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            ::execl(ARV_AUTOEDIT_PROGRAM, ARV_AUTOEDIT_PROGRAM, "EDITOR", "Maps/ChunkedSample/ChunkedSample", base.c_str(),
                    user.c_str(), "ENGINEINI=EditorRunEngine.ini", "UNATTENDED", "nosound", phase.c_str(), nullptr);
            std::_Exit(127);
        }
        return child;
    }

    // The session's exit value; -1 when it did not end normally or within
    // aSeconds (it is killed then).
    int WaitForSession(pid_t aChild, int aSeconds = 300)
    {
        for (int tenth = 0; tenth < aSeconds * 10; ++tenth)
        {
            int status = 0;
            if (::waitpid(aChild, &status, WNOHANG) == aChild)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ::usleep(100000);
        }
        ::kill(aChild, SIGKILL);
        ::waitpid(aChild, nullptr, 0);
        return -1;
    }

    int RunSession(const fs::path& aContent, const fs::path& aUser, const std::string& aPhase)
    {
        return WaitForSession(StartSession(aContent, aUser, aPhase));
    }

    // Until aFile is there, at most aSeconds.
    bool WaitForFile(const fs::path& aFile, int aSeconds)
    {
        for (int tenth = 0; tenth < aSeconds * 10 && !fs::exists(aFile); ++tenth)
            ::usleep(100000);
        return fs::exists(aFile);
    }

    // The numbers of the "(X=..,Y=..,Z=..)" at or after aAt; zeros for none.
    std::array<double, 3> Triple(const std::string& aText, std::size_t aAt)
    {
        std::array<double, 3> values{};
        const std::size_t open = aText.find("(X=", aAt);
        if (open != std::string::npos)
            std::sscanf(aText.c_str() + open, "(X=%lf,Y=%lf,Z=%lf)", &values[0], &values[1], &values[2]);
        return values;
    }

    std::size_t Count(const std::string& aText, const std::string& aWord)
    {
        std::size_t count = 0;
        for (std::size_t at = aText.find(aWord); at != std::string::npos; at = aText.find(aWord, at + 1))
            ++count;
        return count;
    }

    // A fresh copy of the content and a user folder whose engine settings
    // name the service on aPort.
    struct FRun
    {
        fs::path Root;
        fs::path Content;
        fs::path User;
    };
    FRun MakeRun(const std::string& aName)
    {
        FRun run;
        run.Root = fs::temp_directory_path() / ("arv_autoedit_" + aName + "_" + std::to_string(::getpid()));
        fs::remove_all(run.Root);
        run.Content = run.Root / "Content";
        run.User = run.Root / "user";
        fs::create_directories(run.User / "Config");
        fs::copy(ARV_CONTENT_DIR, run.Content, fs::copy_options::recursive);
        return run;
    }
    void NameService(const FRun& aRun, int aPort)
    {
        // A short receive time-out: a stopped service is told within seconds.
        std::ofstream(aRun.User / "Config" / "EditorRunEngine.ini")
            << "[ContentService]\nPort=" << aPort
            << "\nConnectTimeoutSeconds=5\nSendTimeoutSeconds=10\nReceiveTimeoutSeconds=10\n";
    }
}

TEST(AutoeditEndToEnd, TheScriptedSessionEditsSavesExportsAndFindsItAllAgain)
{
    const auto contentBefore = Listing(ARV_CONTENT_DIR);
    const FRun editRun = MakeRun("edit");
    const fs::path& run = editRun.Root;
    const fs::path& content = editRun.Content;
    const fs::path& user = editRun.User;
    ContentServiceProcess service;
    ASSERT_TRUE(service.start(ARV_CONTENTSERVICE_PROGRAM, std::string(ARV_CONTENT_DIR) + "/ContentService",
                              (run / "service").string()));
    NameService(editRun, service.port());

    ASSERT_EQ(RunSession(content, user, "edit"), 0) << ReadFile(user / "edit.log");
    // A re-export without a chunk used to leave that chunk's files behind.
    EXPECT_NE(ReadFile(user / "edit.log").find("arv-autoedit: world_exported_without_chunk\n"), std::string::npos);
    const std::string spawnPoint = ReadNotes(user / "Autoedit.txt")["spawn-point"];
    ASSERT_FALSE(spawnPoint.empty());
    // The new spawn point is the service's, under the id the editor showed.
    EXPECT_NE(ReadFile(run / "service" / "ChunkedSample.SpawnPoints.xml").find("id=\"" + spawnPoint + "\""),
              std::string::npos);
    const fs::path world = content / "Maps" / "ChunkedSample";
    for (const char* chunk : Chunks)
    {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(ReadFile(world / (std::string(chunk) + ".umap")).find("ARVSpec"), std::string::npos)
            << "a spec actor of the service in a saved map";
        EXPECT_TRUE(fs::exists(world / (std::string(chunk) + "_Layer0.png"))) << "the minimap picture";
        EXPECT_TRUE(fs::exists(world / (std::string(chunk) + "_th.bmp"))) << "the thumbnail";
    }
    // The quads pasted on the border between chunks 00000000 and ffff0000:
    // both chunks' saved heights hold what the session noted there, the
    // same on either side, and nothing changed away from the border.
    const std::map<std::string, std::string> notes = ReadNotes(user / "Autoedit.txt");
    const FImageGray16 origin = Heights(world, "ChunkedSample-00000000");
    const FImageGray16 west = Heights(world, "ChunkedSample-ffff0000");
    ASSERT_GT(west.SizeX, 0);
    EXPECT_EQ(Column(origin, 0), notes.at("border-00000000"));
    EXPECT_EQ(Column(west, west.SizeX - 1), notes.at("border-ffff0000"));
    EXPECT_EQ(notes.at("border-00000000"), notes.at("border-ffff0000"));
    // The selected patch is at most thirteen vertices wide (the brush's 512
    // units round out to six cells either side), so a paste centred on the
    // border reaches seven columns into either chunk: twelve leaves room.
    constexpr std::int32_t PasteReach = 12;
    const std::vector<std::int32_t> originChanged = ChangedColumns(world, "ChunkedSample-00000000");
    ASSERT_FALSE(originChanged.empty()) << "the paste changed no height";
    EXPECT_EQ(originChanged.front(), 0);
    EXPECT_LE(originChanged.back(), PasteReach);
    const std::vector<std::int32_t> westChanged = ChangedColumns(world, "ChunkedSample-ffff0000");
    ASSERT_FALSE(westChanged.empty()) << "the paste did not reach across the border";
    EXPECT_GE(westChanged.front(), west.SizeX - 1 - PasteReach);
    EXPECT_EQ(westChanged.back(), west.SizeX - 1);
    for (const char* chunk : {"ChunkedSample-0000ffff", "ChunkedSample-ffffffff"})
        EXPECT_TRUE(ChangedColumns(world, chunk).empty()) << chunk;

    // The prebuild made of two clicked actors lies in the user's copy under
    // its package (content/ has none), holding both; the two actors placed
    // from it are saved in the map of the chunk that holds them, at the
    // places the session noted, and the persistent map holds neither.
    EXPECT_EQ(Count(ReadFile(content / "Autoedit" / "CampPair.prebuild"), "Begin Actor "), 2u);
    EXPECT_FALSE(fs::exists(fs::path(ARV_CONTENT_DIR) / "Autoedit"));
    EXPECT_EQ(notes.at("prebuild"), "Autoedit.CampPair");
    ASSERT_EQ(notes.at("prebuild-actors"), "2");
    EXPECT_EQ(ReadFile(user / "edit.log").find("Actors were moved into the chunks that hold them"), std::string::npos)
        << "the save re-homed actors: the placed prebuild was not in its chunk";
    const std::string persistent = ReadFile(world / "ChunkedSample.umap");
    for (const char* key : {"prebuild-actor-1", "prebuild-actor-2"})
    {
        SCOPED_TRACE(notes.at(key));
        std::istringstream note(notes.at(key));
        std::string className, name, chunk, at;
        note >> className >> name >> chunk >> at;
        EXPECT_EQ(chunk, "ChunkedSample-00000000");
        const std::string map = ReadFile(world / (chunk + ".umap"));
        const std::size_t begin = map.find("Begin Actor Class=" + className + " Name=" + name + "\n");
        ASSERT_NE(begin, std::string::npos) << "the placed actor is not in its chunk's map";
        const std::size_t location = map.find("  Location=", begin);
        ASSERT_LT(location, map.find("End Actor", begin));
        // A chunk map's places are relative to the chunk's origin in the persistent map.
        const std::size_t streaming = persistent.find("Package=Maps/ChunkedSample/" + chunk + "\n");
        ASSERT_NE(streaming, std::string::npos);
        const std::array<double, 3> local = Triple(map, location);
        const std::array<double, 3> chunkOrigin = Triple(persistent, persistent.find("Origin=", streaming));
        std::array<double, 3> noted{};
        ASSERT_EQ(std::sscanf(at.c_str(), "%lf,%lf,%lf", &noted[0], &noted[1], &noted[2]), 3);
        for (std::size_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(local[axis] + chunkOrigin[axis], noted[axis], 1.0) << "axis " << axis;
        EXPECT_EQ(persistent.find("Name=" + name + "\n"), std::string::npos) << "a placed actor in the persistent map";
    }

    // The export of the session's world, a chunk file for each chunk (the
    // export names a chunk by its rows along X first: map ffff0000 is
    // 0000ffffo): the chunks the paste did not reach export as the sample's
    // golden files, the two it reached as this session's. Those were checked
    // by hand once: unzipped beside the sample's, only their "terrain"
    // member differs, and in it only the height rows of the seven vertex
    // columns beside the shared border.
    const fs::path space = content / "Res" / "spaces" / "ChunkedSample";
    for (const auto& [name, golden] : {std::pair{"00000000o", ARV_AUTOEDIT_GOLDEN_DIR}, std::pair{"0000ffffo", ARV_AUTOEDIT_GOLDEN_DIR},
                                       std::pair{"ffff0000o", ARV_EXPORT_GOLDEN_DIR}, std::pair{"ffffffffo", ARV_EXPORT_GOLDEN_DIR}})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(space / (std::string(name) + ".chunk")));
        // The quad selection's mesh, made in the editor, has no file to name.
        EXPECT_EQ(ReadFile(space / (std::string(name) + ".chunk")).find("models/.model"), std::string::npos);
        EXPECT_EQ(ReadFile(space / (std::string(name) + ".cdata")), ReadFile(fs::path(golden) / (std::string(name) + ".cdata")));
    }

    // The export holds the placed prebuild: the origin chunk's description
    // is this session's golden file, checked by hand once: beside the
    // sample's it differs only by two <model> entries, the prebuild's rock
    // and crate at the places the session noted (the transform's last row
    // is the place over 100, its axes in the order Y, Z, X).
    EXPECT_EQ(ReadFile(space / "00000000o.chunk"), ReadFile(fs::path(ARV_AUTOEDIT_GOLDEN_DIR) / "00000000o.chunk"));

    ASSERT_EQ(RunSession(content, user, "check"), 0) << ReadFile(user / "check.log");
    // The check found the prebuild's actors in their chunk again.
    EXPECT_NE(ReadFile(user / "check.log").find("arv-autoedit: prebuild_found"), std::string::npos);
    // The player walked and turned in play; every frame of both sessions
    // had its references checked, and none was bad.
    const std::string editLog = ReadFile(user / "edit.log");
    EXPECT_NE(editLog.find("arv-autoedit: play_walked"), std::string::npos) << editLog;
    EXPECT_NE(editLog.find("arv-autoedit: play_turned"), std::string::npos);
    for (const std::string& log : {editLog, ReadFile(user / "check.log")})
    {
        EXPECT_NE(log.find("arv-autoedit: the reference check ran "), std::string::npos);
        EXPECT_NE(log.find(" and found 0 bad references"), std::string::npos);
        EXPECT_EQ(log.find("arv-autoedit: the reference check found: "), std::string::npos);
        EXPECT_EQ(log.find("arv-autoedit: the reference check ran 0 times"), std::string::npos);
    }

    for (const char* shot :
         {"autoedit_edit_1_world_opened", "autoedit_edit_2_spawn_point_placed", "autoedit_edit_3_prebuild_placed",
          "autoedit_edit_4_quads_selected", "autoedit_edit_5_pasted", "autoedit_edit_6_paste_undone",
          "autoedit_edit_7_paste_redone", "autoedit_edit_8_gradient_band", "autoedit_edit_11_minimap_browser",
          "autoedit_edit_12_world_exported"})
    {
        SCOPED_TRACE(shot);
        const fs::path file = user / "Screenshots" / (std::string(shot) + ".png");
        const ScreenshotDifference difference =
            CompareScreenshot(file, fs::path(ARV_TEST_SOURCE_DIR) / "reference" / (std::string(shot) + ".png"));
        EXPECT_TRUE(difference.compared) << difference.why;
        EXPECT_LE(difference.differingShare, ScreenshotDifferingShare) << file.string();
    }
    EXPECT_EQ(Listing(ARV_CONTENT_DIR), contentBefore) << "content/ is as committed";
    if (!HasFailure())
        fs::remove_all(run);
}

// The service stopped in the middle of a save (it hangs on the new spawn
// point's creation and is killed there): the editor says the commit failed,
// the maps are whole (the world opens again), and the next save, with the
// service back on its port, commits the spawn point once.
TEST(AutoeditEndToEnd, AServiceStoppedMidSaveFailsTheCommitAndTheNextSaveCommitsOnce)
{
    const auto contentBefore = Listing(ARV_CONTENT_DIR);
    const FRun run = MakeRun("resave");
    auto first = std::make_unique<ContentServiceProcess>();
    ASSERT_TRUE(first->start(ARV_CONTENTSERVICE_PROGRAM, std::string(ARV_CONTENT_DIR) + "/ContentService",
                             (run.Root / "service").string(), {"--fault", "SpawnPointCreate=hang"}));
    const int port = first->port();
    NameService(run, port);

    const pid_t session = StartSession(run.Content, run.User, "resave");
    ASSERT_TRUE(WaitForFile(run.User / "Saving", 120)) << ReadFile(run.User / "resave.log");
    // The save reaches the hanging creation within a second.
    ::sleep(1);
    first->stop();
    first.reset();
    ContentServiceProcess second;
    ASSERT_TRUE(second.start(ARV_CONTENTSERVICE_PROGRAM, (run.Root / "service").string(), (run.Root / "service2").string(),
                             {"--port", std::to_string(port)}));
    std::ofstream(run.User / "ServiceBack") << "\n";
    ASSERT_EQ(WaitForSession(session), 0) << ReadFile(run.User / "resave.log");

    const std::string log = ReadFile(run.User / "resave.log");
    EXPECT_NE(log.find("arv-autoedit: the editor says:"), std::string::npos) << log;
    const std::string spawnPoint = ReadNotes(run.User / "Autoedit.txt")["spawn-point"];
    ASSERT_FALSE(spawnPoint.empty());
    EXPECT_EQ(Count(ReadFile(run.Root / "service2" / "ChunkedSample.SpawnPoints.xml"), "id=\"" + spawnPoint + "\""), 1u);
    EXPECT_EQ(RunSession(run.Content, run.User, "check"), 0) << ReadFile(run.User / "check.log");
    EXPECT_EQ(Listing(ARV_CONTENT_DIR), contentBefore) << "content/ is as committed";
    if (!HasFailure())
        fs::remove_all(run.Root);
}

// The editor killed during the world export: the previous export stays
// whole (each file as it was or none new half-written), no temporary is
// left behind once the next export has run, and that export completes.
TEST(AutoeditEndToEnd, AnEditorKilledDuringTheExportLeavesThePreviousExportWholeAndTheNextCompletes)
{
    const auto contentBefore = Listing(ARV_CONTENT_DIR);
    const FRun run = MakeRun("export");
    ContentServiceProcess service;
    ASSERT_TRUE(service.start(ARV_CONTENTSERVICE_PROGRAM, std::string(ARV_CONTENT_DIR) + "/ContentService",
                              (run.Root / "service").string()));
    NameService(run, service.port());
    ASSERT_EQ(RunSession(run.Content, run.User, "export"), 0) << ReadFile(run.User / "export.log");
    const fs::path space = run.Content / "Res" / "spaces" / "ChunkedSample";
    const auto previous = Listing(space);
    ASSERT_FALSE(previous.empty());

    fs::remove(run.User / "Exporting");
    const pid_t session = StartSession(run.Content, run.User, "export");
    ASSERT_TRUE(WaitForFile(run.User / "Exporting", 120)) << ReadFile(run.User / "export.log");
    // The click is queued when the mark appears: the export runs within the next moments.
    ::usleep(20000);
    ::kill(session, SIGKILL);
    ::waitpid(session, nullptr, 0);
    for (const auto& [file, sizeAndHash] : Listing(space))
    {
        if (previous.count(file) == 1)
        {
            EXPECT_EQ(sizeAndHash, previous.at(file)) << file << " is not the previous export's";
        }
    }

    ASSERT_EQ(RunSession(run.Content, run.User, "export"), 0) << ReadFile(run.User / "export.log");
    EXPECT_EQ(Listing(space), previous) << "the next export wrote the world whole, with no temporary left";
    EXPECT_EQ(Listing(ARV_CONTENT_DIR), contentBefore) << "content/ is as committed";
    if (!HasFailure())
        fs::remove_all(run.Root);
}
