/*
 * Tests the path of a world map from text to actors and back. ParseMapText turns the text into
 * FMapData, SpawnMapActors makes actors from that, and LoadMapIntoWorld is driven as the whole
 * load; ExportLevel and WriteMapText go the other way. Failing input is checked at each stage for
 * its exact message or its start, and for leaving the world's actors unchanged. Tests that write
 * files call UseScratchContent first, because object paths then resolve inside the scratch folder.
 */
#include "WorldTestSupport.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorldInfo.h"

namespace
{
    using MapFileTest = WorldTest::WorldFixture;

    // Every actor of the world as its map text: what "the same world" means.
    std::string WorldText(UWorld& aWorld)
    {
        // The zero vector is the level's origin, so locations are written without an offset.
        FMapData data = ExportLevel(*aWorld.GetPersistentLevel(), FVector());
        // Streaming levels are added as references, with package, origin and load flag, so a
        // difference in any of these also changes the text.
        for (const ULevelStreaming* streaming : aWorld.StreamingLevels)
            data.StreamingLevels.push_back({streaming->PackageName, streaming->Origin, streaming->bShouldBeLoaded, 0});
        return WriteMapText(data);
    }
}

TEST_F(MapFileTest, TheSampleWorldLoadsWithItsTerrainMeshesAndSpawnPlaces)
{
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    std::size_t meshes = 0, terrains = 0;
    for (FActorIterator it(*mWorld); it; ++it)
    {
        if (it->IsA(AStaticMeshActor::StaticClass()))
        {
            ++meshes;
            const auto* actor = static_cast<AStaticMeshActor*>(*it);
            // Asserted rather than expected, since the next check dereferences the component.
            ASSERT_NE(actor->StaticMeshComponent, nullptr);
            EXPECT_FALSE(actor->StaticMeshComponent->StaticMesh->bPlaceholder) << appToUTF8(actor->GetName());
        }
        terrains += it->IsA(ATerrain::StaticClass()) ? 1 : 0;
    }
    EXPECT_GE(meshes, 3u);
    EXPECT_EQ(terrains, 1u);
    EXPECT_NE(APlayerStart::FindPlayerStart(*mWorld), nullptr);
    // The loop above looks at static meshes alone; this list also has to be empty for the load to
    // count as complete.
    EXPECT_TRUE(appGetPlaceholderPaths().empty());
    EXPECT_EQ(mWorld->MapName, L"Maps/Sample");
}

TEST_F(MapFileTest, AWorldSavedAndLoadedAgainIsTheSameWorld)
{
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    // Changed after loading, so the world in memory no longer matches Maps/Sample. The components
    // are exact binary fractions, which keeps rounding out of the text comparison.
    mWorld->GetWorldInfo()->SunColor = FLinearColor{0.25f, 0.5f, 0.75f, 1.0f};
    // Taken before the second load, which replaces this world's contents.
    const std::string before = WorldText(*mWorld);

    // From here on paths resolve in the scratch folder, so the assets the saved map refers to have
    // to be copied there. Without Heights.png, for example, the terrain's heights could not be
    // read and the map would be refused.
    const std::filesystem::path root = UseScratchContent();
    for (const char* file : {"Maps/Sample/Heights.png", "Textures/Terrain/Grass.png", "Meshes/Environment/Hut.glb",
                             "Meshes/Environment/Tree.glb", "Meshes/Environment/Rock_A.glb",
                             "Meshes/Environment/Crate.glb"})
        CopySample(file);
    ASSERT_TRUE(SaveWorldToMap(*mWorld, (root / "Maps" / "Saved.umap").string(), error)) << error;
    // A successful save leaves no temporary file beside the map.
    EXPECT_FALSE(std::filesystem::exists(root / "Maps" / "Saved.umap.tmp"));
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Saved", error)) << error;
    // Equal text also shows that the load replaced the old actors: had they stayed, each would be
    // written twice.
    EXPECT_EQ(WorldText(*mWorld), before);
}

