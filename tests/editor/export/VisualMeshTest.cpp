/*
 * Follows a mesh from engine input to the outputs of save. Reading scales engine units to metres,
 * swaps X and Y and welds equal corners; save writes the index and vertex blocks, the visual and
 * the dump, exchanging the second and third axis on the way out. The tests read the blocks at
 * fixed offsets: an index block has its counts at 64 and 68, entries from 72 and then 16 bytes per
 * group, and a vertex block has a 68-byte header and 32 bytes per vertex.
 */
#include "editor/export/VisualMesh.h"

#include "platform/server/BinSection.h"
#include "platform/server/XMLSection.h"
#include "tests/editor/export/ExportBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    using ExportBytes::f32At;
    using ExportBytes::i32At;

    // A mesh of aCount distinct vertices in triangles of fresh corners
    // (the last triangle reuses corners when aCount is not a multiple of 3).
    VisualMesh meshOfVertices(std::size_t aCount)
    {
        VisualMesh mesh;
        mesh.Materials.assign(1, VisualMaterial::Default());
        for (std::size_t i = 0; i < aCount; ++i)
        {
            VisualVertex vertex;
            // Two metres apart: no two share a merge cell.
            vertex.Position = {static_cast<float>(i % 500) * 2.0f, static_cast<float>(i / 500) * 2.0f, 0.0f};
            mesh.Vertices.push_back(vertex);
        }
        for (std::size_t i = 0; i < aCount; i += 3)
        {
            VisualTriangle triangle;
            // The clamp keeps the last triangle within the list: with 65536 vertices it starts at
            // 65535 and uses that index for all its corners, so each vertex is still referenced.
            for (std::size_t c = 0; c < 3; ++c)
                triangle.Index[c] = static_cast<std::int32_t>(std::min(i + c, aCount - 1));
            mesh.Triangles.push_back(triangle);
        }
        return mesh;
    }

    struct FSaved
    {
        XMLSection Visual{"root"};
        BinSection Primitives;
        XMLSection Dump{"dump"};
    };
    void save(VisualMesh& aMesh, FSaved& aOut)
    {
        // No previous visual is passed, so there is no old group to carry over. The mesh is not
        // const: a test that looks at it afterwards sees it as save left it.
        aMesh.save(aOut.Visual, nullptr, aOut.Primitives, aOut.Dump, true);
    }
}

TEST(VisualMesh, SnapsToMillimetresHalvesAwayFromZero)
{
    // 0.0015 is one and a half millimetres and goes to 2, its negative to -2. The tolerance below
    // is a thousandth of a millimetre, far under the step.
    const struct
    {
        float In;
        float Out;
    } cases[] = {{0.0014f, 0.001f}, {0.0015f, 0.002f}, {-0.0015f, -0.002f}, {-0.0004f, 0.0f}, {2.5f, 2.5f}};
    for (const auto& test : cases)
        EXPECT_NEAR(VisualMesh::snapped(test.In), test.Out, 1e-6f) << test.In;
}

TEST(VisualMesh, HullPointsLandOnTheExportAxesAndTheWriterSwapsThem)
{
    VisualMesh mesh;
    // Engine point (1 2 3) becomes (0.02 0.01 0.03). All three points have Z 3, so the normal lies
    // along that axis; its length is checked, not its sign.
    ASSERT_TRUE(mesh.readCollisionHulls({{{{1, 2, 3}, {101, 2, 3}, {1, 102, 3}}, {0, 1, 2}}}));
    ASSERT_EQ(mesh.Vertices.size(), 3u);
    EXPECT_FLOAT_EQ(mesh.Vertices[0].Position[0], 0.02f);
    EXPECT_FLOAT_EQ(mesh.Vertices[0].Position[1], 0.01f);
    EXPECT_FLOAT_EQ(mesh.Vertices[0].Position[2], 0.03f);
    // The hull's faces get unit normals, the same on every corner.
    for (const VisualVertex& vertex : mesh.Vertices)
        EXPECT_NEAR(std::abs(vertex.Normal[2]), 1.0f, 1e-5f);

    VisualMesh one;
    one.Materials.assign(1, VisualMaterial::Default());
    VisualVertex vertex;
    // This mesh is filled by hand on the export axes, so only the writer's own swap is seen: (1 2
    // 3) leaves as (1 3 2) and the normal (0 0 1) as (0 1 0).
    vertex.Position = {1, 2, 3};
    vertex.Normal = {0, 0, 1};
    vertex.Uv = {0.25f, 0.5f};
    one.Vertices = {vertex};
    one.Triangles = {VisualTriangle{}};
    FSaved saved;
    save(one, saved);
    const std::string& block = *saved.Primitives.block("Scene Root.vertices");
    const float expected[] = {1, 3, 2, 0, 1, 0, 0.25f, 0.5f};
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(f32At(block, 68 + 4 * k), expected[k]) << k;
    const XMLSection& dumpVertices = saved.Dump.child(1);
    EXPECT_EQ(dumpVertices.child(0).asString(), "1.000000 3.000000 2.000000");
    EXPECT_EQ(dumpVertices.child(1).asString(), "0.250000 0.500000");
}

