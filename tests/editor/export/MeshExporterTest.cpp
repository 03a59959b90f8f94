/*
 * Checks the export of collision hulls to the four files of a server model: visual, primitives, a
 * readable dump and model. The fixture gives each case a temporary resource folder and the content
 * folder's rules. One group of cases reads the written files back and checks their values, names
 * and triangle tree. The rest makes an export fail, by a blocked file, a broken container, a rule
 * or a box shape, and checks that earlier files stay as they were and no temporary one remains.
 */
#include "editor/export/MeshExporter.h"

#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/server/BWResource.h"
#include "platform/server/BinSection.h"
#include "tests/TestTempPath.h"
#include "tests/editor/export/ExportBytes.h"
#include "tests/platform/engine/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
    // A unit-metre triangle, engine units.
    const std::vector<FKConvexElem> Triangle = {{{{100, 200, 300}, {400, 200, 300}, {100, 500, 600}}, {0, 1, 2}}};

    // Read as binary, since the cases compare whole files byte for byte before and after a failed
    // export.
    std::string readAll(const std::filesystem::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The order of the members matters: each one is built from the one above it.
    struct MeshExporterFixture : ::testing::Test
    {
        std::filesystem::path mRoot = ArvTest::TempPath("mesh-export");
        // The comma expression creates the folder first and then hands its path on, so the
        // directory exists by the time the resource object is built.
        BWResource mResources{(std::filesystem::create_directories(mRoot), mRoot)};
        MeshExporter mExporter{mResources};

        // Static meshes are checked with the content folder's rules.
        void SetUp() override { FObjectPath::SetContentRoot(ARV_CONTENT_DIR); }
        // The content root is global and would otherwise carry over into the next case.
        void TearDown() override { FObjectPath::SetContentRoot({}); }

        // The error text is dropped here; callers check the pointer instead.
        DataSectionPtr section(const std::string& aResource)
        {
            std::string error;
            return mResources.openSection(aResource, error);
        }
    };
}

TEST_F(MeshExporterFixture, WritesTheFourFilesOfAMeshAndKeepsAModelsOtherEntries)
{
    // An older model file is put in place first, with an entry to keep, one of the full kind and
    // two of the nodeless kind, to see what a new export does with each.
    std::filesystem::create_directories(mRoot / "models/meshes");
    std::ofstream(mRoot / "models/meshes/rock_a.model")
        << "<root><nodefullVisual>old</nodefullVisual><extent>12</extent><nodelessVisual>a</nodelessVisual>"
           "<nodelessVisual>b</nodelessVisual></root>";
    static int object;
    // The name is given in mixed case and every file is looked up in lower case: the exporter
    // lowers the path.
    ASSERT_TRUE(mExporter.exportHulls(&object, "models/Meshes/Rock_A", Triangle)) << mExporter.lastError();

    const DataSectionPtr visual = section("models/meshes/rock_a.visual");
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->readString("node/identifier"), "Scene Root");
    EXPECT_EQ(visual->readString("node/transform/row1"), "0.000000 1.000000 0.000000");
    // Points (x, y, z) land on (0.01 y, 0.01 x, 0.01 z) and are written (x, z, y).
    EXPECT_EQ(visual->readString("boundingBox/min"), "2.000000 3.000000 1.000000");
    // The corners span x 100 to 400, y 200 to 500 and z 300 to 600. Scaled by 0.01 and written as
    // (y, z, x), the largest values are 5, 6 and 4.
    EXPECT_EQ(visual->readString("boundingBox/max"), "5.000000 6.000000 4.000000");
    EXPECT_EQ(visual->readString("renderSet/geometry/vertices"), "Scene Root.vertices");

    std::string error;
    const auto primitives = BinSection::load((mRoot / "models/meshes/rock_a.primitives").string(), error);
    ASSERT_TRUE(primitives) << error;
    EXPECT_NE(primitives->block("Scene Root.indices"), nullptr);
    EXPECT_NE(primitives->block("Scene Root.vertices"), nullptr);
    const DataSectionPtr dump = section("models/meshes/rock_a.primitives.xml");
    ASSERT_NE(dump, nullptr);
    // The dump writes the indices 0, 1 and 2 in the same six-decimal form as the coordinates.
    EXPECT_EQ(dump->readString("faces/face"), "0.000000 1.000000 2.000000");

    const DataSectionPtr model = section("models/meshes/rock_a.model");
    ASSERT_NE(model, nullptr);
    std::vector<std::string> entries;
    for (const DataSectionPtr& child : *model)
        entries.push_back(child->sectionName() + "=" + child->asString());
    // The unrelated extent stays, the nodefullVisual entry is dropped, and the two old
    // nodelessVisual entries give way to a single new one.
    EXPECT_EQ(entries, (std::vector<std::string>{"extent=12", "nodelessVisual=models/meshes/rock_a"}));
    // Nothing but the four files and no temporary beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mRoot / "models/meshes"), {}), 4);

    // Once per exporter: the second request writes nothing.
    std::filesystem::remove(mRoot / "models/meshes/rock_a.visual");
    // The visual was deleted just before, so its absence shows that the repeated request was
    // skipped, even though it reports success.
    EXPECT_TRUE(mExporter.exportHulls(&object, "models/Meshes/Rock_A", Triangle));
    EXPECT_FALSE(std::filesystem::exists(mRoot / "models/meshes/rock_a.visual"));
}

