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

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
    class CoverNodesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mWorld = ConstructObject<UWorld>();
            mWorld->AddToRoot();
            mLevel = ULevel::GetPersistentLevel(mWorld);
            CoverSpace::GetInstance().clearSpace();
            // The program registers it at start-up, before any map loads.
            AARVSpecCoverNode::StaticClass();
        }
        void TearDown() override
        {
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

        UWorld* mWorld = nullptr;
        ULevel* mLevel = nullptr;
    };

    // A static-mesh actor of the mesh "Rock01".
    AStaticMeshActor* MeshActor(ULevel& aLevel, const FRotator& aRotation)
    {
        static UStaticMesh* rock = nullptr;
        if (rock == nullptr || rock->GetName() != L"Rock01")
            rock = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), nullptr, FName(L"Rock01"));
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
    EXPECT_EQ(UARVCoverNodeComponent::HeightText(7), nullptr);
    EXPECT_FLOAT_EQ(UARVCoverNodeComponent::HeightValue(7), 1.0f);
    EXPECT_STREQ(UARVCoverNodeComponent::QualityText(3), L"CQ-None");
    UObject::StaticExit();
}

TEST_F(CoverNodesTest, TheMaterialNameJoinsHeightQualityAndOwnership)
{
    AStaticMeshActor* rock = MeshActor(*mLevel, FRotator());
    auto* component = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), rock);
    component->CoverHeight = 1;
    component->CoverQuality = 2;
    rock->AttachComponent(component);
    component->refreshCoverMaterial();
    EXPECT_EQ(component->CoverMaterial, L"ARV_Cover.CH-Mid_CQ-Best_L-True");

    auto* alone = static_cast<AARVSpecCoverNode*>(Load("Begin Actor Class=Engine.ARVSpecCoverNode\nCoverHeight=0\nEnd Actor\n"));
    ASSERT_NE(alone->CoverNodeComponent, nullptr);
    alone->CoverNodeComponent->refreshCoverMaterial();
    EXPECT_EQ(alone->CoverNodeComponent->CoverMaterial, L"ARV_Cover.CH-Low_CQ-Good_L-False");
    EXPECT_TRUE(alone->CoverNodeComponent->HiddenGame) << "a marker, not drawn in the game";
}

TEST_F(CoverNodesTest, ALegacySpecCoverNodeConvertsOnceAndSavesTheComponentsFields)
{
    auto* node = static_cast<AARVSpecCoverNode*>(
        Load("Begin Actor Class=Engine.ARVSpecCoverNode Name=OldWall\nDrawScale3D=(X=1,Y=1.5,Z=1)\n"
             "LegacyCoverHeight=2\nLegacyCoverQuality=0\nEnd Actor\n"));
    ASSERT_NE(node->CoverNodeComponent, nullptr);
    EXPECT_EQ(node->CoverNodeComponent->CoverHeight, 2);
    EXPECT_EQ(node->CoverNodeComponent->CoverQuality, 0);
    EXPECT_FLOAT_EQ(node->CoverNodeComponent->CoverWidth, 1.5f);
    EXPECT_FLOAT_EQ(node->DrawScale3D.Z, 1.524f);
    EXPECT_EQ(node->LegacyCoverHeight, AARVSpecCoverNode::LegacyConverted);

    // Saved and loaded again: the converted fields stay.
    FMapData saved = ExportLevel(*mLevel, FVector());
    const std::string text = WriteMapText(saved);
    EXPECT_EQ(text.find("Legacy"), std::string::npos);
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
    for (const bool absolute : {false, true})
    {
        auto* component = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), rock);
        component->Translation = FVector(100, 0, 0);
        component->bAbsoluteTranslation = absolute;
        component->bAbsoluteRotation = absolute;
        rock->AttachComponent(component);
    }
    EXPECT_FALSE(addLevelCover(*mLevel));
    const auto nodes = CoverSpace::GetInstance().getSpace().chunkNodes(mLevel->GetIndex());
    ASSERT_EQ(nodes.size(), 3u);
    std::vector<FVector> positions;
    for (const DRX::CoverNode* node : nodes)
        positions.push_back(node->position());
    // Server space: (engine Y, engine Z, engine X) / 100.
    EXPECT_NE(std::find(positions.begin(), positions.end(), FVector(2, 0, 1)), positions.end()) << "the spec node";
    EXPECT_NE(std::find(positions.begin(), positions.end(), FVector(0, 0, 11)), positions.end()) << "relative";
    EXPECT_NE(std::find(positions.begin(), positions.end(), FVector(0, 0, 1)), positions.end()) << "absolute";
    for (const DRX::CoverNode* node : nodes)
        EXPECT_EQ(node->chunk, mLevel->GetIndex());
    EXPECT_TRUE(addLevelCover(*mLevel)) << "the second read replaces the tree";
    EXPECT_EQ(CoverSpace::GetInstance().getSpace().chunkNodes(mLevel->GetIndex()).size(), 3u);
}

