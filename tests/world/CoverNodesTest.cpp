/*
 * Checks cover nodes along their whole path: read from map text, snapped to height categories,
 * given a material, written back to text, collected into CoverSpace per level, and stored as
 * prefabs under a key made from mesh and tilt. Map blocks go through ParseMapText and
 * SpawnMapActors, and the reverse way through ExportLevel and WriteMapText, so most checks compare
 * values before and after a trip. CoverSpace, the category registry, the content root, GWorld and
 * the object array are shared by the whole process. Fixtures and tests therefore set them up first
 * and reset them at the end, so that one test's state does not reach the next.
 */
#include "../TestTempPath.h"

#include "common/DRXString.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverPrefabs.h"
#include "world/CoverSpace.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
    // Gives each test a fresh world. GoogleTest builds a new fixture object per test, and the
    // process-wide cover space is emptied both before and after, so node counts start from zero.
    class CoverNodesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The root set keeps the world from being collected as garbage, since the fixture's
            // plain pointer does not count as a reference.
            mWorld = ConstructObject<UWorld>();
            mWorld->AddToRoot();
            mLevel = ULevel::GetPersistentLevel(mWorld);
            CoverSpace::GetInstance().clearSpace();
            // The program registers them at start-up, before any map loads.
            RegisterCoverClasses();
        }
        void TearDown() override
        {
            // The space is emptied while the world's objects still exist; StaticExit ends them
            // afterwards.
            CoverSpace::GetInstance().clearSpace();
            UObject::StaticExit();
        }

        // The actors of one map block, spawned into the level.
        AActor* Load(const std::string& aBlock)
        {
            FMapData data;
            std::string error;
            EXPECT_TRUE(ParseMapText("ARVMap 1\n" + aBlock, "Test.umap", data, error)) << error;
            EXPECT_TRUE(SpawnMapActors(*mLevel, data, FVector(), "Test.umap", error)) << error;
            return mLevel->GetActors().back();
        }

        // Rooted in SetUp; mLevel is this world's persistent level and has no life of its own
        // beyond it.
        UWorld* mWorld = nullptr;
        ULevel* mLevel = nullptr;
    };

    // A static-mesh actor of the mesh "Rock01" (made once per test world).
    AStaticMeshActor* MeshActor(ULevel& aLevel, const FRotator& aRotation)
    {
        // The mesh is looked up in the global object array so that several rocks share one mesh
        // object, and with it the name that goes into the prefab key. Slots of the array can be
        // null, hence the check before IsA.
        UStaticMesh* rock = nullptr;
        for (std::int32_t i = 0; i < UObject::GetObjectArrayNum() && rock == nullptr; ++i)
        {
            UObject* object = UObject::GetObjectAt(i);
            if (object != nullptr && object->IsA(UStaticMesh::StaticClass()) && object->GetName() == L"Rock01")
                rock = static_cast<UStaticMesh*>(object);
        }
        if (rock == nullptr)
            rock = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), nullptr, FName(L"Rock01"));
        // The actor is spawned at the origin; tests that need another place set Location
        // afterwards. PostBeginPlay runs before the mesh is assigned through StaticMeshComponent.
        auto* actor = aLevel.SpawnActor<AStaticMeshActor>(NAME_None, FVector(), aRotation);
        actor->PostBeginPlay();
        actor->StaticMeshComponent->StaticMesh = rock;
        return actor;
    }
}

