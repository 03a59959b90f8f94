/*
 * Checks how a level becomes the server's 100 m chunks: identifiers, boundaries, the navigation
 * block, terrain, and model and cover entries. The fixture owns a world with one level. A test
 * fills that level and mPieces first and then calls Chunk(), whose BWChunk reads them to build
 * bytes or an XMLSection, and the results are compared with exact offsets and strings. Expected
 * positions are in metres: engine Y / 100 becomes server x, engine Z / 100 becomes y and engine X
 * / 100 becomes z, with 100 m per chunk index taken off x and z. The BWMatrix and BWExporter tests
 * cover the rotations and the chunk index without a level.
 */
#include "editor/export/BWChunk.h"

#include "editor/export/BWExporter.h"
#include "editor/export/BWMatrix.h"
#include "editor/export/ExportPieces.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "world/ARVCoverNodeComponent.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"
#include "platform/server/XMLSection.h"
#include "tests/TestTempPath.h"
#include "tests/editor/export/ExportBytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
    using ExportBytes::f32At;
    using ExportBytes::i32At;

    // A world with one level to hold terrain pieces.
    class ChunkLevelTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mRoot = ArvTest::TempPath("chunk-level");
            std::filesystem::create_directories(mRoot);
            mWorld = ConstructObject<UWorld>();
            // Rooted so that garbage collection keeps the world while the test holds it only
            // through plain pointers.
            mWorld->AddToRoot();
            GWorld = mWorld;
            mLevel = mWorld->GetPersistentLevel();
        }
        void TearDown() override
        {
            // The global is cleared before the objects go, so it never points to a destroyed
            // world.
            GWorld = nullptr;
            UObject::StaticExit();
        }
        // A square piece of aSide vertices, aRowOff and aColOff vertices into
        // chunk (0, 0), every raw height aRaw.
        ATerrain* AddPiece(std::int32_t aRowOff, std::int32_t aColOff, std::int32_t aSide = 21,
                           std::uint16_t aRaw = 32768)
        {
            // With a scale of 100 units a vertex, rows run along engine X and columns along engine
            // Y, one vertex per metre. A piece of 21 vertices spans 20 m, so pieces placed 20
            // vertices apart share their edge vertices, and five in a row cover vertices 0 to 100.
            auto* terrain = mLevel->SpawnActor<ATerrain>(NAME_None, FVector(aRowOff * 100.0f, aColOff * 100.0f, 0));
            terrain->DrawScale3D = FVector(100, 100, 1);
            EXPECT_TRUE(terrain->SetHeights(aSide, aSide, std::vector<std::uint16_t>(aSide * aSide, aRaw)));
            return terrain;
        }
        BWChunk Chunk(std::int32_t aX = 0, std::int32_t aZ = 0, std::uint16_t aEdges = 0)
        {
            // Built anew on each call, so whatever a test needs in mLevel, its package or mPieces
            // must be set before this.
            return BWChunk(*mLevel, aX, aZ, aEdges, mPieces, "World", mResources);
        }

        std::filesystem::path mRoot;
        BWResource mResources{ArvTest::TempPath("chunk-level")};
        UWorld* mWorld = nullptr;
        ULevel* mLevel = nullptr;
        FExportPieces mPieces;
    };
}

TEST(BWChunk, IdentifiersNameTheOriginGroupsDirectlyAndOtherChunksInTheirGroupFolder)
{
    // Each index is written as four hex digits of its 16-bit two's complement, x before z, so -2
    // gives fffe. The group is the index shifted right by four: 16 falls in group 001 and -17 in
    // group ffe. Indices from -16 to 15 on both axes lie in groups 0 and -1 and get no folder; one
    // axis outside that range is enough to add it.
    const struct
    {
        std::int32_t mX, mZ;
        const char* mIdentifier;
    } cases[] = {
        {0, 0, "00000000o"},           {-1, -1, "ffffffffo"},          {3, -2, "0003fffeo"},
        {15, -16, "000ffff0o"},        {16, 0, "001x000x/sep/00100000o"}, {-17, 0, "ffex000x/sep/ffef0000o"},
        {20, -20, "001xffex/sep/0014ffeco"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mIdentifier);
        EXPECT_EQ(BWChunk::chunkIdentifier(testCase.mX, testCase.mZ), testCase.mIdentifier);
    }
}

