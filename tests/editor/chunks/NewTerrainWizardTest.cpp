/*
 * Runs the wizard's last step, FinishNewTerrainWizard, on maps written to a scratch folder and
 * checks what it leaves behind: the world in memory, the saved map files, the progress steps and
 * the messages shown. The fixture writes a template map before a test starts, and a test then
 * fills the wizard's fields as text. A progress recorder held by the fixture keeps the callbacks
 * in the order they arrive. Some tests finish the wizard twice, with the second run building on
 * the world that the first one left in GWorld.
 */
#include "editor/chunks/NewTerrainWizard.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "editor/chunks/ChunkLevels.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTerrain.h"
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
            // The template is written before the paths are cached, so the cache is filled from a
            // folder that already holds it.
            ChunkFixture::SetUp();
            WriteFile("Maps/ChunkTemplate.umap", "ARVMap 1\nBegin Actor Class=Engine.Terrain Name=Ground\nEnd Actor\n");
            mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
        }
        // Every step of the progress, as "list", "status:<text>", "slow:<title>", "end slow", "hide".
        struct FProgressLog final : FNewTerrainProgress
        {
            std::vector<FString> Steps;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. "status:" has 7 characters, so "status:Saving sub levels" comes back as
            // "Saving sub levels".
            std::vector<FString> Statuses() const
            {
                std::vector<FString> lines;
                for (const FString& step : Steps)
                    if (step.rfind(L"status:", 0) == 0)
                        lines.push_back(step.substr(7));
                return lines;
            }
            void ShowList() override { Steps.push_back(L"list"); }
            void Status(const FString& aText) override { Steps.push_back(L"status:" + aText); }
            void BeginSlowTask(const FString& aTitle) override { Steps.push_back(L"slow:" + aTitle); }
            void EndSlowTask() override { Steps.push_back(L"end slow"); }
            void HideList() override { Steps.push_back(L"hide"); }
        };
        FProgressLog mProgress;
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
    // The progress lines were collected and thrown away; the saves told of nothing.
    ASSERT_EQ(mProgress.Steps.size(), 12u);
    EXPECT_EQ(mProgress.Steps[0], L"list");
    EXPECT_EQ(mProgress.Steps[1], L"status:Creating Map 1 of 6");
    EXPECT_EQ(mProgress.Steps[6], L"status:Creating Map 6 of 6");
    EXPECT_EQ(std::vector<FString>(mProgress.Steps.begin() + 7, mProgress.Steps.end()),
              (std::vector<FString>{L"slow:" + Localize(L"UnrealEd", L"RefactorLevelChunks", L"UnrealEd"),
                                    L"status:Saving sub levels", L"status:Saving persistent level", L"end slow", L"hide"}));
    EXPECT_EQ(GWorld->MapName, L"Maps/Dunes/Dunes") << "the world took the entered name";
    EXPECT_EQ(GWorld->GetPersistentLevel()->Package->GetName(), L"Dunes");
    std::vector<FString> names;
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
        names.push_back(streaming->PackageName);
    // The name ends in four hex digits for X and four for Y. A start of 10000 gives X index 1, so
    // two columns are 0001 and 0002. X changes fastest, which is what makes the order row by row.
    EXPECT_EQ(names, (std::vector<FString>{L"Maps/Dunes/Dunes-00010000", L"Maps/Dunes/Dunes-00020000",
                                           L"Maps/Dunes/Dunes-00010001", L"Maps/Dunes/Dunes-00020001",
                                           L"Maps/Dunes/Dunes-00010002", L"Maps/Dunes/Dunes-00020002"}));
    // A chunk is 10000 units wide and its origin is its centre: index 1 gives 1 x 10000 + 5000 =
    // 15000, and index 0 gives 5000.
    EXPECT_EQ(GWorld->StreamingLevels[0]->Origin, FVector(15000, 5000, 0));
    EXPECT_EQ(static_cast<ULevelStreamingDistance*>(GWorld->StreamingLevels[0])->MaxDistance, 25000.0f);
    EXPECT_TRUE(IsChunkedWorld());
    const std::string persistent = ReadContent("Maps/Dunes/Dunes.umap");
    EXPECT_NE(persistent.find("Package=Maps/Dunes/Dunes-00020002"), std::string::npos) << persistent;
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps" / "Dunes" / "Dunes-00020002.umap"));

    // The chunked world gains a chunk; the loaded ones are reused.
    fields.XChunks = L"3";
    // X is still 10000, so three columns by one row ask for X indices 1, 2 and 3 at Y 0. The first
    // two exist already, and the third brings the count from 6 to 7.
    fields.YChunks = L"1";
    mProgress.Steps.clear();
    ASSERT_TRUE(FinishNewTerrainWizard(*mEditor, mUI, fields, mProgress));
    EXPECT_EQ(GWorld->StreamingLevels.size(), 7u);
}