TEST(CoverCategoriesTest, HeightsSnapToTheirCategoryAndTextsNameThem)
{
    struct Case
    {
        float height;
        std::uint8_t category;
        float snapped;
        const wchar_t* text;
    };
    // A height goes up to the next category, not to the nearest: 1.2 is closer to 1.067 but
    // becomes 1.524. Heights below the first category end at 0.71, and 3.0, above the last, comes
    // down to 2.524.
    const Case cases[] = {
        {0.2f, 0, 0.71f, L"CH-Low"}, {0.71f, 0, 0.71f, L"CH-Low"}, {1.0f, 1, 1.067f, L"CH-Mid"},
        {1.2f, 2, 1.524f, L"CH-High"}, {3.0f, 3, 2.524f, L"CH-LOS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        auto* component = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass());
        EXPECT_FLOAT_EQ(component->setCoverHeightFromValue(c.height), c.snapped);
        EXPECT_EQ(component->CoverHeight, c.category);
        EXPECT_STREQ(UARVCoverNodeComponent::HeightText(component->CoverHeight), c.text);
    }
    // Categories run from 0 to 3. For one outside them the text is null, so callers must check it,
    // while the height value falls back to 1.0.
    EXPECT_EQ(UARVCoverNodeComponent::HeightText(7), nullptr);
    EXPECT_FLOAT_EQ(UARVCoverNodeComponent::HeightValue(7), 1.0f);
    EXPECT_STREQ(UARVCoverNodeComponent::QualityText(3), L"CQ-None");
    // This test has no fixture, so it ends the object system itself.
    UObject::StaticExit();
}

TEST_F(CoverNodesTest, TheMaterialNameJoinsHeightQualityAndOwnership)
{
    AStaticMeshActor* rock = MeshActor(*mLevel, FRotator());
    // The rock is passed as the component's outer and the component is then attached to it; the
    // mesh actor is what gives the name its last part, L-True. Height 1 gives CH-Mid and quality 2
    // gives CQ-Best.
    auto* component = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), rock);
    component->CoverHeight = 1;
    component->CoverQuality = 2;
    rock->AttachComponent(component);
    component->refreshCoverMaterial();
    EXPECT_EQ(component->CoverMaterial, L"ARV_Cover.CH-Mid_CQ-Best_L-True");

    // The block sets no quality, and the name shows CQ-Good, so that is what a node gets by
    // default. A component owned by a spec node instead of a mesh actor ends in L-False.
    auto* alone = static_cast<AARVSpecCoverNode*>(Load("Begin Actor Class=Engine.ARVSpecCoverNode\nCoverHeight=0\nEnd Actor\n"));
    ASSERT_NE(alone->CoverNodeComponent, nullptr);
    alone->CoverNodeComponent->refreshCoverMaterial();
    EXPECT_EQ(alone->CoverNodeComponent->CoverMaterial, L"ARV_Cover.CH-Low_CQ-Good_L-False");
    EXPECT_TRUE(alone->CoverNodeComponent->HiddenGame) << "a marker, not drawn in the game";
}

// The material was only named, never loaded: every cover node drew the marker mesh's own material.
TEST_F(CoverNodesTest, TheNodesMaterialIsLoadedAndDrawnAndOneThatCannotBeLoadedChangesNothing)
{
    // Material names are resolved below this root. It is process-wide, so it is set back to empty
    // at the end of the test.
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    AStaticMeshActor* rock = MeshActor(*mLevel, FRotator());
    auto* component = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), rock);
    component->CoverHeight = 1;
    component->CoverQuality = 2;
    rock->AttachComponent(component);
    component->setCoverMesh();
    component->refreshCoverMaterial();
    UMaterialInstanceConstant* material = component->GetMaterial(0);
    ASSERT_NE(material, nullptr);
    // Loading the same name again must give the very same object; the pointers are compared, not
    // the contents.
    EXPECT_EQ(material, appLoadMaterial(L"ARV_Cover.CH-Mid_CQ-Best_L-True"));
    ASSERT_NE(material->GetRenderTexture(), nullptr);
    EXPECT_EQ(material->GetRenderTexture()->GetSizeX(), 16);

    // What the world draws, where the node shows (the editor's view): the
    // mesh's section with the node's material.
    component->HiddenGame = false;
    // The global world is set just for building the draw list and set back to null before TearDown
    // ends the world it points to.
    GWorld = mWorld;
    FWorldDrawList list;
    FSceneViewInit init;
    init.ViewLocation = rock->Location - FVector(500.0f, 0.0f, 0.0f);
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    // A drawn section holds the texture's render resource, not the material, so the node's section
    // is recognised by that resource.
    const auto drawn = std::find_if(list.Sections.begin(), list.Sections.end(), [&](const FWorldSectionMaterial& aSection) {
        return aSection.Texture == material->GetRenderTexture()->GetResource();
    });
    EXPECT_NE(drawn, list.Sections.end());
    GWorld = nullptr;

    // A category without a material (height 9) keeps the material it had.
    component->CoverHeight = 9;
    component->refreshCoverMaterial();
    EXPECT_EQ(component->GetMaterial(0), material);
    appResetAssets();
    FObjectPath::SetContentRoot({});
}