TEST_F(MeshExporterFixture, RefusesNamesOf42CharactersAndMeshesWithoutVertices)
{
    // The limit applies to the name after "models/": 41 characters are written and 42 are refused.
    // A mesh without hulls has no vertices and is refused as well.
    const struct
    {
        std::string Resource;
        std::vector<FKConvexElem> Hulls;
        bool Written;
    } cases[] = {{"models/" + std::string(41, 'a'), Triangle, true},
                 {"models/" + std::string(42, 'b'), Triangle, false},
                 {"models/empty", {}, false}};
    for (const auto& test : cases)
    {
        // A new exporter for each row keeps the error of one row from showing up in the next.
        MeshExporter exporter(mResources);
        EXPECT_EQ(exporter.exportHulls(&test, test.Resource, test.Hulls), test.Written) << test.Resource;
        EXPECT_EQ(std::filesystem::exists(mRoot / (test.Resource + ".visual")), test.Written) << test.Resource;
        EXPECT_EQ(std::filesystem::exists(mRoot / (test.Resource + ".model")), test.Written) << test.Resource;
        // The error text must be empty exactly when the files were written.
        EXPECT_EQ(exporter.lastError().empty(), test.Written) << exporter.lastError();
    }
}

// A dump that cannot be replaced used to leave the new visual and primitives
// beside the old dump: the export must stay old whole.
TEST_F(MeshExporterFixture, AFileThatCannotBeReplacedPutsTheOthersBack)
{
    static int first;
    ASSERT_TRUE(mExporter.exportHulls(&first, "models/rock", Triangle));
    // The old bytes are kept in memory, since the files themselves are what the failed export
    // might change.
    const std::string oldVisual = readAll(mRoot / "models/rock.visual");
    const std::string oldPrimitives = readAll(mRoot / "models/rock.primitives");
    const std::string oldModel = readAll(mRoot / "models/rock.model");
    // A folder where the dump goes: its replacement fails.
    std::filesystem::remove(mRoot / "models/rock.primitives.xml");
    // The folder is not empty, so a file cannot be renamed over it and a plain remove cannot take
    // it away.
    std::filesystem::create_directories(mRoot / "models/rock.primitives.xml/busy");

    // The first exporter has already written this mesh and would skip it without trying, so a
    // second one is needed.
    MeshExporter second(mResources);
    // A triangle of another size gives other bounds and vertices, so files equal to the old ones
    // can only be the old ones.
    const std::vector<FKConvexElem> larger = {{{{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}}, {0, 1, 2}}};
    EXPECT_FALSE(second.exportHulls(&first, "models/rock", larger));
    EXPECT_EQ(readAll(mRoot / "models/rock.visual"), oldVisual);
    EXPECT_EQ(readAll(mRoot / "models/rock.primitives"), oldPrimitives);
    EXPECT_EQ(readAll(mRoot / "models/rock.model"), oldModel);

    // Files that did not exist before are taken away again.
    static int fresh;
    // The same obstacle under a name with no earlier export: here, going back means that no visual
    // or primitives file exists.
    std::filesystem::create_directories(mRoot / "models/new.primitives.xml/busy");
    EXPECT_FALSE(second.exportHulls(&fresh, "models/new", Triangle));
    EXPECT_FALSE(std::filesystem::exists(mRoot / "models/new.visual"));
    EXPECT_FALSE(std::filesystem::exists(mRoot / "models/new.primitives"));
}