TEST_F(NewTerrainWizardTest, BadInputAMissingNameAndATakenNameMakeNothing)
{
    // Follows the folder, name, name layout that the wizard gives its own worlds, such as
    // Maps/Dunes/Dunes, so the prefix "Taken" collides with it.
    WriteFile("Maps/Taken/Taken.umap", "ARVMap 1\n");
    struct FCase
    {
        const char* Name;
        // The cases fill this by position, so the order of the members matters: the fourth and
        // fifth strings are the chunk counts, the sixth is the prefix and the last is the optional
        // layer.
        FNewTerrainFields Fields;
        // Key of the expected message, looked up with Localize below, so the test does not depend
        // on the message's wording.
        const wchar_t* Key;
    };
    const FCase cases[] = {
        {"not a number", {L"east", L"0", L"0", L"1", L"1", L"P", std::nullopt}, L"Error_InvalidInput"},
        {"no chunks", {L"0", L"0", L"0", L"0", L"1", L"P", std::nullopt}, L"Error_InvalidInput"},
        {"more chunks than the editor opens", {L"0", L"0", L"0", L"11", L"10", L"P", std::nullopt}, L"Error_InvalidInput"},
        {"no name", {L"0", L"0", L"0", L"1", L"1", L"", std::nullopt}, L"Error_MissingMapRootName"},
        {"no map name", {L"0", L"0", L"0", L"1", L"1", L"../P", std::nullopt}, L"Error_InvalidInput"},
        {"taken", {L"0", L"0", L"0", L"1", L"1", L"Taken", std::nullopt}, L"Error_MapNameExists"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The cases share mUI and mProgress. Without clearing, the message of one case would still
        // be there when the next compares the whole list.
        mUI.Messages.clear();
        mProgress.Steps.clear();
        EXPECT_FALSE(FinishNewTerrainWizard(*mEditor, mUI, c.Fields, mProgress));
        // Looks at status lines alone, so a run may still show and hide its list before it
        // refuses.
        EXPECT_TRUE(mProgress.Statuses().empty()) << "nothing was made";
        EXPECT_EQ(mUI.Messages, (std::vector<FString>{Localize(L"UnrealEd", c.Key, L"UnrealEd")}));
        EXPECT_TRUE(GWorld->StreamingLevels.empty());
        EXPECT_FALSE(IsChunkedWorld());
    }
}

// The second page offered only "None", so no chunked world could be made
// with a layer on its ground.
TEST_F(NewTerrainWizardTest, TheLayersOfTerrainsInMemoryAreOfferedByPriorityAndTheChosenOneGoesOnEveryNewTerrain)
{
    // Replaces the fixture's bare template. Sand comes first in the file but has the higher
    // priority number, so file order and priority order differ and the labels below show which one
    // the list follows.
    WriteFile("Maps/ChunkTemplate.umap", "ARVMap 1\nBegin Actor Class=Engine.Terrain Name=Ground\n"
                                         "  Layer=Textures.Sand\n  LayerPriority=4\n"
                                         "  Layer=Textures.Moss\n  LayerPriority=1\n  LayerScale=0.5\nEnd Actor\n");
    FNewTerrainFields fields;
    fields.Prefix = L"Fen";
    EXPECT_TRUE(ListTerrainLayerSetups().empty()) << "no terrain in memory yet";
    ASSERT_TRUE(FinishNewTerrainWizard(*mEditor, mUI, fields, mProgress));
    const std::vector<FNewTerrainLayerChoice> choices = ListTerrainLayerSetups();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].Label, L"1 - Textures.Moss");
    EXPECT_EQ(choices[1].Label, L"4 - Textures.Sand");

    // Moves the second run to X index 1. The chunk at index 0 exists from the first run, and a
    // terrain that is reused would not show whether the layer is added to new ones.
    fields.X = L"10000";
    fields.LayerSetup = choices[0].Layer;
    ASSERT_TRUE(FinishNewTerrainWizard(*mEditor, mUI, fields, mProgress));
    ATerrain* terrain = nullptr;
    for (AActor* actor : FindStreaming("Maps/Fen/Fen-00010000")->LoadedLevel->GetActors())
        if (actor->IsA(ATerrain::StaticClass()))
            terrain = static_cast<ATerrain*>(actor);
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->Layers.size(), 3u) << "the template's two and the chosen one";
    EXPECT_EQ(terrain->Layers[2].TexturePath, L"Textures.Moss");
    EXPECT_EQ(terrain->Layers[2].Priority, 1);
    // The scale comes from LayerScale=0.5 in the template, so the choice carries the layer's setup
    // and not just its texture. 0.5 is exact in binary, which allows the plain comparison.
    EXPECT_EQ(terrain->Layers[2].Setup.MappingScale, 0.5f);
    EXPECT_EQ(terrain->Layers[2].AlphaMapIndex, -1);
    const std::string saved = ReadContent("Maps/Fen/Fen-00010000.umap");
    // The template's own Moss layer gives the first hit, so the search goes on one character later
    // to find the added one. If there is no hit at all, npos + 1 wraps to 0 and the second search
    // fails as well.
    const std::size_t first = saved.find("Layer=Textures.Moss");
    EXPECT_NE(saved.find("Layer=Textures.Moss", first + 1), std::string::npos) << "the chosen layer is saved\n" << saved;
    // The first chunk, made without a choice, kept its two layers.
    for (AActor* actor : FindStreaming("Maps/Fen/Fen-00000000")->LoadedLevel->GetActors())
        if (actor->IsA(ATerrain::StaticClass()))
        {
            EXPECT_EQ(static_cast<ATerrain*>(actor)->Layers.size(), 2u);
        }
}
