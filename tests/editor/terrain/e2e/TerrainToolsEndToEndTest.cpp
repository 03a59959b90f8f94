// The terrain tools as a designer meets them, under Xvfb: ARVGame's editor
// opens the chunked sample world, Tools > Terrain Editing opens the panel,
// a quad selection is made, copied and pasted across the border of two
// chunks, and the view is compared with its reference; the panel's brush
// presets and tool buttons are pressed, and the selection is saved to files
// and loaded again through the panel's Save and Load buttons.
#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/EditorUI.h"
#include "editor/terrain/QuadSelectionFiles.h"
#include "editor/terrain/QuadSelectionIds.h"
#include "editor/terrain/TerrainEditMode.h"
#include "editor/terrain/TerrainToolButtons.h"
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

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/tglbtn.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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
        // The brush after preset 4 was pressed, and preset 6 after a right-click.
        float PresetRadius = 0.0f;
        std::int32_t PresetIndex = -2;
        FTerrainEditOptions::FBrushPreset Kept{};
        FTerrainEditOptions::FBrushPreset Rows{};
        bool bSpeckleTool = false;
        // The panel's controls that its first size cuts off, and its tool tiles.
        std::vector<std::string> Clipped;
        std::vector<FString> Tiles;
        // The selection before the panel saved it and after it loaded it back.
        std::vector<FVector> Saved;
        std::vector<FVector> Loaded;
        std::size_t LoadedAlphaWords = 0;
        std::vector<FString> Questions;
        std::vector<FString> Messages;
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

    // The answers to the panel's file questions: each question takes the
    // next path; the frame still shows the views.
    class FAnswers final : public FEditorUI
    {
    public:
        explicit FAnswers(FEditorUI& aFrame) : mFrame(aFrame) {}
        void ShowMessage(const FString& aText) override { GSeen.Messages.push_back(aText); }
        bool AskText(const FString&, const FString&, FString&) override { return false; }
        bool AskPackageGroupName(FString&, FString&, FString&) override { return false; }
        bool AskMapFile(bool, FString&) override { return false; }
        bool AskExportFile(const FString& aTitle, const FString&, FString& aPath) override { return Answer(aTitle, aPath); }
        bool AskImportFile(const FString& aTitle, const FString&, FString& aPath) override { return Answer(aTitle, aPath); }
        void RefreshViews() override { mFrame.RefreshViews(); }
        std::vector<fs::path> Paths;

    private:
        bool Answer(const FString& aTitle, FString& aPath)
        {
            GSeen.Questions.push_back(aTitle);
            if (Paths.empty())
                return false;
            aPath = Paths.front().wstring();
            Paths.erase(Paths.begin());
            return true;
        }
        FEditorUI& mFrame;
    };
    fs::path GQuadFile;

    // A step that takes the screenshot aName, compared below.
    FScript::FStep Shot(const std::string& aName)
    {
        return [aName](WxEditorFrame& aCurrent) {
            std::string error;
            if (!aCurrent.SaveScreenshot(GShotFolder / (aName + ".png"), error))
                Fail("screenshot: " + error);
            GSeen.Shots.push_back(aName);
            return true;
        };
    }

    // What a click on the panel's control of aCommand sends.
    void Press(std::int32_t aCommand, wxEventType aType = wxEVT_BUTTON)
    {
        WxTerrainEditor* panel = WxTerrainEditor::Get();
        wxWindow* control = panel != nullptr ? panel->FindWindow(WxTerrainEditor::WindowIdOf(aCommand)) : nullptr;
        if (control == nullptr)
            return Fail("the panel has no control for " + std::to_string(aCommand));
        wxCommandEvent event(aType, control->GetId());
        event.SetEventObject(control);
        // A click on a box ticks it (or clears it), and its event says which.
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
        {
            box->SetValue(!box->GetValue());
            event.SetInt(box->GetValue() ? 1 : 0);
        }
        control->GetEventHandler()->ProcessEvent(event);
    }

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
            Shot("terrain_quad_paste"),
            // The brush presets: a click sets the brush, a right-click keeps it.
            [](WxEditorFrame&) {
                FEdModeTerrainEditing& mode = FEdModeTerrainEditing::Get();
                Press(FTerrainBrushRows::PresetId(3), wxEVT_TOGGLEBUTTON);
                GSeen.PresetRadius = mode.Settings.RadiusMin;
                wxWindow* keep = WxTerrainEditor::Get()->FindWindow(WxTerrainEditor::WindowIdOf(FTerrainBrushRows::PresetId(5)));
                wxMouseEvent right(wxEVT_RIGHT_DOWN);
                right.SetEventObject(keep);
                keep->GetEventHandler()->ProcessEvent(right);
                GSeen.PresetIndex = mode.Options.BrushPresetIndex;
                GSeen.Kept = mode.Options.BrushPresets[5];
                GSeen.Rows = {static_cast<std::int32_t>(mode.Settings.Strength), static_cast<std::int32_t>(mode.Settings.RadiusMin),
                              static_cast<std::int32_t>(mode.Settings.RadiusMax - mode.Settings.RadiusMin),
                              mode.Settings.SpeckleRadiusMin, mode.Settings.SpeckleRadiusMax, mode.Settings.OpacityMin,
                              mode.Settings.OpacityMax};
                // Tool button 21 makes the speckle tool current; the quad tool again for the shot.
                Press(FirstTerrainToolId + 21);
                GSeen.bSpeckleTool = mode.GetCurrentTool() == FEdModeTerrainEditing::ETool::Speckle;
                Press(FirstTerrainToolId + 20);
                return true;
            },
            FScript::Wait(4),
            // Regression: the panel's first size cut off its last row and its number boxes.
            [](WxEditorFrame&) {
                WxTerrainEditor* panel = WxTerrainEditor::Get();
                // Each control lies within its parent's client area, and the
                // frame's one child (the controls' panel) fills the frame.
                wxWindow& controls = *panel->GetChildren().front();
                if (controls.GetSize() != panel->GetClientSize())
                    GSeen.Clipped.push_back("the controls do not fill the panel");
                std::function<void(wxWindow&)> visit = [&](wxWindow& aWindow) {
                    const wxRect inside(wxPoint(), aWindow.GetClientSize());
                    for (wxWindow* child : aWindow.GetChildren())
                    {
                        if (!child->IsShown())
                            continue;
                        if (!inside.Contains(child->GetRect()))
                            GSeen.Clipped.push_back(std::string(wxString(child->GetClassInfo()->GetClassName()).utf8_str()) + " " +
                                                    std::string(child->GetLabel().utf8_str()));
                        if (auto* box = dynamic_cast<wxComboBox*>(child);
                            box != nullptr && box->GetSize().x < box->GetSizeFromTextSize(box->GetTextExtent(wxT("00000")).x).x)
                            GSeen.Clipped.push_back("a number box narrower than five digits");
                        visit(*child);
                    }
                };
                visit(controls);
                for (std::int32_t k = 0; k < NumTerrainToolButtons; ++k)
                    if (panel->FindWindow(WxTerrainEditor::WindowIdOf(FirstTerrainToolId + k)) != nullptr)
                        GSeen.Tiles.push_back(TerrainToolButtonNames[k]);
                return true;
            },
            Shot("terrain_panel"),
            // The selection saved from the panel and loaded back through it.
            [](WxEditorFrame& aCurrent) {
                static FAnswers answers(aCurrent);
                WxTerrainEditor::Get()->SetUI(answers);
                AARV_TerrainSelStaticMeshActor* actor = GetQuadSelectionActor();
                GSeen.Saved = actor->SelectedPoints;
                answers.Paths = {GQuadFile};
                Press(IDQS_Save);
                aCurrent.RunCommand(IDQS_Deselect);
                if (!actor->SelectedPoints.empty())
                    Fail("Deselect left the selection");
                // With Alpha ticked the load asks for the four alpha images after the heights.
                Press(IDQS_Alpha, wxEVT_CHECKBOX);
                answers.Paths = {GQuadFile};
                for (std::int32_t byte = 0; byte < 4; ++byte)
                    answers.Paths.push_back(QuadAlphaFileName(GQuadFile.string(), byte));
                Press(IDQS_Load);
                GSeen.Loaded = GetQuadSelectionActor()->SelectedPoints;
                GSeen.LoadedAlphaWords = GetQuadSelectionActor()->SelectedAlpha.size();
                WxTerrainEditor::Get()->SetUI(aCurrent);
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
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_terrain");
    GShotFolder = run.Shots;
    GQuadFile = run.Root / "quads" / "terrainQuad.png";
    fs::create_directories(GQuadFile.parent_path());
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
    // The panel's presets and tool buttons.
    EXPECT_EQ(GSeen.PresetRadius, static_cast<float>(FTerrainEditOptions().BrushPresets[3][FTerrainBrushRows::Radius]));
    EXPECT_EQ(GSeen.PresetIndex, 5) << "the right-clicked preset shows chosen";
    EXPECT_EQ(GSeen.Kept, GSeen.Rows) << "and keeps the brush";
    EXPECT_TRUE(GSeen.bSpeckleTool);
    EXPECT_TRUE(GSeen.Clipped.empty()) << GSeen.Clipped.size() << " cut off, first " << (GSeen.Clipped.empty() ? "" : GSeen.Clipped[0]);
    // Regression: 23 tiles showed, of which 3 did anything.
    EXPECT_EQ(GSeen.Tiles, (std::vector<FString>{L"Paint", L"Flatten", L"Smooth", L"Quad Select", L"Terrain Speckle",
                                                 L"Terrain Gradient"}));
    // The quad files the panel saved, and the same selection loaded from them.
    EXPECT_TRUE(fs::exists(GQuadFile));
    EXPECT_TRUE(fs::exists(QuadAlphaFileName(GQuadFile.string(), 0)));
    EXPECT_EQ(GSeen.Questions, (std::vector<FString>{L"Export to...", L"Import Heightmap from...", L"Import Alphamap from...",
                                                     L"Import Alphamap from...", L"Import Alphamap from...",
                                                     L"Import Alphamap from..."}));
    EXPECT_EQ(GSeen.LoadedAlphaWords, GSeen.Loaded.size() * AARV_TerrainSelStaticMeshActor::AlphaWordsPerPoint)
        << "16 alpha words a point";
    EXPECT_TRUE(GSeen.Messages.empty()) << (GSeen.Messages.empty() ? std::string() : appToUTF8(GSeen.Messages.front()));
    ASSERT_EQ(GSeen.Loaded.size(), GSeen.Saved.size());
    ASSERT_FALSE(GSeen.Saved.empty());
    // The files keep the selection's quads and relief, placed anew from the origin.
    const auto relief = [](const std::vector<FVector>& aPoints) {
        std::vector<float> heights;
        for (const FVector& point : aPoints)
            heights.push_back(point.Z);
        std::sort(heights.begin(), heights.end());
        return heights;
    };
    EXPECT_EQ(relief(GSeen.Loaded), relief(GSeen.Saved));
    EditorTest::ExpectShotsMatch(run, GSeen.Shots, fs::path(ARV_TEST_SOURCE_DIR) / "reference");
    if (!HasFailure())
        fs::remove_all(run.Root);
}