TEST(BWMatrix, EachRotationTurnsItsAxisTheWayThePlatformFrameTurns)
{
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const struct
    {
        const char* mName;
        FMatrix mMatrix;
        FVector mIn, mOut;
    } cases[] = {
        {"yaw turns +x to -z", BWMatrix::RotationY(quarter), {1, 0, 0}, {0, 0, -1}},
        {"pitch turns +y to +z", BWMatrix::RotationX(quarter), {0, 1, 0}, {0, 0, 1}},
        {"roll turns +x to +y", BWMatrix::RotationZ(quarter), {1, 0, 0}, {0, 1, 0}},
        {"scale", BWMatrix::Scaling(2, 3, 4), {1, 1, 1}, {2, 3, 4}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        // The cosine of a float quarter turn is not exactly zero, so the components are compared
        // with a tolerance.
        const FVector out = testCase.mMatrix.TransformPosition(testCase.mIn);
        EXPECT_NEAR(out.X, testCase.mOut.X, 1e-6f);
        EXPECT_NEAR(out.Y, testCase.mOut.Y, 1e-6f);
        EXPECT_NEAR(out.Z, testCase.mOut.Z, 1e-6f);
    }
}

TEST_F(ChunkLevelTest, BoundariesKeepTheirPlanesAndLosePortalsOnlyOnTheSpaceEdges)
{
    // The chunk lies on the low x and low z edges of its space, so sides 0 and 4 have no
    // neighbour. Side 1 leads to (4, -2) and side 5 to (3, -1); sides 2 and 3 lead to earth and
    // heaven, which the edge flags leave alone.
    const BWChunk chunk = Chunk(3, -2, BWChunk::EdgeMinX | BWChunk::EdgeMinZ);
    const char* portals[6] = {nullptr, "0004fffeo", "earth", "heaven", nullptr, "0003ffffo"};
    for (std::int32_t side = 0; side < 6; ++side)
    {
        SCOPED_TRACE(side);
        const ChunkBoundary& boundary = chunk.boundary(side);
        if (portals[side] == nullptr)
            EXPECT_TRUE(boundary.Portals.empty());
        else
        {
            // An assertion rather than an expectation, because the next line indexes the first
            // portal.
            ASSERT_EQ(boundary.Portals.size(), 1u);
            EXPECT_EQ(boundary.Portals[0].Chunk, portals[side]);
        }
    }
    // Normals point into the chunk, and a point p is inside where Normal · p >= D. For side 1 that
    // is -x >= -100, so x is at most 100.
    EXPECT_EQ(chunk.boundary(0).Normal, FVector(1, 0, 0));
    EXPECT_EQ(chunk.boundary(1).Normal, FVector(-1, 0, 0));
    EXPECT_EQ(chunk.boundary(1).D, -100.0f);
    EXPECT_EQ(chunk.boundary(2).D, -20000.0f);
    EXPECT_EQ(chunk.boundary(3).D, -20000.0f);
    // Portal points are two-dimensional in the plane of their side, with a zero third component.
    // The height of 20000 comes first on side 5 but second on side 1.
    EXPECT_EQ(chunk.boundary(5).Portals[0].Points[1], FVector(20000, 0, 0));
    EXPECT_EQ(chunk.boundary(1).Portals[0].Points[2], FVector(100, 20000, 0));

    XMLSection root("root");
    chunk.writeDescription(root);
    EXPECT_EQ(root.child(1).openSection("d")->asString(), "-100.000000");
    // The chunk's origin in metres: 3 * 100 and -2 * 100.
    EXPECT_EQ(root.openSection("transform/row3")->asString(), "300.000000 0.000000 -200.000000");
}

TEST_F(ChunkLevelTest, TheNavigationBlockIsTheChunkSquareGrownByHalfAMetre)
{
    const std::string bytes = Chunk().navmeshBytes();
    // 28 bytes come before the vertices, then four vertices of 12 bytes: 28 + 48 = 76.
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_EQ(i32At(bytes, 0), 0);
    EXPECT_EQ(f32At(bytes, 4), 0.5f);
    EXPECT_EQ(i32At(bytes, 8), 1);
    EXPECT_EQ(i32At(bytes, 12), 4);
    EXPECT_EQ(f32At(bytes, 16), 0.0f);
    EXPECT_EQ(i32At(bytes, 24), 4);
    // The corners in order round the square from 0 to 100, pushed out by 0.5 on every side. The
    // order is part of what is checked.
    const float expected[4][2] = {{100.5f, 100.5f}, {100.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 100.5f}};
    for (std::size_t v = 0; v < 4; ++v)
    {
        EXPECT_EQ(f32At(bytes, 28 + 12 * v), expected[v][0]);
        EXPECT_EQ(f32At(bytes, 32 + 12 * v), expected[v][1]);
        EXPECT_EQ(i32At(bytes, 36 + 12 * v), 0);
    }
}

TEST_F(ChunkLevelTest, TerrainPiecesOnTheTwentyVertexGridMakeTheGridOnlyWhenTheyReachBothFarEdges)
{
    // The case's position in this table decides which grid the loop below lays out, so reordering
    // the rows changes what they test. mOffsets only adds further pieces.
    const struct
    {
        const char* mName;
        std::vector<std::pair<int, int>> mOffsets;
        bool mBuilt;
    } cases[] = {
        {"one piece of 101", {}, true},
        {"25 pieces of 21", {}, true},
        {"25 pieces less (80, 80)", {}, true},
        {"no last row", {}, false},
        {"a piece 30 vertices in", {{0, 30}}, false},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n)
    {
        SCOPED_TRACE(cases[n].mName);
        // The level is shared by all cases, so the pieces of the previous one must go. The loop
        // walks a copy because destroying an actor may change the level's own list.
        for (AActor* actor : std::vector<AActor*>(mLevel->GetActors()))
            if (actor->IsA(ATerrain::StaticClass()))
                mLevel->DestroyActor(actor);
        if (n == 0)
            AddPiece(0, 0, 101);
        // Case 2 leaves out only the corner piece: its neighbours at (80, 60) and (60, 80) still
        // reach row 100 and column 100, so the grid is built with a gap. Case 3 leaves out the
        // last row of pieces and stops at row 80. Case 4 gets none of these, just a piece at
        // column 30, which is no multiple of 20.
        for (int r = 0; r < 5 && n >= 1 && n <= 3; ++r)
            for (int c = 0; c < 5; ++c)
                if (!(n == 2 && r == 4 && c == 4) && !(n == 3 && r == 4))
                    AddPiece(20 * r, 20 * c);
        for (const auto& [row, column] : cases[n].mOffsets)
            AddPiece(row, column);
        std::vector<float> heights;
        std::vector<std::uint8_t> holes;
        EXPECT_EQ(Chunk().buildTerrain(heights, holes), cases[n].mBuilt);
        if (cases[n].mBuilt)
        {
            // 101 vertices a side plus one border vertex at both ends make 103; holes are counted
            // per square, 100 by 100.
            EXPECT_EQ(heights.size(), 103u * 103u);
            EXPECT_EQ(holes.size(), 10000u);
        }
    }
}

TEST_F(ChunkLevelTest, HeightsScaleFromTheMidValueAndTheBordersRepeatTheirInnerNeighbours)
{
    ATerrain* terrain = AddPiece(0, 0, 101, 32768);
    terrain->Location.Z = 7.0f;
    // 128 raw steps above the middle value 32768 make one unit at a Z scale of 1, which is 0.01 m.
    // The second height is 256 steps above and gives 0.02.
    terrain->SetHeight(0, 0, 32896);
    terrain->SetHeight(56, 100, 32896 + 128);
    std::vector<float> heights;
    std::vector<std::uint8_t> holes;
    ASSERT_TRUE(Chunk().buildTerrain(heights, holes));
    // Indices include the border, so vertex (r, c) of the terrain is found at (r + 1, c + 1): the
    // height set at (56, 100) is read at (57, 101). Rows and columns 0 and 102 are border.
    auto at = [&](int aRow, int aColumn) { return heights[static_cast<std::size_t>(aRow * 103 + aColumn)]; };
    EXPECT_FLOAT_EQ(at(1, 1), 0.01f + 7.0f);
    EXPECT_EQ(at(0, 0), at(1, 1));
    EXPECT_EQ(at(50, 50), 7.0f);
    EXPECT_FLOAT_EQ(at(57, 101), 0.02f + 7.0f);
    EXPECT_EQ(at(57, 102), at(57, 101));
    EXPECT_EQ(at(102, 57), at(101, 57));
}

TEST(BWChunkTerrain, TheTerrainBlockFollowsItsLayoutAndRefusesGridsThatDoNotFit)
{
    std::vector<float> heights(103 * 103, 0.0f);
    // Marking the first height and the last hole shows that both arrays land at their exact place
    // in the block.
    heights[0] = 1.5f;
    std::vector<std::uint8_t> holes(10000, 0);
    holes[9999] = 1;
    const std::string bytes = BWChunk::terrainBytes(heights, holes, 100, 100);
    // 256 bytes of header, 4 * 128 of texture slots, 42436 of heights, 42436 and 21218 for the two
    // layers after them, 10000 holes and 10609 closing bytes add up to 127467.
    ASSERT_EQ(bytes.size(), 127467u);
    EXPECT_EQ(i32At(bytes, 0), 257);
    EXPECT_EQ(i32At(bytes, 4), 103);
    EXPECT_EQ(f32At(bytes, 12), 1.0f);
    EXPECT_EQ(i32At(bytes, 16), 4);
    EXPECT_EQ(i32At(bytes, 20), 128);
    EXPECT_EQ(bytes.substr(32, 224), std::string(224, '\0'));
    // The explicit length keeps the closing null in the comparison; built from the literal alone,
    // the string would end before it.
    EXPECT_EQ(bytes.substr(256 + 128, 29), std::string("helpers/maps/aid_builder.dds\0", 29));
    EXPECT_EQ(f32At(bytes, 768), 1.5f);
    // 42436 is 103 * 103 * 4, one float for each height; the 21218 further on is two bytes for
    // each.
    const std::size_t blend = 768 + 42436;
    EXPECT_EQ(bytes.substr(blend, 4), std::string("\xFF\x80\x80\x00", 4));
    EXPECT_EQ(bytes.substr(blend + 42436, 2), std::string("\xFF\x00", 2));
    const std::size_t holeMap = blend + 42436 + 21218;
    EXPECT_EQ(bytes[holeMap + 9999], 1);
    EXPECT_EQ(bytes.substr(holeMap + 10000), std::string(10609, '\0'));

    // Bad input is answered with an empty block: no heights at all, a 100 by 99 grid against 10000
    // holes, then 10 holes for a grid of 10000.
    EXPECT_TRUE(BWChunk::terrainBytes({}, holes, 100, 100).empty());
    EXPECT_TRUE(BWChunk::terrainBytes(heights, holes, 100, 99).empty());
    EXPECT_TRUE(BWChunk::terrainBytes(heights, std::vector<std::uint8_t>(10), 100, 100).empty());
}

namespace
{
    // A "%f %f %f" value near aWanted: a turn by a float quarter leaves
    // "-0.000000" where a hand would write 0.
    void ExpectVector(const XMLSection& aSection, const FVector& aWanted)
    {
        SCOPED_TRACE(aSection.asString());
        float x = 0, y = 0, z = 0;
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_EQ(std::sscanf(aSection.asString().c_str(), "%f %f %f", &x, &y, &z), 3);
        EXPECT_NEAR(x, aWanted.X, 1e-5f);
        EXPECT_NEAR(y, aWanted.Y, 1e-5f);
        EXPECT_NEAR(z, aWanted.Z, 1e-5f);
    }

    // The mesh gets nothing but a path, from which the entry's name is formed: lower case, dots
    // turned to slashes, "models/" in front and ".model" behind.
    AStaticMeshActor* AddMeshActor(ULevel& aLevel, const wchar_t* aPath, const FVector& aLocation)
    {
        auto* actor = aLevel.SpawnActor<AStaticMeshActor>(NAME_None, aLocation);
        actor->PostBeginPlay();
        auto* mesh = ConstructObject<UStaticMesh>();
        mesh->SourcePath = aPath;
        actor->StaticMeshComponent->SetStaticMesh(mesh);
        return actor;
    }
}

TEST_F(ChunkLevelTest, ModelEntriesNameWrittenPiecesByNumberAndCollidingMeshesByTheirPath)
{
    mLevel->Model.Nodes.resize(1);
    mLevel->Package = UPackage::ForMap(L"Maps/W/W-00020001");
    // The flag says whether a piece was written. The middle one gets no entry but keeps its
    // number, so the third is still called "-2".
    mPieces = {{{500, 600, 700}, true}, {{0, 0, 0}, false}, {{20000, 30000, 0}, true}};
    AStaticMeshActor* rock = AddMeshActor(*mLevel, L"Meshes.Environment.Rock_A", {10300, 20400, 150});
    rock->Rotation.Yaw = 16384;
    rock->DrawScale = 2.0f;
    // Without collision the actor gets no entry, which leaves two pieces and the rock.
    AddMeshActor(*mLevel, L"Meshes.Environment.Ghost", {0, 0, 0})->bCollideActors = false;
    // A mesh made in the editor (the quad selection's) has no file: no entry
    // naming "models/.model".
    AddMeshActor(*mLevel, L"", {100, 100, 0});

    XMLSection root("root");
    Chunk(2, 1).writeDescription(root);
    std::vector<XMLSection*> models;
    for (std::size_t i = 0; i < root.countChildren(); ++i)
        if (root.child(i).sectionName() == "model")
            models.push_back(&root.child(i));
    ASSERT_EQ(models.size(), 3u);
    const std::string lower = "w-00020001";
    EXPECT_EQ(models[0]->openSection("resource")->asString(),
              "models/" + lower + "/model_" + lower + "-0.model");
    // From (500, 600, 700) in chunk (2, 1): x = 6 - 200, y = 7, z = 5 - 100.
    EXPECT_EQ(models[0]->openSection("transform/row3")->asString(), "-194.000000 7.000000 -95.000000");
    EXPECT_EQ(models[1]->openSection("resource")->asString(), "models/" + lower + "/model_" + lower + "-2.model");
    EXPECT_EQ(models[2]->openSection("resource")->asString(), "models/meshes/environment/rock_a.model");
    // A quarter yaw, twice the size: +x of the mesh goes to -z.
    ExpectVector(*models[2]->openSection("transform/row0"), {0, 0, -2});
    EXPECT_EQ(models[2]->openSection("transform/row3")->asString(), "4.000000 1.500000 3.000000");
    EXPECT_EQ(root.openSection("entity"), nullptr) << "no cover nodes, no cover set";
    EXPECT_EQ(root.openSection("coverSet"), nullptr);
}

TEST_F(ChunkLevelTest, CoverNodesAreNumberedFromOneWithWorldPositionsAndOrientations)
{
    // In server metres the wall stands at x = 2, z = 1. A rotation of 16384 is a quarter of the
    // 65536 steps in a full turn.
    AStaticMeshActor* wall = AddMeshActor(*mLevel, L"Meshes.Environment.Wall", {100, 200, 0});
    wall->Rotation.Yaw = 16384;
    // The relative node is attached first and so gets id 1. Both share the same numbers, so any
    // difference in the output comes from the absolute flags.
    for (const bool absolute : {false, true})
    {
        auto* node = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), wall);
        node->Translation = FVector(100, 0, 0);
        node->Rotation.Yaw = 16384;
        node->bAbsoluteTranslation = absolute;
        node->bAbsoluteRotation = absolute;
        node->CoverHeight = 2;
        node->CoverWidth = 1.5f;
        wall->AttachComponent(node);
    }
    XMLSection root("root");
    Chunk().writeDescription(root);
    ASSERT_NE(root.openSection("entity"), nullptr);
    EXPECT_EQ(root.openSection("entity/properties/chunkName")->asString(), "00000000o");
    // The cover entity sits in the middle of the 100 m chunk, not at the wall.
    EXPECT_EQ(root.openSection("entity/transform/row3")->asString(), "50.000000 0.000000 50.000000");
    XMLSection* nodes = root.openSection("coverSet/coverNodes");
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->countChildren(), 2u);
    XMLSection& first = nodes->child(0);
    XMLSection& second = nodes->child(1);
    EXPECT_EQ(first.openSection("id")->asString(), "1");
    EXPECT_EQ(second.openSection("id")->asString(), "2");
    // 1 m along the wall's engine x (server z), which its quarter yaw turns
    // to server x; the absolute node stays where its translation says.
    ExpectVector(*first.openSection("position"), {3, 0, 1});
    EXPECT_EQ(second.openSection("position")->asString(), "0.000000 0.000000 1.000000");
    EXPECT_EQ(first.openSection("coverheight")->asString(), "2");
    EXPECT_EQ(first.openSection("coverwidth")->asString(), "1.500000");
    // The wall's quarter turn and the node's own add up to half a turn, pi; the absolute node
    // keeps just its own quarter, pi / 2.
    EXPECT_EQ(first.openSection("orientation")->asString(), "3.141593");
    EXPECT_EQ(second.openSection("orientation")->asString(), "1.570796");
}