TEST_F(CoverNodesTest, ALegacySpecCoverNodeConvertsOnceAndSavesTheComponentsFields)
{
    // The old layout kept height and quality on the actor and the width in its scale. Conversion
    // moves them to the component: height 2 becomes CoverHeight 2 and sets scale Z to 1.524, and
    // scale Y of 1.5 becomes CoverWidth.
    auto* node = static_cast<AARVSpecCoverNode*>(
        Load("Begin Actor Class=Engine.ARVSpecCoverNode Name=OldWall\nDrawScale3D=(X=1,Y=1.5,Z=1)\n"
             "LegacyCoverHeight=2\nLegacyCoverQuality=0\nEnd Actor\n"));
    ASSERT_NE(node->CoverNodeComponent, nullptr);
    EXPECT_EQ(node->CoverNodeComponent->CoverHeight, 2);
    EXPECT_EQ(node->CoverNodeComponent->CoverQuality, 0);
    EXPECT_FLOAT_EQ(node->CoverNodeComponent->CoverWidth, 1.5f);
    EXPECT_FLOAT_EQ(node->DrawScale3D.Z, 1.524f);
    // The marker takes the place of the old value 2, which tells a converted node from one that
    // still has to be converted.
    EXPECT_EQ(node->LegacyCoverHeight, AARVSpecCoverNode::LegacyConverted);

    // Saved and loaded again: the converted fields stay.
    FMapData saved = ExportLevel(*mLevel, FVector());
    const std::string text = WriteMapText(saved);
    // No legacy property may be written. If one were, the next load would convert again and could
    // overwrite later edits of the component.
    EXPECT_EQ(text.find("Legacy"), std::string::npos);
    // The original goes first, so that the checks below cannot be met by the node that was never
    // reloaded.
    mLevel->DestroyActor(node);
    FMapData again;
    std::string error;
    ASSERT_TRUE(ParseMapText(text, "Saved.umap", again, error)) << error;
    ASSERT_TRUE(SpawnMapActors(*mLevel, again, FVector(), "Saved.umap", error)) << error;
    auto* reloaded = static_cast<AARVSpecCoverNode*>(mLevel->GetActors().back());
    ASSERT_TRUE(reloaded->IsA(AARVSpecCoverNode::StaticClass()));
    EXPECT_EQ(reloaded->CoverNodeComponent->CoverHeight, 2);
    EXPECT_FLOAT_EQ(reloaded->CoverNodeComponent->CoverWidth, 1.5f);
    EXPECT_FLOAT_EQ(reloaded->DrawScale3D.Z, 1.524f);
}

TEST_F(CoverNodesTest, BadCoverValuesRefuseTheMapWithTheProperty)
{
    // One case per kind of refusal: a height too large for a byte, a negative width, a text that
    // is no number, and a negative legacy value.
    for (const char* line : {"CoverHeight=300", "CoverWidth=-1", "CoverQuality=x", "LegacyCoverHeight=-2"})
    {
        SCOPED_TRACE(line);
        FMapData data;
        std::string error;
        ASSERT_TRUE(ParseMapText(std::string("ARVMap 1\nBegin Actor Class=Engine.ARVSpecCoverNode\n") + line +
                                     "\nEnd Actor\n",
                                 "Bad.umap", data, error));
        EXPECT_FALSE(SpawnMapActors(*mLevel, data, FVector(), "Bad.umap", error));
        EXPECT_NE(error.find("Bad.umap:3: bad value"), std::string::npos) << error;
    }
}

TEST_F(CoverNodesTest, ALevelGivesANodeForEachSpecNodeAndEachCoverComponentOfAMesh)
{
    Load("Begin Actor Class=Engine.ARVSpecCoverNode\nLocation=(X=100,Y=200,Z=0)\nRotation=(Pitch=0,Yaw=16384,Roll=0)\n"
         "CoverWidth=2\nCoverHeight=1\nEnd Actor\n");
    AStaticMeshActor* rock = MeshActor(*mLevel, FRotator{0, 16384, 0});
    rock->Location = FVector(1000, 0, 0);
    // Two components with the same translation, one relative to the rock and one absolute. The
    // relative one lands at 1000 + 100 = 1100 on engine X, so server Z is 11; the absolute one
    // stays at 100, so server Z is 1. The rock's quarter turn does not turn the offset, otherwise
    // the relative node would be at server (1, 0, 10).
    for (const bool absolute : {false, true})
    {
        auto* component = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), rock);
        component->Translation = FVector(100, 0, 0);
        component->bAbsoluteTranslation = absolute;
        component->bAbsoluteRotation = absolute;
        rock->AttachComponent(component);
    }
    // The result tells whether the level already had cover in the space: false on the first read,
    // true on the second. The count stays at 3 because the level's nodes are replaced, not added
    // to.
    EXPECT_FALSE(addLevelCover(*mLevel));
    const auto nodes = CoverSpace::GetInstance().getSpace().chunkNodes(mLevel->GetIndex());
    ASSERT_EQ(nodes.size(), 3u);
    // The positions are searched instead of compared by index, so the test does not depend on the
    // order in which the space returns nodes.
    std::vector<FVector> positions;
    for (const DRX::CoverNode* node : nodes)
        positions.push_back(node->position());
    // Server space: (engine Y, engine Z, engine X) / 100.
    EXPECT_NE(std::find(positions.begin(), positions.end(), FVector(2, 0, 1)), positions.end()) << "the ARVSpec node";
    EXPECT_NE(std::find(positions.begin(), positions.end(), FVector(0, 0, 11)), positions.end()) << "relative";
    EXPECT_NE(std::find(positions.begin(), positions.end(), FVector(0, 0, 1)), positions.end()) << "absolute";
    for (const DRX::CoverNode* node : nodes)
        EXPECT_EQ(node->chunk, mLevel->GetIndex());
    EXPECT_TRUE(addLevelCover(*mLevel)) << "the second read replaces the tree";
    EXPECT_EQ(CoverSpace::GetInstance().getSpace().chunkNodes(mLevel->GetIndex()).size(), 3u);
}

