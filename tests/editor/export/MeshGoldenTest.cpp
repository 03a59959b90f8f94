// One mesh's four exported files against copies checked by hand, compared
// whole, byte for byte.
//
// The fixture is a 1 x 2 metre quad at a height of half a metre, engine
// corners (0 0 50) (100 0 50) (100 200 50) (0 200 50), faces 0 1 2 and
// 0 2 3, one hull of "Meshes.Golden.Quad". How golden/Quad/ was checked:
// the files were decoded field by field (the blocks read out of the
// container with unzip, their fields with od) and set against the formats:
// - positions 0.01 x (Y, X, Z): (0 0 .5) (0 1 .5) (2 1 .5) (2 0 .5); the
//   shared corners 0 and 2 welded, so four vertices; the winding reversed
//   and the vertices renumbered in order of first use: v0 v2 v1 v3, faces
//   0 1 2 and 0 3 1;
// - "Scene Root.indices": "list", N 6, G 1, entries 0 1 2 0 3 1 (16 bits),
//   the group (0, 2, 0, 4): 100 bytes;
// - "Scene Root.vertices": "xyznuv", V 4, each (x, z, y), normal (0 1 0)
//   (the face normal (0 0 1) swapped), uv 0: 196 bytes; the dump repeats the
//   faces and positions with "%f";
// - the visual's box min (0 .5 0), max (2 .5 1), (x, z, y) as the vertices;
//   the default material; the model naming "models/golden/quad";
// - "bsp2": one node, the quad's plane (0 -1 0) at distance -0.5 on the
//   vertex block's axes, both triangles in it, material 0: 16 + 32 + 80
//   bytes; "bsp2_materials" one "id" "empty".
// Regenerate with ARV_WRITE_EXPORT_GOLDEN set only after checking a change
// the same way.
#include "editor/export/MeshExporter.h"

#include "platform/engine/UnObjectPath.h"
#include "platform/server/BWResource.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
    std::string readAll(const std::filesystem::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Exports the quad under aRoot, as the test below describes.
    bool exportQuad(const std::filesystem::path& aRoot, std::string& aError)
    {
        BWResource resources(aRoot);
        FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        MeshExporter exporter(resources);
        static int quad;
        const bool exported = exporter.exportHulls(
            &quad, "models/Golden/Quad", {{{{0, 0, 50}, {100, 0, 50}, {100, 200, 50}, {0, 200, 50}}, {0, 1, 2, 0, 2, 3}}},
            "Meshes.Golden.Quad");
        FObjectPath::SetContentRoot({});
        aError = exporter.lastError();
        return exported;
    }

    // The written file against its checked copy (rewritten first when
    // ARV_WRITE_EXPORT_GOLDEN is set).
    void expectGolden(const std::filesystem::path& aWritten, const std::filesystem::path& aGolden)
    {
        if (std::getenv("ARV_WRITE_EXPORT_GOLDEN") != nullptr)
        {
            std::filesystem::create_directories(aGolden.parent_path());
            std::filesystem::copy_file(aWritten, aGolden, std::filesystem::copy_options::overwrite_existing);
        }
        EXPECT_EQ(readAll(aWritten), readAll(aGolden));
    }
}

TEST(MeshGolden, AQuadsFilesEqualTheirCheckedCopies)
{
    const std::filesystem::path root = ArvTest::TempPath("mesh-golden");
    std::filesystem::create_directories(root);
    std::string error;
    ASSERT_TRUE(exportQuad(root, error)) << error;

    const std::filesystem::path golden = std::filesystem::path(ARV_TEST_SOURCE_DIR) / "golden" / "Quad";
    for (const char* file : {"quad.visual", "quad.primitives", "quad.primitives.xml", "quad.model"})
    {
        SCOPED_TRACE(file);
        expectGolden(root / "models/golden" / file, golden / file);
    }
}

// A re-export used to keep only the "material" of a hand-edited group and
// drop the entries beside it. The previous visual (golden/QuadCarried/
// previous.visual) has, besides the default's old entry, a hand-made group
// "empty" with its own effect, two properties and two sibling entries; the
// checked copy keeps that group whole, renumbered 0, and drops the rest of
// the old visual (its node, render set and box are the new export's).
TEST(MeshGolden, AReExportCarriesAHandEditedGroupWithItsSiblings)
{
    const std::filesystem::path root = ArvTest::TempPath("mesh-golden-carried");
    const std::filesystem::path golden = std::filesystem::path(ARV_TEST_SOURCE_DIR) / "golden" / "QuadCarried";
    std::filesystem::create_directories(root / "models/golden");
    std::filesystem::copy_file(golden / "previous.visual", root / "models/golden/quad.visual");
    std::string error;
    ASSERT_TRUE(exportQuad(root, error)) << error;
    expectGolden(root / "models/golden/quad.visual", golden / "quad.visual");
}