TEST_F(MeshExporterFixture, ThePrimitivesCarryTheTreeOfTheirTriangles)
{
    // Two parallel faces a metre apart and one across them: three nodes.
    const std::vector<FKConvexElem> hull = {
        {{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}, {100, 0, 100}, {0, 100, 100}}, {0, 1, 2, 3, 4, 5, 0, 1, 3}}};
    static int object;
    // Six corners and nine indices make three triangles: one at z 0, one at z 100 and one standing
    // in the plane y 0.
    ASSERT_TRUE(mExporter.exportHulls(&object, "models/tree", hull)) << mExporter.lastError();
    std::string error;
    const auto primitives = BinSection::load((mRoot / "models/tree.primitives").string(), error);
    ASSERT_TRUE(primitives) << error;
    const std::string* bsp = primitives->block("bsp2");
    ASSERT_NE(bsp, nullptr);
    // The block begins with eight characters of name, followed by the node count at offset 8 and
    // the triangle count at 12, which makes a head of 16 bytes.
    EXPECT_EQ(bsp->substr(0, 8), "bsp2tree");
    const std::int32_t nodes = ExportBytes::i32At(*bsp, 8);
    const std::int32_t triangles = ExportBytes::i32At(*bsp, 12);
    EXPECT_EQ(triangles, 3);
    EXPECT_EQ(nodes, 3);
    // A node takes 32 bytes and a triangle 40, so three of each give 16 + 96 + 120 = 232 bytes. A
    // size that differs means that the counts do not describe the data.
    EXPECT_EQ(bsp->size(), 16u + 32u * static_cast<std::size_t>(nodes) + 40u * static_cast<std::size_t>(triangles));
    const std::string* materials = primitives->block("bsp2_materials");
    ASSERT_NE(materials, nullptr);
    const DataSectionPtr ids = DataSection::parseXml(*materials, "bsp2_materials", error);
    ASSERT_NE(ids, nullptr) << error;
    EXPECT_EQ(ids->sectionName(), "temp_bsp_materials.xml");
    EXPECT_EQ(ids->readString("id"), "empty");
    // The tree belongs inside the primitives file, so no file of its own may be left beside it.
    EXPECT_FALSE(std::filesystem::exists(mRoot / "models/tree.bsp"));
}

TEST_F(MeshExporterFixture, TemporariesAreNumberedOverTheRunAndNoneStays)
{
    static int first;
    static int second;
    static int third;
    // The counter belongs to the whole process and other cases may have moved it, so everything is
    // measured from its value here.
    const std::uint32_t start = MeshExporter::temporaryCounter();
    ASSERT_TRUE(mExporter.exportHulls(&first, "models/a", Triangle)) << mExporter.lastError();
    EXPECT_EQ(MeshExporter::temporaryCounter(), start + 1);
    // Another exporter goes on counting; a folder in the way of its
    // temporary visual stops the export before anything is written.
    MeshExporter other(mResources);
    char blocked[64];
    // A temporary takes the current count as its number and the count then goes up. With a start
    // of 5, mesh a used 005, so mesh b will use 006 and finds a folder in its place.
    std::snprintf(blocked, sizeof blocked, "exporter_%03u_temp.visual", start + 1);
    std::filesystem::create_directories(mRoot / "models" / blocked / "busy");
    EXPECT_FALSE(other.exportHulls(&second, "models/b", Triangle));
    EXPECT_EQ(other.lastError(), "Unable to open file '" + (mRoot / "models" / blocked).string() + "' for writing!");
    EXPECT_FALSE(std::filesystem::exists(mRoot / "models/b.visual"));
    // The obstacle has to go before the last check, which would find "temp" in its name.
    std::filesystem::remove_all(mRoot / "models" / blocked);
    ASSERT_TRUE(other.exportHulls(&third, "models/c", Triangle)) << other.lastError();
    // Three exports were tried and the failed one used up its number too, so no number is given
    // out twice.
    EXPECT_EQ(MeshExporter::temporaryCounter(), start + 3);
    for (const auto& entry : std::filesystem::directory_iterator(mRoot / "models"))
        EXPECT_EQ(entry.path().filename().string().find("temp"), std::string::npos) << entry.path();
}

