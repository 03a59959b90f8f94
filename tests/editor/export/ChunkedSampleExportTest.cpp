#include "editor/export/BWExporter.h"

#include "editor/export/BWExportCommandlet.h"
#include "editor/export/ExportEditor.h"
#include "platform/server/BinSection.h"
#include "platform/server/DataSection.h"
#include "tests/editor/chunks/ChunkTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <locale>

using namespace ChunkTest;

namespace
{
    const char* const SampleChunks[] = {"00000000o", "0000ffffo", "ffff0000o", "ffffffffo"};

    std::filesystem::path goldenFolder()
    {
        return std::filesystem::path(ARV_TEST_SOURCE_DIR) / "golden" / "ChunkedSample";
    }

    std::string readBytes(const std::filesystem::path& aFile)
    {
        std::ifstream stream(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

    // Two sections are equal when their names, values and children are, in order.
    void expectSameTree(const DataSection& aGot, const DataSection& aWanted, const std::string& aWhere)
    {
        SCOPED_TRACE(aWhere);
        ASSERT_EQ(aGot.sectionName(), aWanted.sectionName());
        EXPECT_EQ(aGot.asString(), aWanted.asString());
        ASSERT_EQ(aGot.countChildren(), aWanted.countChildren());
        for (std::int32_t i = 0; i < aGot.countChildren(); ++i)
            expectSameTree(*aGot.openChild(i), *aWanted.openChild(i),
                           aWhere + "/" + aWanted.openChild(i)->sectionName() + "[" + std::to_string(i) + "]");
    }

    // The chunked sample world in the scratch content folder, and a server
    // resource folder of the case's own that holds a copy of entities/.
    class ChunkedSampleExportTest : public ChunkFixture
    {
    protected:
        void SetUp() override
        {
            ChunkFixture::SetUp();
            const std::filesystem::path content(ARV_CONTENT_DIR);
            std::filesystem::copy(content / "Maps" / "ChunkedSample", mScratch / "Maps" / "ChunkedSample",
                                  std::filesystem::copy_options::recursive);
            mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
            mRes = mUserDir / "Res";
            std::filesystem::create_directories(mRes);
            std::filesystem::copy(content / "Res" / "entities", mRes / "entities",
                                  std::filesystem::copy_options::recursive);
            mConfig.SetString(L"Editor.EditorEngine", L"BWResDirectory", appFromUTF8(mRes.string()), GEngineIni);
        }
        std::filesystem::path space() const { return mRes / "spaces" / "ChunkedSample"; }

        std::filesystem::path mRes;
    };
}

TEST_F(ChunkedSampleExportTest, TheSampleWorldGivesTheCheckedChunkFilesAndData)
{
    BWExporter exporter(*mEditor);
    ASSERT_TRUE(exporter.valid());
    ASSERT_TRUE(exporter.exportMap(L"Maps/ChunkedSample/ChunkedSample"));
    EXPECT_EQ(exporter.minChunkX, -1);
    EXPECT_EQ(exporter.maxChunkX, 0);
    EXPECT_EQ(exporter.minChunkZ, -1);
    EXPECT_EQ(exporter.maxChunkZ, 0);
    if (std::getenv("ARV_WRITE_EXPORT_GOLDEN") != nullptr)
    {
        std::filesystem::create_directories(goldenFolder());
        for (const char* chunk : SampleChunks)
            for (const char* extension : {".chunk", ".cdata"})
                std::filesystem::copy_file(space() / (std::string(chunk) + extension),
                                           goldenFolder() / (std::string(chunk) + extension),
                                           std::filesystem::copy_options::overwrite_existing);
    }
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
        ASSERT_TRUE(data && golden) << error;
        ASSERT_NE(data->block("navmesh"), nullptr);
        ASSERT_NE(data->block("terrain"), nullptr);
        EXPECT_EQ(data->block("navmesh")->size(), 76u);
        EXPECT_EQ(data->block("terrain")->size(), 127467u);
        EXPECT_EQ(*data->block("navmesh"), *golden->block("navmesh"));
        EXPECT_EQ(*data->block("terrain"), *golden->block("terrain"));
    }
    // Nothing but the space and the copied definitions was written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mRes), {}), 2);
}
