/*
 * Takes edited worlds, terrains and bitmaps through writing and reading back, and checks both the
 * values and the text on disk. The world tests share a fixture: they write small maps into a
 * scratch content folder, load them into mWorld, change actors, save with SaveWorldToMap and then
 * read the files or load the map again. A persistent map names its streamed levels and height
 * images by package path, so one save can write several files. The bitmap test needs no world and
 * works on byte strings in memory.
 */
#include "WorldTestSupport.h"

#include "platform/engine/UnBMP.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnTerrain.h"

namespace
{
    using EditorSavingTest = WorldTest::WorldFixture;

    std::string ReadText(const std::filesystem::path& aFile)
    {
        std::ifstream stream(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
}

TEST_F(EditorSavingTest, DistanceStreamedLevelsKeepTheirKeysAndEachLevelIsSavedAtItsOrigin)
{
    // The scratch folder has to be in place before the files are written, since the map is later
    // loaded by its package name and saved under this root.
    const std::filesystem::path root = UseScratchContent();
    // The streamed level sits at a large origin, while its own file below keeps positions relative
    // to that origin.
    WriteFile("Maps/World.umap", "ARVMap 1\n"
                                 "Begin StreamingLevel\n  Package=Maps/World-00010002\n  Origin=(X=15000,Y=25000,Z=5000)\n"
                                 "  Class=Engine.LevelStreamingDistance\n  MaxDistance=50000\n"
                                 "  DrawColor=(R=0.25,G=0.5,B=1,A=1)\n  ShouldBeVisibleInEditor=False\nEnd StreamingLevel\n");
    WriteFile("Maps/World-00010002.umap", "ARVMap 1\nBegin Actor Class=Engine.PlayerStart Name=Start\n"
                                          "  Location=(X=1,Y=2,Z=3)\nEnd Actor\n");
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/World", error)) << error;
    ASSERT_EQ(mWorld->StreamingLevels.size(), 1u);
    ULevelStreaming* chunk = mWorld->StreamingLevels.front();
    // The class has to be checked before the casts below, which would be undefined on a plain
    // streaming level.
    ASSERT_TRUE(chunk->IsA(ULevelStreamingDistance::StaticClass()));
    EXPECT_EQ(static_cast<ULevelStreamingDistance*>(chunk)->MaxDistance, 50000.0f);
    EXPECT_EQ(static_cast<ULevelStreamingDistance*>(chunk)->DrawColor, (FLinearColor{0.25f, 0.5f, 1.0f, 1.0f}));
    EXPECT_FALSE(chunk->bShouldBeVisibleInEditor);
    ASSERT_NE(chunk->LoadedLevel, nullptr);
    ASSERT_NE(chunk->LoadedLevel->Package, nullptr);
    EXPECT_EQ(chunk->LoadedLevel->Package->GetName(), L"World-00010002");
    EXPECT_EQ(mWorld->GetPersistentLevel()->Package->MapName, L"Maps/World");

    // A moved actor of the chunk is saved in the chunk's file, at the chunk's coordinates.
    AActor* start = nullptr;
    for (AActor* actor : chunk->LoadedLevel->GetActors())
        if (actor->IsA(APlayerStart::StaticClass()))
            start = actor;
    ASSERT_NE(start, nullptr);
    // Loading adds the level's origin to the stored position: 15000 + 1, 25000 + 2 and 5000 + 3.
    EXPECT_EQ(start->Location, FVector(15001, 25002, 5003));
    start->Location = FVector(15100, 25000, 5000);
    // One call, given the persistent map's path, also writes the streamed level's file. Saving
    // takes the origin off again: 15100 - 15000 = 100, and the other two axes come to 0.
    ASSERT_TRUE(SaveWorldToMap(*mWorld, (root / "Maps" / "World.umap").string(), error)) << error;
    EXPECT_NE(ReadText(root / "Maps" / "World-00010002.umap").find("Location=(X=100,Y=0,Z=0)"), std::string::npos);
    const std::string world = ReadText(root / "Maps" / "World.umap");
    for (const char* key : {"Class=Engine.LevelStreamingDistance", "MaxDistance=50000", "DrawColor=(R=0.25,G=0.5,B=1,A=1)",
                            "ShouldBeVisibleInEditor=False"})
        EXPECT_NE(world.find(key), std::string::npos) << key << "\n" << world;

    // A plain streaming level writes none of the new keys.
    FMapData plain;
    plain.StreamingLevels.push_back({L"Maps/Hills", FVector(), true, 0});
    // The whole text is compared, so a distance, colour or editor-visibility key written for a
    // plain level would fail here.
    EXPECT_EQ(WriteMapText(plain), "ARVMap 1\nBegin StreamingLevel\n  Package=Maps/Hills\n  Origin=(X=0,Y=0,Z=0)\n"
                                   "  ShouldBeLoaded=True\nEnd StreamingLevel\n");
    FMapData bad;
    EXPECT_FALSE(ParseMapText("ARVMap 1\nBegin StreamingLevel\n  Package=Maps/A\n  MaxDistance=-1\nEnd StreamingLevel\n",
                              "Bad.umap", bad, error));
    EXPECT_EQ(error, "Bad.umap:4: bad value '-1' of 'MaxDistance'");
}

TEST_F(EditorSavingTest, EditedTerrainHeightsAreWrittenAsPNGsBeforeTheMapThatNamesThem)
{
    const std::filesystem::path root = UseScratchContent();
    // The heights image must exist before the map is loaded, because the terrain in the map refers
    // to it by name.
    WriteHeights("Maps/Land/Heights.png", 3, 32768);
    WriteFile("Maps/Land.umap", "ARVMap 1\nBegin Actor Class=Engine.Terrain Name=Ground\n  DrawScale3D=(X=100,Y=100,Z=1)\n"
                                "  Heightmap=Maps.Land.Heights\nEnd Actor\n");
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Land", error)) << error;
    ATerrain* ground = nullptr;
    for (AActor* actor : mWorld->GetPersistentLevel()->GetActors())
        if (actor->IsA(ATerrain::StaticClass()))
            ground = static_cast<ATerrain*>(actor);
    ASSERT_NE(ground, nullptr);
    EXPECT_FALSE(ground->HeightsEdited());
    ground->SetHeight(1, 1, 40000);
    EXPECT_FALSE(ground->HeightsEdited()) << "a sample written is news only once the patch is updated";
    // SetHeight alone changes a sample without marking the terrain as edited; UpdatePatches over
    // the touched area sets the mark that the save relies on.
    ground->UpdatePatches(0, 0, 1, 1);
    EXPECT_TRUE(ground->HeightsEdited());
    // A terrain made in the editor has no heights file yet.
    auto* fresh = mWorld->GetPersistentLevel()->SpawnActor<ATerrain>(FName(L"Fresh"));
    fresh->DrawScale3D = FVector(100, 100, 1);
    // Two by two samples in row order, so the sample at (1, 1) is index 1 * 2 + 1 = 3, which holds
    // 4.
    ASSERT_TRUE(fresh->SetHeights(2, 2, {1, 2, 3, 4}));

    ASSERT_TRUE(SaveWorldToMap(*mWorld, (root / "Maps" / "Land.umap").string(), error)) << error;
    // A successful save clears the mark, so the terrain counts as unedited until its patches are
    // updated again.
    EXPECT_FALSE(ground->HeightsEdited());
    // A terrain without a heights file is given a name built from the map's path and its own name,
    // and the saved map refers to that.
    EXPECT_EQ(fresh->HeightmapPath, L"Maps.Land.Fresh_Heights");
    // Loading the same map again makes new terrain actors, so the samples below come from the
    // files and not from the objects edited above.
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Land", error)) << error;
    std::vector<std::uint16_t> samples;
    for (AActor* actor : mWorld->GetPersistentLevel()->GetActors())
        if (actor->IsA(ATerrain::StaticClass()))
            samples.push_back(static_cast<ATerrain*>(actor)->GetHeight(1, 1));
    // Values in the order of the actors: the edited sample of the old terrain, then the last
    // sample of the new one.
    EXPECT_EQ(samples, (std::vector<std::uint16_t>{40000, 4}));
}

TEST_F(EditorSavingTest, TerrainsSplitAtAPatchLinkTheirNeighboursAndSortTheirLayers)
{
    ULevel* level = mWorld->GetPersistentLevel();
    auto* terrain = level->SpawnActor<ATerrain>(FName(L"Big"), FVector(0, 0, 0));
    terrain->DrawScale3D = FVector(100, 100, 1);
    // Each sample holds its own index in the 5 by 3 grid, so a value tells which column and row it
    // came from.
    std::vector<std::uint16_t> heights(5 * 3);
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = static_cast<std::uint16_t>(i);
    ASSERT_TRUE(terrain->SetHeights(5, 3, heights));
    terrain->AlphaMaps.push_back({std::vector<std::uint8_t>(15, 7)});
    // Five vertices across make four patches; a cut at 0 or at 4 would leave one side without
    // patches and is refused with null.
    EXPECT_EQ(terrain->SplitAtPatch(0, true), nullptr);
    EXPECT_EQ(terrain->SplitAtPatch(4, true), nullptr);
    // Cutting at 3 leaves columns 0 to 3 here and gives columns 3 and 4 to the new terrain. Column
    // 3 is kept twice so that the halves still meet. The new terrain starts at 3 * 100 = 300.
    ATerrain* east = terrain->SplitAtPatch(3, true);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(terrain->NumVerticesX, 4);
    EXPECT_EQ(east->NumVerticesX, 2);
    EXPECT_EQ(east->Location, FVector(300, 0, 0));
    EXPECT_EQ(east->GetHeight(0, 2), terrain->GetHeight(3, 2)) << "the cut's line belongs to both";
    // Column 1 of the new terrain was column 4 before the cut, so row 2 gives 2 * 5 + 4 = 14.
    EXPECT_EQ(east->GetHeight(1, 2), 14);
    // Alpha maps are cut along with the heights: 2 columns by 3 rows leave 6 of the 15 samples.
    EXPECT_EQ(east->AlphaMaps.front().Data.size(), 6u);

    ATerrain::LinkNeighbors({terrain, east});
    EXPECT_EQ(terrain->Neighbors[TERRAINNEIGHBOR_East], east);
    EXPECT_EQ(east->Neighbors[TERRAINNEIGHBOR_West], terrain);
    level->DestroyActor(east);
    // Links are raw pointers between terrains; one left behind would point at a destroyed actor.
    EXPECT_EQ(terrain->Neighbors[TERRAINNEIGHBOR_East], nullptr) << "a destroyed neighbour leaves the links";

    for (std::int32_t priority : {2, 0, 1, 0})
    {
        FTerrainLayer layer;
        layer.Priority = priority;
        // Named by the position before sorting, so the result shows where each layer came from.
        layer.TexturePath = L"Layer" + std::to_wstring(terrain->Layers.size());
        terrain->Layers.push_back(layer);
    }
    terrain->SortLayers();
    std::vector<FString> order;
    for (const FTerrainLayer& layer : terrain->Layers)
        order.push_back(layer.TexturePath);
    // Sorted by rising priority, and the two layers of priority 0 keep the order they were added
    // in, 1 before 3.
    EXPECT_EQ(order, (std::vector<FString>{L"Layer1", L"Layer3", L"Layer2", L"Layer0"}));
}

TEST(Bitmaps, GreyAndColourBitmapsReadBackAndBrokenOnesAreRefused)
{
    FImageGray16 grey;
    grey.SizeX = 3;
    grey.SizeY = 2;
    // These samples need the full 16 bits: cut to the high byte, 1 would become 0, and 300 and 400
    // would both become 1.
    grey.Samples = {0, 1, 65535, 300, 400, 500};
    std::string bytes, error;
    ASSERT_TRUE(appEncodeBMPGray16(grey, bytes, error)) << error;
    FImageGray16 back;
    ASSERT_TRUE(appDecodeBMPGray16(bytes, back, error)) << error;
    EXPECT_EQ(back.Samples, grey.Samples);
    FImageRGBA8 colourBack;
    EXPECT_FALSE(appDecodeBMPColor(bytes, colourBack, error)) << "a grey bitmap is not a colour one";

    FImageRGBA8 colour;
    colour.SizeX = 1;
    colour.SizeY = 2;
    // One column of two different pixels: a writer and reader that disagreed on whether rows run
    // from the top or the bottom would swap them.
    colour.Pixels = {10, 20, 30, 255, 40, 50, 60, 255};
    ASSERT_TRUE(appEncodeBMPColor(colour, bytes, error)) << error;
    ASSERT_TRUE(appDecodeBMPColor(bytes, colourBack, error)) << error;
    EXPECT_EQ(colourBack.Pixels, colour.Pixels);

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Without its last byte the file is shorter than its header promises.
    std::string cut = bytes.substr(0, bytes.size() - 1);
    std::string huge = bytes;
    // Bytes 18 to 21 of a BMP hold the width, low byte first. Setting the lower two turns a width
    // of 1 into 65535, far more than the pixel data covers.
    huge[18] = static_cast<char>(0xFF);
    huge[19] = static_cast<char>(0xFF);
    std::string offset = bytes;
    // Bytes 10 to 13 hold the offset of the pixel data, low byte first. Changing the lowest and
    // the highest puts it at 0x7F000000 or beyond, far past the end of these few bytes.
    offset[10] = static_cast<char>(0xF0);
    offset[13] = static_cast<char>(0x7F);
    for (const Case& c : {Case{"not a bitmap", "GIF89a"}, Case{"cut short", cut}, Case{"too wide", huge},
                          Case{"pixels past the end", offset}})
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(appDecodeBMPColor(c.bytes, colourBack, error));
        EXPECT_FALSE(error.empty());
    }
    // With no size and no samples there is nothing to encode, and the encoder reports failure
    // instead of writing a bare header.
    FImageGray16 empty;
    EXPECT_FALSE(appEncodeBMPGray16(empty, bytes, error));
}
