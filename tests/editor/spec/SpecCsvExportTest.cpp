// The spawn-point and cover-node CSV files the File menu's exports write, on
// a scratch folder, compared byte for byte.
#include "editor/spec/SpecCsvExport.h"
#include "editor/spec/SpecEditor.h"
#include "tests/editor/EditorTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVSpecActors.h"
#include "world/ARVSpecCoverNode.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{
    // Gives each test an empty output folder inside the scratch folder, plus helpers to place
    // spawn points, build the path the faked save dialog returns, and read back what an export
    // left there.
    class SpecCsvExportTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first, because the lines below use the registry and scratch
            // folder it provides.
            EditorFixture::SetUp();
            RegisterCoverClasses();
            RegisterSpecEditor(mRegistry);
            mOut = mScratch / "out";
            // Created even for tests that export nothing: Written() iterates this folder, and
            // directory_iterator throws if it does not exist.
            std::filesystem::create_directories(mOut);
        }

        // aYaw is in engine rotation units, 65536 to a full turn, so 16384 is a quarter turn. The
        // location is in world units; the export divides it by 100 and reorders the axes.
        AARVSpecSpawnPoint* Point(const FString& aSet, const FVector& aLocation, std::int32_t aYaw)
        {
            auto* point = mLevel->SpawnActor<AARVSpecSpawnPoint>(NAME_None, aLocation);
            point->SpawnSetName = aSet;
            point->Rotation.Yaw = aYaw;
            return point;
        }

        FString Chosen(const std::string& aName) const { return (mOut / aName).wstring(); }

        std::string Read(const std::string& aName) const
        {
            // Binary mode keeps line ends and byte-order marks as they are on disk, which the
            // byte-for-byte comparisons depend on.
            std::ifstream in(mOut / aName, std::ios::binary);
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
        std::vector<std::string> Written() const
        {
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(mOut))
                names.push_back(entry.path().filename().string());
            // A directory iterator has no defined order, so the names are sorted before tests
            // compare them with a fixed list. '.' sorts before 'A', which puts spawns.csv ahead of
            // spawnsAlpha.csv.
            std::sort(names.begin(), names.end());
            return names;
        }

        // Spawn points of three sets, one of them only by letter case, and a
        // spec actor that is no spawn point in a set of its own.
        void PlaceSets()
        {
            // World (100, 200, 300) becomes the columns 3, 1, 2: the file's X is world Z, its Y is
            // world X and its Z is world Y, each divided by 100. Yaw 16384 becomes pi/2, written
            // as 1.570796.
            Point(L"Alpha", FVector{100, 200, 300}, 16384);
            Point(L"", FVector{0, 0, -50}, 0);
            // Joins the Alpha group despite its case, and the file keeps the spelling met first.
            // Yaw 81920 is one and a quarter turns and is not wrapped: the row holds 7.853981, not
            // 1.570796.
            Point(L"ALPHA", FVector{-1, 0, 2.5f}, 81920);
            mLevel->SpawnActor<AARVSpecActor>()->SpawnSetName = L"Markers";
        }

        std::filesystem::path mOut;
    };

    const std::string Header = "SpawnPointXPosition,SpawnPointYPosition,SpawnPointZPosition,OrientationRadians,\n";
    // Rows follow the order in which PlaceSets spawned the points. The closing 7.853981 is 2.5 pi
    // at float precision; a double would round to 7.853982, so changing the arithmetic's type can
    // change these bytes.
    const std::string AlphaFile = Header + "3.000000,1.000000,2.000000,1.570796,\n"
                                           "0.025000,-0.010000,0.000000,7.853981,\n";
    const std::string UnnamedFile = Header + "-0.500000,0.000000,0.000000,0.000000,\n";
}

TEST_F(SpecCsvExportTest, TheMenuCommandWritesOneFilePerSetWithSpawnPoints)
{
    PlaceSets();
    mUI.Path = Chosen("spawns.csv");
    ASSERT_TRUE(Run(IDM_EXPORT_SPAWN_POINTS));

    // Three set names give two files: Alpha and ALPHA share one, the unnamed set uses the chosen
    // name unchanged, and Markers gets none because it holds no spawn point.
    EXPECT_EQ(Written(), (std::vector<std::string>{"spawns.csv", "spawnsAlpha.csv"}));
    EXPECT_EQ(Read("spawnsAlpha.csv"), AlphaFile);
    EXPECT_EQ(Read("spawns.csv"), UnnamedFile);
    EXPECT_TRUE(mUI.Messages.empty());
}