TEST_F(CoverNodesTest, ThePrefabKeyCarriesTheMeshAndTheTiltOffsetBy15Degrees)
{
    // The numbers follow the name with no separator; the dashes are minus signs. Pitch 0 gives 0 -
    // 15 = -15, and pitch 16384, a quarter turn or 90 degrees, gives 75. Roll is treated the same
    // way, while yaw (4000 in the second case) leaves no trace, so rocks that differ just in yaw
    // share their prefabs.
    EXPECT_EQ(getCoverPrefabKey(*MeshActor(*mLevel, FRotator())), L"Rock01-15-15");
    EXPECT_EQ(getCoverPrefabKey(*MeshActor(*mLevel, FRotator{16384, 4000, 0})), L"Rock0175-15");
}

TEST(CoverPrefabStreamTest, NodesTake22BytesAndTheStreamReadsBack)
{
    CoverPrefabSet set;
    // The node's values are x, y, z, width, yaw, height and quality: five floats and two bytes, 22
    // bytes in all. With 8 bytes of header, 36 for this prefab and 16 for the next, the stream is
    // 60 bytes long.
    set.CoverNodePrefabs.push_back({L"ann", {{1.0f, 2.0f, 3.0f, 1.5f, 0.25f, 2, 1}}});
    set.CoverNodePrefabs.push_back({L"bo\U0001F600", {}});
    const std::string bytes = encodeCoverPrefabs(set);
    // "bo" and one character outside the basic plane: four UTF-16 units.
    EXPECT_EQ(bytes.size(), 4u + 4u + (4u + 4u + 2u * 3u + 22u) + (4u + 4u + 2u * 4u));

    CoverPrefabSet read;
    std::string error;
    ASSERT_TRUE(decodeCoverPrefabs(bytes, read, error)) << error;
    ASSERT_EQ(read.CoverNodePrefabs.size(), 2u);
    EXPECT_EQ(read.CoverNodePrefabs[1].Name, L"bo\U0001F600");
    const CoverPrefabNode& node = read.CoverNodePrefabs[0].Nodes.at(0);
    EXPECT_EQ(node.z, 3.0f);
    EXPECT_EQ(node.width, 1.5f);
    EXPECT_EQ(node.yaw, 0.25f);
    EXPECT_EQ(node.height, 2);
    EXPECT_EQ(node.quality, 1);

    std::string stateTwo = bytes;
    // Byte 0 is the low byte of the little-endian state at the start of the stream.
    stateTwo[0] = 2;
    EXPECT_TRUE(decodeCoverPrefabs(stateTwo, read, error)) << "state 2 reads as 1";
    EXPECT_EQ(read.state, 1);
}