TEST_F(MapFileTest, StreamingLevelsStandAtTheirOriginsAndAFailingOneIsLeftUnloaded)
{
    UseScratchContent();
    // Three outcomes in one map: Hills loads, Broken names a class that does not exist, and Later
    // is switched off, so no file is written for it.
    WriteFile("Maps/Main.umap", "ARVMap 1\n"
                                "Begin StreamingLevel\n  Package=Maps/Hills\n  Origin=(X=1000,Y=0,Z=50)\nEnd StreamingLevel\n"
                                "Begin StreamingLevel\n  Package=Maps/Broken\nEnd StreamingLevel\n"
                                "Begin StreamingLevel\n  Package=Maps/Later\n  ShouldBeLoaded=False\nEnd StreamingLevel\n");
    WriteFile("Maps/Hills.umap", "ARVMap 1\nBegin Actor Class=Engine.PlayerStart Name=Start\n"
                                 "  Location=(X=1,Y=2,Z=3)\nEnd Actor\n");
    WriteFile("Maps/Broken.umap", "ARVMap 1\nBegin Actor Class=Engine.NoSuchClass\nEnd Actor\n");
    std::string error;
    // The main map still loads although one of its streaming levels fails.
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Main", error)) << error;
    // Entries that are not loaded keep their place in the list, so the indexes below follow the
    // order in the file.
    ASSERT_EQ(mWorld->StreamingLevels.size(), 3u);
    ASSERT_NE(mWorld->StreamingLevels[0]->LoadedLevel, nullptr);
    EXPECT_EQ(mWorld->StreamingLevels[1]->LoadedLevel, nullptr);
    EXPECT_EQ(mWorld->StreamingLevels[2]->LoadedLevel, nullptr);
    // The main map has no actors of its own, so the start found has to come from Hills.
    const APlayerStart* start = APlayerStart::FindPlayerStart(*mWorld);
    ASSERT_NE(start, nullptr);
    // The level's origin is added to the actor's own location: (1000,0,50) + (1,2,3) =
    // (1001,2,53).
    EXPECT_EQ(start->Location, FVector(1001.0f, 2.0f, 53.0f));
    EXPECT_EQ(start->GetLevel(), mWorld->StreamingLevels[0]->LoadedLevel);
}

TEST_F(MapFileTest, BadMapFilesAreRefusedWithTheirNameAndLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    // These are refusals of the parser alone, before any class is looked up. An error points at
    // the line where it is noticed: an actor without Class at its Begin line, a streaming level
    // without Package at its End line, since the key could have come on any line between. Actor
    // names are compared without regard to case, so 'A' and 'a' clash.
    const Case cases[] = {
        {"", "m.umap: empty file, not a map"},
        {"ARV stand-in map\n", "m.umap:1: not a map file (the first line must be \"ARVMap 1\")"},
        {"ARVMap 2\n", "m.umap:1: map format version 2 is not supported (this program reads version 1)"},
        {"ARVMap 1\nLocation=(X=0,Y=0,Z=0)\n", "m.umap:2: a line outside any block"},
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart\n", "m.umap:2: the file ends inside a block"},
        {"ARVMap 1\nBegin Actor Name=A\nEnd Actor\n", "m.umap:2: actor without Class"},
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart Name=../x\nEnd Actor\n",
         "m.umap:2: bad actor name '../x': an element holds a character other than a letter, a digit, '_' or '-'"},
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart Name=A\nEnd Actor\nBegin Actor Class=Engine.PlayerStart "
         "Name=a\nEnd Actor\n",
         "m.umap:4: actor name 'a' given twice"},
        {"ARVMap 1\nEnd Actor\n", "m.umap:2: \"End Actor\" without its \"Begin\""},
        {"ARVMap 1\nBegin Sky\n", "m.umap:2: unknown block \"Sky\""},
        // Not UTF-8: it was read, and written back three times as long.
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart\n  Tag=Maps\xbb\xbb\nEnd Actor\n",
         "m.umap:3: the line is not UTF-8 text"},
        {"ARVMap 1\nBegin StreamingLevel\n  Package=../../etc/passwd\nEnd StreamingLevel\n",
         "m.umap:3: bad value '../../etc/passwd' of 'Package'"},
        {"ARVMap 1\nBegin StreamingLevel\nEnd StreamingLevel\n", "m.umap:3: streaming level without Package"},
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart\n  just words\nEnd Actor\n",
         "m.umap:3: not a \"Key=Value\" line"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        FMapData data;
        std::string error;
        EXPECT_FALSE(ParseMapText(c.text, "m.umap", data, error));
        EXPECT_EQ(error, c.error);
    }
    // The refusal named a limit of 64 where 1024 levels are read.
    std::string many = "ARVMap 1\n";
    // The <= writes 1025 blocks, one past the limit.
    for (std::size_t i = 0; i <= FMapLimits::MaxStreamingLevels; ++i)
        many += "Begin StreamingLevel\n  Package=Maps/L" + std::to_string(i) + "\nEnd StreamingLevel\n";
    FMapData data;
    std::string error;
    EXPECT_FALSE(ParseMapText(many, "m.umap", data, error));
    EXPECT_EQ(error, "m.umap:3074: more than 1024 streaming levels");
}