TEST(VisualMesh, WeldsEqualCornersAndDropsAnIncompleteFace)
{
    VisualMesh mesh;
    // Two triangles sharing an edge, and a face list one index too long.
    ASSERT_TRUE(mesh.readCollisionHulls({{{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}}, {0, 1, 2, 2, 1, 3, 0}}}));
    // Seven indices make two faces and one left over, which is dropped; the six corners have two
    // points in common and weld to four vertices.
    EXPECT_EQ(mesh.Triangles.size(), 2u);
    EXPECT_EQ(mesh.Vertices.size(), 4u);
    // Corners 1 and 2 change places for the platform's winding.
    EXPECT_EQ(mesh.Triangles[0].Index[1], 2);
    EXPECT_EQ(mesh.Triangles[0].Index[2], 1);
}

TEST(VisualMesh, MergesNearVerticesOnlyWithinOneCell)
{
    // The first two pairs are both 0.05 mm apart, but the second lies on either side of 1.0, a
    // cell border, and is not merged. The third is 0.2 mm apart, too far to merge.
    const struct
    {
        float A;
        float B;
        bool Merged;
    } cases[] = {{0.5f, 0.50005f, true}, {0.99998f, 1.00003f, false}, {0.5f, 0.5002f, false}};
    for (const auto& test : cases)
    {
        VisualMesh mesh;
        VisualVertex a;
        a.Position = {test.A, 0.5f, 0.5f};
        VisualVertex b = a;
        b.Position[0] = test.B;
        mesh.Vertices = {a, b};
        VisualTriangle triangle;
        // Corner 1 refers to b, so its index turns to 0 only if b is folded into a.
        triangle.Index = {0, 1, 1};
        mesh.Triangles = {triangle};
        mesh.mergeVertices();
        EXPECT_EQ(mesh.Triangles[0].Index[1] == 0, test.Merged) << test.A << " " << test.B;
    }
}

TEST(VisualMesh, SortCopiesAVertexSharedByTwoMaterials)
{
    VisualMesh mesh;
    mesh.Vertices.resize(4);
    VisualTriangle second;
    second.Index = {0, 2, 3};
    second.MaterialIndex = 1;
    VisualTriangle first;
    first.Index = {0, 1, 2};
    mesh.Triangles = {second, first};
    // A group names its vertices as one span, so each material needs a run of its own. Material 0
    // comes first with vertices 0 to 2 and material 1 gets 3 to 5; the shared corners 0 and 2 are
    // stored twice, 4 + 2 = 6.
    mesh.sortTriangles();
    EXPECT_EQ(mesh.Vertices.size(), 6u);
    EXPECT_EQ(mesh.Triangles[0].MaterialIndex, 0);
    EXPECT_EQ(mesh.Triangles[1].Index, (std::array<std::int32_t, 3>{3, 4, 5}));
}

TEST(VisualMesh, ModelTrianglesAtTheSpaceLimitAreDropped)
{
    VisualMesh mesh;
    // 262143 metres is 26214300 engine units on the model's Y axis.
    const std::vector<FVector> points = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 26214300, 0}, {0, 26214200, 0}};
    // Corner 3 is at the limit and takes its whole triangle with it; corner 4, one metre less, is
    // kept.
    ASSERT_TRUE(mesh.readTriangles(points, {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}}, FVector(0, 0, 0)));
    EXPECT_EQ(mesh.Triangles.size(), 2u);
    // The model path keeps zero normals.
    EXPECT_EQ(mesh.Vertices[0].Normal, (std::array<float, 3>{}));
    VisualMesh none;
    // With its only triangle dropped, the read reports failure.
    EXPECT_FALSE(none.readTriangles(points, {{0, 1, 3}}, FVector(0, 0, 0)));
}