TEST(CoverPrefabStreamTest, BrokenStreamsGiveNoPrefabsAndAReason)
{
    CoverPrefabSet set;
    set.CoverNodePrefabs.push_back({L"ann", {{}, {}}});
    const std::string bytes = encodeCoverPrefabs(set);
    std::string hugeNodes = bytes;
    // The state takes bytes 0 to 3 and the prefab count bytes 4 to 7, so the first prefab's node
    // count starts at byte 8.
    hugeNodes[8] = '\x7f'; // node count 127, the stream holds two
    std::string badState = bytes;
    badState[0] = 3;
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The cut stream loses 5 of its 66 bytes, leaving 39 for two nodes that need 44; the count is
    // refused as a whole, not after the first node. The last case passes its length of 8, because
    // a string built from a plain literal would end at the first zero byte.
    const Case cases[] = {
        {"empty", "", "ends before its state"},
        {"cut inside a node", bytes.substr(0, bytes.size() - 5), "node count 2 beyond"},
        {"a node count past the end", hugeNodes, "node count 127 beyond"},
        {"an unknown state", badState, "unknown state 3"},
        {"a negative prefab count", std::string("\x01\0\0\0\xff\xff\xff\xff", 8), "prefab count -1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoverPrefabSet read;
        // One prefab is put in beforehand, so the check for empty shows that a failed decode
        // clears the caller's set.
        read.CoverNodePrefabs.resize(1);
        std::string error;
        EXPECT_FALSE(decodeCoverPrefabs(c.bytes, read, error));
        EXPECT_TRUE(read.CoverNodePrefabs.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A zero unit in a name is skipped.
    std::string zero = bytes;
    // Bytes 16 and 17 are the first UTF-16 unit of the name, after the 8 bytes of header and the
    // prefab's two 4-byte numbers. With the "a" zeroed, "ann" reads as "nn" and decoding still
    // succeeds.
    zero[16] = 0;
    zero[17] = 0;
    CoverPrefabSet read;
    std::string error;
    ASSERT_TRUE(decodeCoverPrefabs(zero, read, error));
    EXPECT_EQ(read.CoverNodePrefabs[0].Name, L"nn");
}

TEST(CoverPrefabStoreTest, PrefabsGoThroughTheCoverNodeCategoryUnderTheirKey)
{
    const std::filesystem::path folder = ArvTest::TempPath("arv-cover-prefabs");
    // An archive left by an earlier run would already hold the key and make the "no element yet"
    // check fail.
    std::filesystem::remove_all(folder);
    LibCategoryRegistry::Initialize(DRX::widen(folder.string()), &ARVEventManager::GetInstance());
    CreateCookedCategories({L"covernodes_local.pak"});
    CoverPrefabSet set;
    set.CoverNodePrefabs.push_back({L"ann", {{1, 2, 3, 1.5f, 0.5f, 1, 0}}});
    CoverPrefabSet read;
    EXPECT_FALSE(findCoverPrefabs(L"Rock01-15-15", read)) << "no element yet";
    ASSERT_TRUE(storeCoverPrefabs(set, L"Rock01-15-15"));

    // Clearing the registry and creating the category again drops what is held in memory, so the
    // next find has to get the prefab from the file.
    LibCategoryRegistry::GetInstance().clear();
    CreateCookedCategories({L"covernodes_local.pak"});
    ASSERT_TRUE(findCoverPrefabs(L"Rock01-15-15", read)) << "read back from the archive";
    ASSERT_EQ(read.CoverNodePrefabs.size(), 1u);
    EXPECT_EQ(read.CoverNodePrefabs[0].Nodes.at(0).y, 2.0f);
    // The registry is cleared before its folder is deleted, so no category is left that refers to
    // the removed archive.
    LibCategoryRegistry::GetInstance().clear();
    std::filesystem::remove_all(folder);
}

TEST_F(CoverNodesTest, TheSampleWorldHasCoverBesideItsDrones)
{
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    std::size_t nodes = 0;
    // Each level has its own index, which is its chunk in the cover space, so the nodes are
    // counted level by level and summed.
    for (ULevel* level : mWorld->GetLevels())
    {
        addLevelCover(*level);
        nodes += CoverSpace::GetInstance().getSpace().chunkNodes(level->GetIndex()).size();
    }
    EXPECT_EQ(nodes, 5u) << "three spec cover nodes and a boulder's two";
    // Where the first drone walks (server (10, 0, 20) to (11, 0, 20)).
    for (const float x : {10.0f, 11.0f})
    {
        std::vector<DRX::CoverNode*> found;
        // In server space the middle value is the height, so (10, 0, 20) is engine (2000, 1000,
        // 0). The search must find exactly one node near each end of the walk.
        CoverSpace::GetInstance().getSpace().findCoverNodes(FVector(x, 0, 20), found);
        ASSERT_EQ(found.size(), 1u) << x;
        EXPECT_EQ(found[0]->height, 1);
        // The second argument is the point the cover has to protect from, the third the place that
        // is protected.
        EXPECT_TRUE(coverShields(*found[0], FVector(5, 0, 5), FVector(x, 0, 20))) << "against the player's start";
    }
    FObjectPath::SetContentRoot({});
}

TEST_F(CoverNodesTest, AMeshActorCarriesItsCoverNodesThroughTheMap)
{
    // The fields of a CoverNode line may come in another order: the second line starts with Yaw.
    // On export both are written in one fixed order, as the text checks below show.
    auto* rock = static_cast<AStaticMeshActor*>(
        Load("Begin Actor Class=Engine.StaticMeshActor Name=Boulder\nLocation=(X=1000,Y=0,Z=0)\n"
             "Rotation=(Pitch=0,Yaw=16384,Roll=0)\n"
             "CoverNode=(X=-110,Y=0,Z=0,Yaw=0,Width=1.5,Height=1,Quality=2)\n"
             "CoverNode=(Yaw=32768,X=110,Y=0,Z=0,Width=1.5,Height=0,Quality=0)\nEnd Actor\n"));
    ASSERT_EQ(rock->CoverNodeComponents.size(), 2u);
    const auto* first = static_cast<const UARVCoverNodeComponent*>(rock->CoverNodeComponents[0]);
    EXPECT_EQ(first->CoverHeight, 1);
    EXPECT_EQ(first->CoverQuality, 2);
    EXPECT_FLOAT_EQ(first->CoverWidth, 1.5f);

    addLevelCover(*mLevel);
    const auto nodes = CoverSpace::GetInstance().getSpace().chunkNodes(mLevel->GetIndex());
    ASSERT_EQ(nodes.size(), 2u);
    // The nodes are told apart by height, not by order. Engine X 1000 - 110 = 890 gives 8.9 and
    // 1000 + 110 = 1110 gives 11.1. The yaws add up to 16384 (90 degrees, 1.5708 radians) and
    // 16384 + 32768 = 49152 (270 degrees, 4.7124 radians).
    for (const DRX::CoverNode* node : nodes)
    {
        // Relative placements: the actor's position and yaw are added.
        EXPECT_NEAR(node->z, node->height == 1 ? 8.9f : 11.1f, 1e-4f);
        EXPECT_NEAR(node->yaw, node->height == 1 ? 1.5707964f : 4.712389f, 1e-5f);
    }

    // Saved and loaded again: the same lines.
    const std::string text = WriteMapText(ExportLevel(*mLevel, FVector()));
    EXPECT_NE(text.find("CoverNode=(X=-110,Y=0,Z=0,Yaw=0,Width=1.5,Height=1,Quality=2)"), std::string::npos) << text;
    EXPECT_NE(text.find("CoverNode=(X=110,Y=0,Z=0,Yaw=32768,Width=1.5,Height=0,Quality=0)"), std::string::npos);

    FMapData bad;
    std::string error;
    // A CoverNode with just some of its fields is refused when spawned, not filled up with
    // defaults.
    ASSERT_TRUE(ParseMapText("ARVMap 1\nBegin Actor Class=Engine.StaticMeshActor\nCoverNode=(X=1,Y=2)\nEnd Actor\n",
                             "Bad.umap", bad, error));
    EXPECT_FALSE(SpawnMapActors(*mLevel, bad, FVector(), "Bad.umap", error));
    EXPECT_NE(error.find("Bad.umap:3: bad value"), std::string::npos) << error;
}

namespace
{
    // Adds a prefab archive to the world of the base fixture. The folder carries the running
    // test's name, so tests of this fixture do not find each other's prefabs.
    class CoverPrefabOpsTest : public CoverNodesTest
    {
    protected:
        void SetUp() override
        {
            // The base comes first, since it creates the world and registers the cover classes;
            // TearDown goes the other way round.
            CoverNodesTest::SetUp();
            mFolder = ArvTest::TempPath(std::string("arv-cover-prefab-") +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(mFolder);
            LibCategoryRegistry::Initialize(DRX::widen(mFolder.string()), &ARVEventManager::GetInstance());
            CreateCookedCategories({L"covernodes_local.pak"});
        }
        void TearDown() override
        {
            LibCategoryRegistry::GetInstance().clear();
            CoverNodesTest::TearDown();
        }

        // A rock turned a quarter (yaw 16384) at (1000, 0, 0) with one
        // relative cover node 100 units along its own x.
        AStaticMeshActor* coveredRock(std::uint8_t aHeight)
        {
            AStaticMeshActor* rock = MeshActor(*mLevel, FRotator{0, 16384, 0});
            rock->Location = FVector(1000, 0, 0);
            FString error;
            // The offset is along world Y because relative offsets are not turned with the actor:
            // after a quarter turn the rock's own x axis points along world Y. Saving a prefab
            // turns it back, to (100, 0).
            EXPECT_TRUE(rock->ImportProperty(
                L"CoverNode", L"(X=0,Y=100,Z=0,Yaw=0,Width=2,Height=" + std::to_wstring(aHeight) + L",Quality=1)", error));
            return rock;
        }

        // Emptied in SetUp, not in TearDown, so a test's archive remains on disk until that test
        // runs again.
        std::filesystem::path mFolder;
    };
}

// A prefab's node (placed in the world's terms, with its own scale) came
// back from the map relative to its mesh, one mesh location away, at the
// default scale and without its label.
TEST_F(CoverPrefabOpsTest, APrefabsNodesComeBackFromTheMapWhereTheyStood)
{
    AStaticMeshActor* rock = coveredRock(1);
    ASSERT_TRUE(saveCoverPrefab(*rock, L"Ann"));
    // Applying replaces the rock's relative node by one with absolute placement, which is the kind
    // this test sends through the map.
    applyCoverPrefab(*rock, 0);
    ASSERT_EQ(rock->CoverNodeComponents.size(), 1u);
    auto* placed = static_cast<UARVCoverNodeComponent*>(rock->CoverNodeComponents[0]);
    ASSERT_TRUE(placed->bAbsoluteTranslation);
    // The quotes inside the label check that the map text escapes them and reads them back.
    placed->CoverLabel = L"Gate \"north\"";
    const std::string text = WriteMapText(ExportLevel(*mLevel, FVector()));
    // The loop runs over a copy of the list, because DestroyActor changes the level's own list and
    // would upset the iteration.
    for (AActor* actor : std::vector<AActor*>(mLevel->GetActors()))
        mLevel->DestroyActor(actor);
    FMapData data;
    std::string error;
    ASSERT_TRUE(ParseMapText(text, "Saved.umap", data, error)) << error;
    ASSERT_TRUE(SpawnMapActors(*mLevel, data, FVector(), "Saved.umap", error)) << error;
    auto* again = static_cast<AStaticMeshActor*>(mLevel->GetActors().back());
    ASSERT_EQ(again->CoverNodeComponents.size(), 1u);
    const auto& read = *static_cast<const UARVCoverNodeComponent*>(again->CoverNodeComponents[0]);
    EXPECT_TRUE(read.bAbsoluteTranslation && read.bAbsoluteRotation && read.bAbsoluteScale);
    EXPECT_EQ(read.Translation, placed->Translation);
    EXPECT_EQ(read.Rotation, placed->Rotation);
    EXPECT_EQ(read.Scale3D, placed->Scale3D);
    EXPECT_EQ(read.CoverLabel, L"Gate \"north\"");
    EXPECT_EQ(read.CoverHeight, 1);
    EXPECT_FLOAT_EQ(read.CoverWidth, 2.0f);
}

TEST_F(CoverPrefabOpsTest, SavingReplacesTheUsersOwnPrefabAndKeepsOthers)
{
    AStaticMeshActor* rock = coveredRock(1);
    ASSERT_TRUE(saveCoverPrefab(*rock, L"Ann"));
    ASSERT_TRUE(saveCoverPrefab(*rock, L"bo"));
    static_cast<UARVCoverNodeComponent*>(rock->CoverNodeComponents[0])->CoverHeight = 2;
    // User names match regardless of case, so "ANN" replaces the prefab of "Ann", which keeps its
    // place and its first spelling. The height was changed to 2 in between, so the new nodes can
    // be told from the old.
    ASSERT_TRUE(saveCoverPrefab(*rock, L"ANN"));
    CoverPrefabSet set;
    ASSERT_TRUE(findCoverPrefabs(getCoverPrefabKey(*rock), set));
    ASSERT_EQ(set.CoverNodePrefabs.size(), 2u);
    EXPECT_EQ(set.CoverNodePrefabs[0].Name, L"Ann");
    ASSERT_EQ(set.CoverNodePrefabs[0].Nodes.size(), 1u);
    EXPECT_EQ(set.CoverNodePrefabs[0].Nodes[0].height, 2) << "Ann's prefab replaced";
    EXPECT_EQ(set.CoverNodePrefabs[1].Nodes[0].height, 1) << "bo's stays";
    // The node's offset in the rock's own (unturned) frame.
    const CoverPrefabNode& node = set.CoverNodePrefabs[0].Nodes[0];
    EXPECT_NEAR(node.x, 100.0f, 1e-3f);
    EXPECT_NEAR(node.y, 0.0f, 1e-3f);
    EXPECT_NEAR(node.yaw, 0.0f, 1e-6f);
    EXPECT_FALSE(coverPrefabUserName().empty());
}

TEST_F(CoverPrefabOpsTest, ApplyingPlacesThePrefabsNodesOnEveryRockOfTheSameKey)
{
    AStaticMeshActor* source = coveredRock(1);
    ASSERT_TRUE(saveCoverPrefab(*source, L"ann"));
    AStaticMeshActor* other = MeshActor(*mLevel, FRotator{0, 16384, 0});
    other->Location = FVector(0, 500, 0);
    // The names are listed when all selected rocks share one key. A rock with pitch 4000, about 22
    // degrees, has another key, and the list is then empty.
    EXPECT_EQ(listCoverPrefabNames({source, other}), std::vector<FString>{L"ann"});
    EXPECT_TRUE(listCoverPrefabNames({source, MeshActor(*mLevel, FRotator{4000, 0, 0})}).empty())
        << "another tilt is another key";

    // The prefab's offset (100, 0) is turned by the rock's yaw of 90 degrees to (0, 100) and added
    // to (0, 500), which gives (0, 600). The node's own yaw 0 becomes 16384 in world terms, and
    // height 1 sets scale Z to 1.067.
    applyCoverPrefabToSelection({other});
    ASSERT_EQ(other->CoverNodeComponents.size(), 1u);
    const auto* placed = static_cast<const UARVCoverNodeComponent*>(other->CoverNodeComponents[0]);
    EXPECT_TRUE(placed->bAbsoluteTranslation);
    EXPECT_NEAR(placed->Translation.X, 0.0f, 1e-2f);
    EXPECT_NEAR(placed->Translation.Y, 600.0f, 1e-2f);
    EXPECT_EQ(placed->Rotation.Yaw, 16384);
    EXPECT_EQ(placed->CoverHeight, 1);
    EXPECT_FLOAT_EQ(placed->Scale3D.Z, 1.067f);
    EXPECT_EQ(placed->CoverMaterial, L"ARV_Cover.CH-Mid_CQ-Better_L-True");

    // Applied again: the old components go first.
    applyCoverPrefab(*other, 0);
    EXPECT_EQ(other->CoverNodeComponents.size(), 1u);
    applyCoverPrefab(*other, 3);
    EXPECT_EQ(other->CoverNodeComponents.size(), 1u) << "an index outside the prefabs changes nothing";

    // A cover component is in two lists of the actor, CoverNodeComponents and Components, and has
    // to leave both.
    removeCoverComponents(*other);
    EXPECT_TRUE(other->CoverNodeComponents.empty());
    EXPECT_EQ(std::count_if(other->Components.begin(), other->Components.end(),
                            [](const UActorComponent* aComponent) {
                                return aComponent->IsA(UARVCoverNodeComponent::StaticClass());
                            }),
              0);
    // The cover list is made anew from the actor's components; the count of 1 shows that the entry
    // already there is not doubled.
    rebuildCoverComponentList(*source);
    EXPECT_EQ(source->CoverNodeComponents.size(), 1u);
}

TEST_F(CoverNodesTest, MovingASpecCoverNodeSnapsItsHeightAndTakesItsWidth)
{
    struct Case
    {
        float z;
        std::uint8_t height;
        float snapped;
    };
    const Case cases[] = {{1.2f, 2, 1.524f}, {0.71f, 0, 0.71f}, {3.0f, 3, 2.524f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.z);
        auto* node = static_cast<AARVSpecCoverNode*>(Load("Begin Actor Class=Engine.ARVSpecCoverNode\nEnd Actor\n"));
        node->Rotation = FRotator{1000, 5000, 300};
        node->DrawScale3D = FVector(2.0f, 1.75f, c.z);
        // While the move is still going on, scale X is put back to 1, but Z keeps the dragged
        // value. Snapping waits for the call with true; otherwise the height would jump between
        // categories during the drag.
        node->PostEditMove(false);
        EXPECT_EQ(node->DrawScale3D.X, 1.0f);
        EXPECT_EQ(node->DrawScale3D.Z, c.z) << "not before the move is finished";
        // The finished move reads the actor's scale into the component: Z picks the height
        // category and is snapped to it, Y becomes the width. Pitch and roll are set to zero and
        // yaw is kept, so the node stands upright.
        node->PostEditMove(true);
        EXPECT_EQ(node->CoverNodeComponent->CoverHeight, c.height);
        EXPECT_FLOAT_EQ(node->DrawScale3D.Z, c.snapped);
        EXPECT_FLOAT_EQ(node->CoverNodeComponent->CoverWidth, 1.75f);
        EXPECT_EQ(node->Rotation, (FRotator{0, 5000, 0}));
    }
    // The node of the last case is used again for the other direction: a changed component sets
    // the actor's scale, width to Y and height category to Z. The property name is given in lower
    // case and must still be recognised.
    auto* node = static_cast<AARVSpecCoverNode*>(mLevel->GetActors().back());
    node->CoverNodeComponent->CoverWidth = 2.5f;
    node->CoverNodeComponent->CoverHeight = 1;
    node->PostEditChangeProperty(L"covernodecomponent");
    EXPECT_FLOAT_EQ(node->DrawScale3D.Y, 2.5f);
    EXPECT_FLOAT_EQ(node->DrawScale3D.Z, 1.067f);
}