TEST_F(SpecCsvExportTest, APathWithoutTheExtensionGetsTheNameAndExtension)
{
    PlaceSets();
    mUI.Path = Chosen("spawns");
    ASSERT_TRUE(Run(IDM_EXPORT_SPAWN_POINTS));
    EXPECT_EQ(Written(), (std::vector<std::string>{"spawns.csv", "spawnsAlpha.csv"}));
    EXPECT_EQ(Read("spawnsAlpha.csv"), AlphaFile);
}

TEST_F(SpecCsvExportTest, CancelOrAWorldWithoutSpawnPointsWritesNothing)
{
    PlaceSets();
    mUI.Answer = false;
    mUI.Path = Chosen("spawns.csv");
    Run(IDM_EXPORT_SPAWN_POINTS);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(mUI.Messages.empty());

    // Walks a copy of the actor list, so destroying actors cannot disturb the loop, and skips null
    // slots. The Markers actor survives, so the second export sees a set that has no spawn point
    // in it.
    for (AActor* actor : std::vector<AActor*>(mLevel->GetActors()))
        if (actor != nullptr && actor->IsA(AARVSpecSpawnPoint::StaticClass()))
            GWorld->DestroyActor(actor);
    mUI.Answer = true;
    Run(IDM_EXPORT_SPAWN_POINTS);
    EXPECT_TRUE(Written().empty());
    ASSERT_EQ(mUI.Messages.size(), 1U);
    EXPECT_NE(mUI.Messages[0].find(L"no spawn point"), FString::npos);
}

// The file name replaced every ".csv" of the path and took any set name,
// so a name could climb out of the chosen folder.
TEST_F(SpecCsvExportTest, FileNamesPutTheSetBeforeTheFinalExtensionAndRefuseUnsafeNames)
{
    struct FCase
    {
        const wchar_t* Path;
        const wchar_t* Set;
        const wchar_t* File; // null: refused
    };
    // The second case shows that only the ending of the last path component is replaced, while a
    // folder named data.csv keeps its name. An empty set name is valid and adds nothing;
    // separators and control characters are refused.
    const FCase cases[] = {
        {L"/d/out/spawns.csv", L"Beta", L"/d/out/spawnsBeta.csv"},
        {L"/d/data.csv/all.csv", L"A", L"/d/data.csv/allA.csv"},
        {L"/d/out/spawns", L"A", L"/d/out/spawnsA.csv"},
        {L"/d/out/spawns.csv", L"", L"/d/out/spawns.csv"},
        {L"/d/out/s.csv", L"../up", nullptr},
        {L"/d/out/s.csv", L"a/b", nullptr},
        {L"/d/out/s.csv", L"a\\b", nullptr},
        {L"/d/out/s.csv", L"tab\there", nullptr},
    };
    for (const FCase& entry : cases)
    {
        FString file, error;
        const bool made = SpecCsvFileName(entry.Path, entry.Set, file, error);
        EXPECT_EQ(made, entry.File != nullptr) << entry.Set;
        if (entry.File != nullptr)
            EXPECT_EQ(file, entry.File);
        else
            EXPECT_NE(error.find(entry.Set), FString::npos);
    }

    // A refused set is named in a message; the others are still written.
    PlaceSets();
    Point(L"../Escape", FVector{}, 0);
    mUI.Path = Chosen("spawns.csv");
    Run(IDM_EXPORT_SPAWN_POINTS);
    // The refused set adds no file and does not stop the loop over the other sets, so the same two
    // files appear as without it.
    EXPECT_EQ(Written(), (std::vector<std::string>{"spawns.csv", "spawnsAlpha.csv"}));
    ASSERT_EQ(mUI.Messages.size(), 1U);
    EXPECT_NE(mUI.Messages[0].find(L"../Escape"), FString::npos);
    EXPECT_FALSE(std::filesystem::exists(mScratch / "Escape.csv"));
}