TEST_F(CoverNodesTest, ThePrefabKeyCarriesTheMeshAndTheTiltOffsetBy15Degrees)
{
    EXPECT_EQ(getCoverPrefabKey(*MeshActor(*mLevel, FRotator())), L"Rock01-15-15");
    EXPECT_EQ(getCoverPrefabKey(*MeshActor(*mLevel, FRotator{16384, 4000, 0})), L"Rock0175-15");
}

TEST(CoverPrefabStreamTest, NodesTake22BytesAndTheStreamReadsBack)
{
    CoverPrefabSet set;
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
    hugeNodes[8] = '\x7f'; // node count 127, the stream holds two
    std::string badState = bytes;
    badState[0] = 3;
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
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
        read.CoverNodePrefabs.resize(1);
        std::string error;
        EXPECT_FALSE(decodeCoverPrefabs(c.bytes, read, error));
        EXPECT_TRUE(read.CoverNodePrefabs.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A zero unit in a name is skipped.
    std::string zero = bytes;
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
    std::filesystem::remove_all(folder);
    LibCategoryRegistry::Initialize(DRX::widen(folder.string()), &ARVEventManager::GetInstance());
    CreateCookedCategories({L"covernodes_local.pak"});
    CoverPrefabSet set;
    set.CoverNodePrefabs.push_back({L"ann", {{1, 2, 3, 1.5f, 0.5f, 1, 0}}});
    CoverPrefabSet read;
    EXPECT_FALSE(findCoverPrefabs(L"Rock01-15-15", read)) << "no element yet";
    ASSERT_TRUE(storeCoverPrefabs(set, L"Rock01-15-15"));

    LibCategoryRegistry::GetInstance().clear();
    CreateCookedCategories({L"covernodes_local.pak"});
    ASSERT_TRUE(findCoverPrefabs(L"Rock01-15-15", read)) << "read back from the archive";
    ASSERT_EQ(read.CoverNodePrefabs.size(), 1u);
    EXPECT_EQ(read.CoverNodePrefabs[0].Nodes.at(0).y, 2.0f);
    LibCategoryRegistry::GetInstance().clear();
    std::filesystem::remove_all(folder);
}

TEST_F(CoverNodesTest, TheSampleWorldHasCoverBesideItsDrones)
{
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    std::size_t nodes = 0;
    for (ULevel* level : mWorld->GetLevels())
    {
        addLevelCover(*level);
        nodes += CoverSpace::GetInstance().getSpace().chunkNodes(level->GetIndex()).size();
    }
    EXPECT_EQ(nodes, 3u);
    // Where the first drone walks (server (10, 0, 20) to (11, 0, 20)).
    for (const float x : {10.0f, 11.0f})
    {
        std::vector<DRX::CoverNode*> found;
        CoverSpace::GetInstance().getSpace().findCoverNodes(FVector(x, 0, 20), found);
        ASSERT_EQ(found.size(), 1u) << x;
        EXPECT_EQ(found[0]->height, 1);
        EXPECT_TRUE(coverShields(*found[0], FVector(5, 0, 5), FVector(x, 0, 20))) << "against the player's start";
    }
    FObjectPath::SetContentRoot({});
}
