// The terrain tools as a designer meets them, under Xvfb: ARVGame's editor
// opens the chunked sample world, Tools > Terrain Editing opens the panel,
// a quad selection is made, copied and pasted across the border of two
// chunks, and the view is compared with its reference.
#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/terrain/QuadSelectionIds.h"
#include "editor/terrain/TerrainEditor.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "editor/terrain/TerrainSelActor.h"
#include "editor/terrain/WxTerrainEditor.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    struct FSeen
    {
        bool bPanel = false;
        std::size_t Quads = 0;
        // Heights at the border after the paste: the chunk's own column 0,
        // its west neighbour's last column and the one before it.
        std::uint16_t Border = 0;
        std::uint16_t WestLast = 0;
        std::uint16_t WestInside = 0;
        std::uint16_t Before = 0;
        std::vector<std::string> Shots;
        std::vector<std::string> Failures;
    };
    FSeen GSeen;
    fs::path GShotFolder;

    void Fail(const std::string& aWhat)
    {
        GSeen.Failures.push_back(aWhat);
    }

    using FScript = EditorTest::FEditorScript;

    std::vector<ATerrain*> WorldTerrains()
    {
        std::vector<ATerrain*> terrains;
        for (ULevel* level : GWorld->GetLevels())
            for (AActor* actor : level->GetActors())
                if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(ATerrain::StaticClass()))
                    terrains.push_back(static_cast<ATerrain*>(actor));
        return terrains;
    }

    // The chunk at the world's origin, and its west neighbour.
    ATerrain* OriginTerrain()
    {
        for (ATerrain* terrain : WorldTerrains())
            if (terrain->Location.X == 0.0f && terrain->Location.Y == 0.0f)
                return terrain;
        return nullptr;
    }

    void Script(WxEditorFrame& aFrame)
    {
        UUnrealEdEngine& editor = aFrame.GetEditor();
        std::vector<FScript::FStep> steps{
            [](WxEditorFrame& aCurrent) {
                FViewport* viewport = FViewport::Get();
                return aCurrent.GetLevelViewport()->IsAttached() && viewport != nullptr && viewport->GetFramesDrawn() >= 30 &&
                       OriginTerrain() != nullptr;
            },
            [](WxEditorFrame& aCurrent) {
                aCurrent.RunCommand(IDM_MODE_TERRAIN_EDITING);
                GSeen.bPanel = WxTerrainEditor::Get() != nullptr && WxTerrainEditor::Get()->IsShown();
                return true;
            },
            [&editor](WxEditorFrame& aCurrent) {
                ATerrain::LinkNeighbors(WorldTerrains());
                ATerrain* terrain = OriginTerrain();
                ATerrain* west = terrain->Neighbors[TERRAINNEIGHBOR_West];
                if (west == nullptr)
                {
                    Fail("the origin chunk has no west neighbour");
                    aCurrent.Close();
                    return true;
                }
                FModeTool_TerrainQuadSelect& tool = GQuadSelectTool();
                tool.BeginStroke();
                tool.Apply(*terrain->GetLevel(), *terrain, FTerrainBrushRect::Of(*terrain, 12.0f, 12.0f, 200.0f), 1.0f);
                tool.EndStroke();
                GSeen.Quads = GetQuadSelectionActor()->NumQuads();
                aCurrent.RunCommand(IDQS_Copy);
                aCurrent.RunCommand(IDQS_Paste);
                GSeen.Before = terrain->GetHeight(0, 12);
                // The copy's floor 200 units above the chunk's vertex, centred on the border.
                GetQuadSelectionActor()->PasteHeight = terrain->GetVertexLocation(0, 12).Z + 200.0f;
                tool.BeginStroke();
                tool.Apply(*terrain->GetLevel(), *terrain, FTerrainBrushRect::Of(*terrain, 0.0f, 12.0f, 200.0f), 1.0f);
                tool.EndStroke();
                GSeen.Border = terrain->GetHeight(0, 12);
                GSeen.WestLast = west->GetHeight(west->NumVerticesX - 1, 12);
                GSeen.WestInside = west->GetHeight(west->NumVerticesX - 2, 12);
                editor.Camera.Location = terrain->GetVertexLocation(0, 12) + FVector(-1500.0f, -1200.0f, 1200.0f);
                editor.Camera.Rotation = FRotator{-6000, 7000, 0};
                aCurrent.RunCommand(IDQS_Select);
                return true;
            },
            FScript::Wait(6),
            [](WxEditorFrame& aCurrent) {
                std::string error;
                if (!aCurrent.SaveScreenshot(GShotFolder / "terrain_quad_paste.png", error))
                    Fail("screenshot: " + error);
                GSeen.Shots.push_back("terrain_quad_paste");
                return true;
            },
            // Saved into the content's temporary copy, read back below.
            [](WxEditorFrame& aCurrent) {
                aCurrent.RunCommand(IDM_SAVE);
                return true;
            },
            [](WxEditorFrame& aCurrent) {
                aCurrent.Close();
                return true;
            },
        };
        FScript::Start(aFrame, std::move(steps), &Fail, 150);
    }
}

TEST(TerrainToolsEndToEnd, AQuadSelectionPastesAcrossTheBorderOfTwoChunksFromThePanel)
{
    // The save goes into a copy: the committed content stays as it is.
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_terrain", true);
    GShotFolder = run.Shots;
    const fs::path& content = run.Content;
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &Script, {"Maps/ChunkedSample/ChunkedSample"}), 0);

    for (const std::string& failure : GSeen.Failures)
        ADD_FAILURE() << failure;
    EXPECT_TRUE(GSeen.bPanel) << "Tools > Terrain Editing opened the panel";
    EXPECT_EQ(GSeen.Quads, 16u) << "a brush of two cells selects 4 x 4 quads";
    EXPECT_NE(GSeen.Border, GSeen.Before) << "the paste wrote the border";
    EXPECT_EQ(GSeen.WestLast, GSeen.Border) << "the neighbour's shared column holds the same height";
    EXPECT_NE(GSeen.WestInside, 0) << "and the paste went on into the neighbour";
    // The saved height PNGs hold the paste on both sides of the border.
    const auto savedHeight = [&content](const std::string& aChunk, bool aLastColumn, std::int32_t aRow) -> std::int32_t {
        const fs::path file = content / "Maps" / "ChunkedSample" / ("ChunkedSample-" + aChunk + "_Heights.png");
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FImageGray16 image;
        std::string error;
        if (!appDecodePNGGray16(bytes, image, error) || aRow >= image.SizeY)
            return -1;
        return image.Samples[static_cast<std::size_t>(aRow) * image.SizeX + (aLastColumn ? image.SizeX - 1 : 0)];
    };
    EXPECT_EQ(savedHeight("00000000", false, 12), GSeen.Border) << "the origin chunk's saved heights";
    EXPECT_EQ(savedHeight("ffff0000", true, 12), GSeen.Border) << "its west neighbour's saved heights";
    EditorTest::ExpectShotsMatch(run, GSeen.Shots, fs::path(ARV_TEST_SOURCE_DIR) / "reference");
    if (!HasFailure())
        fs::remove_all(run.Root);
}