TEST_F(SpecCsvExportTest, TextIsLatin1OrUtf16WithAByteOrderMark)
{
    EXPECT_EQ(EncodeSavedText(L"a,\xe9\n"), std::string("a,\xe9\n"));
    // The literal is split after \xfe because the following 'a' would otherwise be read as another
    // hex digit. The explicit length of 6 keeps the embedded zero byte. One character above 0xFF
    // turns the whole text into UTF-16, so 'a' takes two bytes as well.
    EXPECT_EQ(EncodeSavedText(L"a\x3a9"), std::string("\xff\xfe" "a\0\xa9\x03", 6));
    // A character above 0xFFFF becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
    // D83D and DE00, each stored low byte first.
    EXPECT_EQ(EncodeSavedText(L"\x1f600"), std::string("\xff\xfe\x3d\xd8\x00\xde", 6));
}

// Numbers followed the process locale, so a comma-decimal locale broke
// every row.
TEST_F(SpecCsvExportTest, ACommaDecimalLocaleWritesTheSameBytes)
{
    // Copied into a string because later setlocale calls may overwrite the buffer the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
    {
        // Not installed here: compiled into the scratch folder, which the C
        // library then searches.
        const std::filesystem::path locales = mScratch / "locales";
        std::filesystem::create_directories(locales);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' 2>/dev/null";
        if (std::system(command.c_str()) == 0)
        {
            setenv("LOCPATH", locales.c_str(), 1);
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
            unsetenv("LOCPATH");
        }
    }
    char probe[16];
    std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
    // Tests the formatted result instead of the setlocale return value, which covers a failed
    // localedef as well as a locale that did not load. The old locale is restored first, since
    // GTEST_SKIP returns from the test.
    if (std::string(probe) != "1,5")
    {
        std::setlocale(LC_NUMERIC, previous.c_str());
        GTEST_SKIP() << "no comma-decimal locale could be made";
    }
    PlaceSets();
    mUI.Path = Chosen("spawns.csv");
    Run(IDM_EXPORT_SPAWN_POINTS);
    // The locale is process-wide. No assertion between the switch and this line can return early,
    // so later tests do not inherit the comma.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(Read("spawnsAlpha.csv"), AlphaFile);
}

TEST_F(SpecCsvExportTest, CoverNodesGoToOneFileWithARowPerNode)
{
    auto* node = mLevel->SpawnActor<AARVSpecCoverNode>(NAME_None, FVector{100, 200, 300});
    FString error;
    ASSERT_TRUE(node->ImportProperty(L"CoverHeight", L"2", error)) << error;
    ASSERT_TRUE(node->ImportProperty(L"CoverWidth", L"1.5", error)) << error;
    node->PostImport();
    node->Rotation.Yaw = 16384;

    auto* rock = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector{1000, 0, 0});
    rock->Rotation.Yaw = 16384;
    // The rock's quarter turn swings the offset (100, 0, 0) to (0, 100, 0), so the node stands at
    // world (1000, 100, 0) and its row starts 0, 10, 1. Height and width stay at their defaults,
    // matched below by HeightValue(0) and 1.0.
    auto* carried = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), rock);
    carried->Translation = FVector{100, 0, 0};
    carried->CoverQuality = 3;
    rock->AttachComponent(carried);

    mUI.Path = Chosen("cover");
    ASSERT_TRUE(Run(IDM_EXPORT_COVER_NODES));
    EXPECT_EQ(Written(), (std::vector<std::string>{"cover.csv"}));
    const float low = UARVCoverNodeComponent::HeightValue(0);
    const float high = UARVCoverNodeComponent::HeightValue(2);
    FString expected = L"CoverNodeXPosition,CoverNodeYPosition,CoverNodeZPosition,CoverNodeHeight,CoverNodeWidth,"
                       L"CoverNodeQuality,OrientationRadians,\n";
    for (const auto& [position, height, width, quality, yaw] :
         {std::tuple{FVector{3, 1, 2}, high, 1.5f, 0, 1.570796f}, std::tuple{FVector{0, 10, 1}, low, 1.0f, 3, 1.570796f}})
    {
        // The expected row uses the exporter's own field formatter, so this test fixes column
        // order and values; the number format itself is fixed by the literal rows of the
        // spawn-point files. Quality is written as a plain integer.
        AppendCsvField(position.X, expected);
        AppendCsvField(position.Y, expected);
        AppendCsvField(position.Z, expected);
        AppendCsvField(height, expected);
        AppendCsvField(width, expected);
        expected += std::to_wstring(quality) + L",";
        AppendCsvField(yaw, expected);
        expected += L"\n";
    }
    EXPECT_EQ(Read("cover.csv"), EncodeSavedText(expected));
}
