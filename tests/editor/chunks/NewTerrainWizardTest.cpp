#include "editor/chunks/NewTerrainWizard.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "editor/chunks/ChunkLevels.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

using namespace ChunkTest;

namespace
{
    class NewTerrainWizardTest : public ChunkFixture
    {
    protected:
        void SetUp() override
        {
            ChunkFixture::SetUp();
            WriteFile("Maps/ChunkTemplate.umap", "ARVMap 1\nBegin Actor Class=Engine.Terrain Name=Ground\nEnd Actor\n");
            mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
        }
        std::vector<FString> mProgress;
    };
}

TEST_F(NewTerrainWizardTest, ARectangleOfChunksIsMadeRowByRowAndTheWorldSaved)
{
    FNewTerrainFields fields;
    fields.X = L"10000";
    fields.XChunks = L"2";
    fields.YChunks = L"3";
    fields.Prefix = L"Dunes";
    ASSERT_TRUE(FinishNewTerrainWizard(*mEditor, mUI, fields, mProgress));
    EXPECT_TRUE(mUI.Messages.empty());
    ASSERT_EQ(mProgress.size(), 6u);
    EXPECT_EQ(mProgress.front(), L"Creating Map 1 of 6");
    EXPECT_EQ(mProgress.back(), L"Creating Map 6 of 6");
    std::vector<FString> names;
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        names.push_back(streaming->PackageName);
    EXPECT_EQ(names, (std::vector<FString>{L"Maps/Dunes/Dunes-00010000", L"Maps/Dunes/Dunes-00020000",
                                           L"Maps/Dunes/Dunes-00010001", L"Maps/Dunes/Dunes-00020001",
                                           L"Maps/Dunes/Dunes-00010002", L"Maps/Dunes/Dunes-00020002"}));
    EXPECT_EQ(GWorld->StreamingLevels[0]->Origin, FVector(15000, 5000, 0));
    EXPECT_EQ(static_cast<ULevelStreamingDistance*>(GWorld->StreamingLevels[0])->MaxDistance, 25000.0f);
    EXPECT_TRUE(IsChunkedWorld());
    const std::string persistent = ReadContent("Maps/Dunes/Dunes.umap");
    EXPECT_NE(persistent.find("Package=Maps/Dunes/Dunes-00020002"), std::string::npos) << persistent;
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps" / "Dunes" / "Dunes-00020002.umap"));

    // The chunked world gains a chunk; the loaded ones are reused.
    fields.XChunks = L"3";
    fields.YChunks = L"1";
    mProgress.clear();
    ASSERT_TRUE(FinishNewTerrainWizard(*mEditor, mUI, fields, mProgress));
    EXPECT_EQ(GWorld->StreamingLevels.size(), 7u);
}

TEST_F(NewTerrainWizardTest, BadInputAMissingNameAndATakenNameMakeNothing)
{
    WriteFile("Maps/Taken/Taken.umap", "ARVMap 1\n");
    struct FCase
    {
        const char* Name;
        FNewTerrainFields Fields;
        const wchar_t* Key;
    };
    const FCase cases[] = {
        {"not a number", {L"east", L"0", L"0", L"1", L"1", L"P"}, L"Error_InvalidInput"},
        {"no chunks", {L"0", L"0", L"0", L"0", L"1", L"P"}, L"Error_InvalidInput"},
        {"more chunks than the editor opens", {L"0", L"0", L"0", L"11", L"10", L"P"}, L"Error_InvalidInput"},
        {"no name", {L"0", L"0", L"0", L"1", L"1", L""}, L"Error_MissingMapRootName"},
        {"no map name", {L"0", L"0", L"0", L"1", L"1", L"../P"}, L"Error_InvalidInput"},
        {"taken", {L"0", L"0", L"0", L"1", L"1", L"Taken"}, L"Error_MapNameExists"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        mUI.Messages.clear();
        EXPECT_FALSE(FinishNewTerrainWizard(*mEditor, mUI, c.Fields, mProgress));
        EXPECT_EQ(mUI.Messages, (std::vector<FString>{Localize(L"UnrealEd", c.Key, L"UnrealEd")}));
        EXPECT_TRUE(GWorld->StreamingLevels.empty());
        EXPECT_FALSE(IsChunkedWorld());
    }
}