TEST_F(ChunkLevelTest, APieceFarOutInTheWorldKeepsItsEntry)
{
    // Regression: a position of 262144 units or more marked a piece unwritten, so real pieces past 26 chunks were lost.
    mLevel->Model.Nodes.resize(1);
    mPieces = {{{300000, 300000, 0}, true}, {{0, 0, 0}, false}};
    XMLSection root("root");
    // 300000 units are 3000 m, exactly the origin of chunk 30, so the entry's position comes out
    // as zero on all axes.
    Chunk(30, 30).writeDescription(root);
    XMLSection* model = root.openSection("model");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->openSection("transform/row3")->asString(), "0.000000 0.000000 0.000000");
}

TEST(BWExporter, ChunkIndicesCountTenThousandUnitsAChunkWithNegativesFromMinusOne)
{
    // Negative values lose their fraction first, so -10000.5 counts as -10000 and stays in chunk
    // -1, where a plain floor of value / 10000 would give -2. Yet -0.5 is already in chunk -1, and
    // -10001 is the first whole unit of chunk -2.
    const std::pair<float, std::int16_t> cases[] = {{0, 0},       {9999.9f, 0},   {10000, 1},     {20000, 2},
                                                    {-0.5f, -1},  {-10000, -1},   {-10000.5f, -1}, {-10001, -2},
                                                    {-20001, -3}};
    for (const auto& [value, index] : cases)
        EXPECT_EQ(BWExporter::chunkIndex(value), index) << value;
}