// A previous primitives file that is no container may hold blocks of
// other meshes: it is refused, and every old file kept.
TEST_F(MeshExporterFixture, APreviousPrimitivesFileThatCannotBeOpenedStopsTheExport)
{
    std::filesystem::create_directories(mRoot / "models");
    std::ofstream(mRoot / "models/broken.primitives") << "not a container";
    // An old visual with a value of its own makes it visible if the export replaces any file
    // before it refuses.
    std::ofstream(mRoot / "models/broken.visual") << "<root><materialKind>stone</materialKind></root>";
    static int object;
    EXPECT_FALSE(mExporter.exportHulls(&object, "models/broken", Triangle));
    // Only the beginning is compared; the reason after the path comes from the container's loader.
    EXPECT_EQ(mExporter.lastError().rfind("Unable to open primitives file " +
                                              (mRoot / "models/broken.primitives").string() + ": ",
                                          0),
              0u)
        << mExporter.lastError();
    EXPECT_EQ(readAll(mRoot / "models/broken.primitives"), "not a container");
    EXPECT_EQ(readAll(mRoot / "models/broken.visual"), "<root><materialKind>stone</materialKind></root>");
    EXPECT_FALSE(std::filesystem::exists(mRoot / "models/broken.model"));
}

TEST_F(MeshExporterFixture, AStaticMeshThatBreaksARuleKeepsThePreviousFiles)
{
    // The content folder's rules and one that no export meets.
    const std::filesystem::path content = mRoot / "content";
    std::filesystem::create_directories(content);
    std::string rules = readAll(std::filesystem::path(ARV_CONTENT_DIR) / "visual_rules.xml");
    // The extra rule goes in front of the last closing tag, so that it becomes one more child of
    // that exportKind. Without the tag there is no place for it, and the case stops.
    const std::size_t end = rules.rfind("</exportKind>");
    ASSERT_NE(end, std::string::npos);
    rules.insert(end, "<required><entry>lodDistance</entry><form>float</form></required>");
    std::ofstream(content / "visual_rules.xml") << rules;

    static int object;
    // Still under the content folder's own rules, so this export passes and leaves four files to
    // protect.
    ASSERT_TRUE(mExporter.exportHulls(&object, "models/strict/rock", Triangle));
    const std::string oldVisual = readAll(mRoot / "models/strict/rock.visual");
    FObjectPath::SetContentRoot(content);
    // A new exporter again, because the first would skip a mesh that it has already written.
    MeshExporter strict(mResources);
    // The last argument is the name used in the error text. When it is left out, the message names
    // the resource path instead.
    EXPECT_FALSE(strict.exportHulls(&object, "models/strict/rock", Triangle, "Meshes.Rock"));
    EXPECT_EQ(strict.lastError(), "Mesh Meshes.Rock failed validity checking: 'lodDistance' is missing");
    EXPECT_EQ(readAll(mRoot / "models/strict/rock.visual"), oldVisual);
    // The four old files and nothing else: the refused export leaves no temporary.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mRoot / "models/strict"), {}), 4);
}

TEST_F(MeshExporterFixture, AMeshWithACollisionBoxIsRefusedAsNonConvex)
{
    // One triangle drawn, as a hull and as a box: the box is neither drawn
    // nor a hull, and the server cannot take it.
    const float positions[9] = {0, 0, 0, 100, 0, 0, 0, 100, 0};
    // Nine floats are 36 bytes, the length stated for the buffer and its view. All three meshes
    // use the same positions; only the prefixes UCX and UBX make the second a hull and the third a
    // box.
    const std::string glb = WorldTest::Glb(
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],"meshes":[)"
        R"({"name":"Mesh","primitives":[{"attributes":{"POSITION":0}}]},)"
        R"({"name":"UCX_0","primitives":[{"attributes":{"POSITION":0}}]},)"
        R"({"name":"UBX_0","primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("nodes":[{"mesh":0},{"mesh":1},{"mesh":2}]})",
        std::string(reinterpret_cast<const char*>(positions), sizeof positions));
    const std::filesystem::path content = mRoot / "boxed-content";
    std::filesystem::create_directories(content / "Meshes/Test");
    std::ofstream(content / "Meshes/Test/Boxed.glb", std::ios::binary) << glb;
    FObjectPath::SetContentRoot(content);
    const UStaticMesh* mesh = appLoadStaticMesh(L"Meshes.Test.Boxed");
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->bPlaceholder);
    // The three counts show where each mesh went: one triangle is drawn, one hull is kept and the
    // box is only counted as a simple element.
    EXPECT_EQ(mesh->RenderData->Indices.size(), 3u);
    EXPECT_EQ(mesh->CollisionHulls.size(), 1u);
    EXPECT_EQ(mesh->SimpleCollisionElements, 1);

    EXPECT_FALSE(mExporter.exportMesh(*mesh));
    EXPECT_EQ(mExporter.lastError(),
              "The collision geometry for static mesh 'Meshes.Test.Boxed' contains non-convex elements.");
    // Not even the folder is made, so the refusal comes before anything is written.
    EXPECT_FALSE(std::filesystem::exists(mRoot / "models/meshes/test"));
}