TEST_F(MapFileTest, ActorsThatCannotBeMadeRefuseTheMapAndLeaveNoneOfIt)
{
    struct Case
    {
        const char* text;
        // The start of the message; the terrain case ends in a reason from the height loader that
        // is not spelled out here.
        const char* error;
    };
    const Case cases[] = {
        {"ARVMap 1\nBegin Actor Class=Engine.NoSuchClass\nEnd Actor\n",
         "m.umap:2: 'Engine.NoSuchClass' is not a class of actors a map can place"},
        {"ARVMap 1\nBegin Actor Class=Engine.BigWorldEntity\nEnd Actor\n",
         "m.umap:2: 'Engine.BigWorldEntity' is not a class of actors a map can place"},
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart\n\n  Colour=(R=1,G=0,B=0,A=1)\nEnd Actor\n",
         "m.umap:4: unknown property 'Colour' of Engine.PlayerStart"},
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart\n  Location=(X=1,Y=2)\nEnd Actor\n",
         "m.umap:3: bad value '(X=1,Y=2)' of property 'Location'"},
        {"ARVMap 1\nBegin Actor Class=Engine.PlayerStart\n  DrawScale=nan\nEnd Actor\n",
         "m.umap:3: bad value 'nan' of property 'DrawScale'"},
        {"ARVMap 1\nBegin Actor Class=Engine.Terrain\n  Heightmap=Maps.Nowhere\nEnd Actor\n",
         "m.umap:3: terrain heights Maps.Nowhere not loaded: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        FMapData data;
        std::string error;
        ASSERT_TRUE(ParseMapText(c.text, "m.umap", data, error)) << error;
        ULevel& level = *mWorld->GetPersistentLevel();
        // Counted anew for each case, as all cases share the one persistent level.
        const std::size_t actorsBefore = level.GetActors().size();
        EXPECT_FALSE(SpawnMapActors(level, data, FVector(), "m.umap", error));
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
        // The actor whose property is bad must not stay behind in the level.
        EXPECT_EQ(level.GetActors().size(), actorsBefore);
    }
}

TEST_F(MapFileTest, AMissingMapFileLeavesTheWorldAsItWas)
{
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    const std::size_t actors = mWorld->GetPersistentLevel()->GetActors().size();
    // The first name is well formed but has no file. The others are malformed as paths: a step to
    // the parent folder, an empty element, an absolute path and a backslash.
    for (const wchar_t* name : {L"Maps/Nowhere", L"../Maps/Sample", L"Maps//Sample", L"/etc/passwd", L"Maps\\Sample"})
    {
        SCOPED_TRACE(appToUTF8(name));
        EXPECT_FALSE(LoadMapIntoWorld(*mWorld, name, error));
        EXPECT_FALSE(error.empty());
        // The loaded world has to outlive a failed load, so the refusal must come before the old
        // actors are removed.
        EXPECT_EQ(mWorld->GetPersistentLevel()->GetActors().size(), actors);
        EXPECT_EQ(mWorld->MapName, L"Maps/Sample");
    }
}