TEST(VisualMesh, IndexEntriesWidenPast65536Vertices)
{
    // The highest index decides: 65536 vertices end at 65535, which 16 bits still hold, and one
    // more needs 32.
    const struct
    {
        std::size_t Vertices;
        const char* Format;
        std::size_t Entry;
    } cases[] = {{65536, "list", 2}, {65537, "list32", 4}};
    for (const auto& test : cases)
    {
        VisualMesh mesh = meshOfVertices(test.Vertices);
        FSaved saved;
        save(mesh, saved);
        const std::string& indices = *saved.Primitives.block("Scene Root.indices");
        EXPECT_STREQ(indices.c_str(), test.Format);
        const auto n = static_cast<std::size_t>(i32At(indices, 64));
        const auto g = static_cast<std::size_t>(i32At(indices, 68));
        EXPECT_EQ(n, 3 * mesh.Triangles.size());
        EXPECT_EQ(g, 1u);
        // For 65536 vertices there are 21846 triangles, so 65538 indices and 72 + 131076 + 16 =
        // 131164 bytes.
        EXPECT_EQ(indices.size(), 72 + test.Entry * n + 16 * g);
        // The group's fourth integer is its vertex count; equal to the input, it shows that no
        // vertices were merged.
        EXPECT_EQ(i32At(indices, 72 + test.Entry * n + 12), static_cast<std::int32_t>(test.Vertices));
        EXPECT_EQ(saved.Primitives.block("Scene Root.vertices")->size(), 68 + 32 * test.Vertices);
    }
    // The dump carries the full index values.
    VisualMesh wide = meshOfVertices(70002);
    FSaved saved;
    save(wide, saved);
    // Face 23333 has the corners 69999, 70000 and 70001; cut to 16 bits the first would read 4463.
    EXPECT_EQ(saved.Dump.child(0).child(70000 / 3).asString().substr(0, 12), "69999.000000");
}

TEST(VisualMesh, AnEmptyMeshWritesEmptyBlocksAndNoGroup)
{
    VisualMesh mesh;
    mesh.Materials.assign(1, VisualMaterial::Default());
    FSaved saved;
    save(mesh, saved);
    // Just the header, with both counts zero. The visual still names the block, but with no
    // triangle no material is in use, and so there is no group.
    EXPECT_EQ(saved.Primitives.block("Scene Root.indices")->size(), 72u);
    EXPECT_EQ(saved.Dump.child(0).countChildren(), 0u);
    const XMLSection* geometry = saved.Visual.openSection("renderSet/geometry");
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(const_cast<XMLSection*>(geometry)->openSection("primitive")->asString(), "Scene Root.indices");
    EXPECT_EQ(saved.Visual.openSection("renderSet/geometry/primitiveGroup"), nullptr);
}

TEST(VisualMesh, GroupsAreNumberedOverTheMaterialsInUseAndCarryHandMadeMaterials)
{
    VisualMesh mesh = meshOfVertices(6);
    mesh.Materials.resize(3);
    mesh.Materials[2].Identifier = "rock";
    // Materials 0 and 2 are in use and 1 is not, so rock becomes group 1, not 2. Its old group is
    // found by identifier, not by its number 4, and brings its own effect.
    mesh.Triangles[1].MaterialIndex = 2;
    std::string error;
    const DataSectionPtr previous = DataSection::parseXml(
        "<root><renderSet><geometry><primitiveGroup>4<material><identifier>rock</identifier>"
        "<fx>shaders/custom.fx</fx></material></primitiveGroup></geometry></renderSet></root>",
        "old.visual", error);
    ASSERT_NE(previous, nullptr) << error;
    FSaved saved;
    mesh.save(saved.Visual, &*previous, saved.Primitives, saved.Dump, true);
    XMLSection& geometry = *saved.Visual.openSection("renderSet/geometry");
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < geometry.countChildren(); ++i)
        if (geometry.child(i).sectionName() == "primitiveGroup")
            groups.push_back(geometry.child(i).asString() + ":" +
                             geometry.child(i).openSection("material/fx")->asString());
    EXPECT_EQ(groups, (std::vector<std::string>{"0:shaders/std_effects/lightonly.fx", "1:shaders/custom.fx"}));
    EXPECT_EQ(i32At(*saved.Primitives.block("Scene Root.indices"), 68), 2);
}