TEST_F(MapFileTest, TerrainHeightsAre16BitGreyImages)
{
    UseScratchContent();
    // Samples 128 steps above 32768, the value that stands for height zero.
    WriteHeights("Maps/T/Heights.png", 3, 32768 + 128);
    FImageRGBA8 colour;
    colour.SizeX = colour.SizeY = 2;
    // 2 x 2 pixels of four bytes each, so the image has 8 bits a channel and cannot serve as
    // heights.
    colour.Pixels.assign(16, 200);
    std::string error;
    ASSERT_TRUE(appSavePNGFile((mScratch / "Maps" / "T" / "Colour.png").string(), colour, error)) << error;
    auto* terrain = ConstructObject<ATerrain>();
    terrain->DrawScale3D = FVector(100.0f, 100.0f, 2.0f);
    ASSERT_TRUE(appLoadTerrainHeights(L"Maps.T.Heights", *terrain, error)) << error;
    float z = 0.0f;
    ASSERT_TRUE(terrain->GetHeightAt(150.0f, 50.0f, z));
    // 128 steps at a Z scale of 2 give 2.0, so one step is the Z scale divided by 128.
    EXPECT_FLOAT_EQ(z, 2.0f);
    // Three samples a side make two cells of 100 units, so the terrain ends at 200 and X = 250
    // lies outside it.
    EXPECT_FALSE(terrain->GetHeightAt(250.0f, 0.0f, z));
    EXPECT_FALSE(appLoadTerrainHeights(L"Maps.T.Colour", *terrain, error));
    EXPECT_EQ(error, "not a 16-bit grey image");
}

TEST_F(MapFileTest, GroupedValuesHoldNestedVectorsAndQuotedCommas)
{
    struct Case
    {
        const wchar_t* text;
        bool parses;
        std::vector<FString> values;
    };
    // Values come back in the order of the names asked for, not of the text: the second case has B
    // first and still returns A first. A comma or bracket inside quotes does not split, an escaped
    // quote does not end the string, the quotes stay in the value, and a value may be empty. The
    // refused texts have an unclosed bracket, text after the closing bracket, a bracket too many,
    // an open quote and a trailing comma.
    const Case cases[] = {
        {L"(A=(X=1,Y=2,Z=3),B=4)", true, {L"(X=1,Y=2,Z=3)", L"4"}},
        {L"(B=(C=(X=1,Y=2,Z=3),D=5),A=\"x, (y\")", true, {L"\"x, (y\"", L"(C=(X=1,Y=2,Z=3),D=5)"}},
        {L"(A=\"a \\\" ,b\",B=)", true, {L"\"a \\\" ,b\"", L""}},
        {L"(A=(X=1,Y=2,B=3)", false, {}},
        {L"(A=1),B=(2)", false, {}},
        {L"(A=(X=1)),B=2)", false, {}},
        {L"(A=\"open,B=2)", false, {}},
        {L"(A=1,B=2,)", false, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(appToUTF8(test.text));
        std::vector<FString> values;
        EXPECT_EQ(MapValue::ParseFields(test.text, {L"A", L"B"}, values), test.parses);
        // What a failed parse leaves in the values is not checked.
        if (test.parses)
        {
            EXPECT_EQ(values, test.values);
        }
    }

    // The writer keeps a nested value as it stands: read back, it is the same.
    FMapData data;
    // The value holds both hard cases at once, a nested group and a comma inside quotes.
    data.Actors.push_back({L"Engine.PlayerStart", L"Start", {{L"Curve", L"(A=(X=1,Y=2,Z=3),B=\"p, q\")"}}, 0, {}});
    FMapData again;
    std::string error;
    ASSERT_TRUE(ParseMapText(WriteMapText(data), "Nested.umap", again, error)) << error;
    // Asserted because the next line indexes the first actor.
    ASSERT_EQ(again.Actors.size(), 1u);
    EXPECT_EQ(again.Actors[0].Properties, data.Actors[0].Properties);
}
