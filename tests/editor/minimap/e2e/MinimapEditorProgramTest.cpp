// The editor minimap as a designer meets it, under Xvfb: ARVGame's editor
// opens the chunked sample world (a copy of the content), the Build menu's
// "Build Thumbnails" renders every auto-generated layer through the batch
// dialog and writes the pictures and thumbnails, the View menu's minimap
// browser and level minimap show them (screenshots against references),
// the layer dialog's Replace gives its layer a new picture, and the saved
// chunk maps name their pictures.
#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/minimap/MinimapBrowser.h"
#include "editor/minimap/MinimapEditor.h"
#include "editor/minimap/WxMinimapDialog.h"
#include "world/MinimapInfo.h"
#include "platform/engine/UnViewport.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;

    const char* const Chunks[] = {"ChunkedSample-00000000", "ChunkedSample-0000ffff", "ChunkedSample-ffff0000",
                                  "ChunkedSample-ffffffff"};

    fs::path GContent;
    fs::path GShotFolder;
    std::vector<std::string> GShots;
    std::vector<std::string> GFailures;
    bool GBrowserShown = false;
    bool GOverviewShown = false;
    FString GReplacedLevel;
    const UTexture2D* GPictureBefore = nullptr;
    bool GReplaceClicked = false;
    bool GPictureReplaced = false;

    fs::path World()
    {
        return GContent / "Maps" / "ChunkedSample";
    }

    bool PicturesWritten()
    {
        for (const char* chunk : Chunks)
            if (!fs::exists(World() / (std::string(chunk) + "_Layer0.png")) ||
                !fs::exists(World() / (std::string(chunk) + "_th.bmp")))
                return false;
        return true;
    }

    using FScript = EditorTest::FEditorScript;

    FScript::FStep Send(int aId)
    {
        return [aId](WxEditorFrame& aFrame) {
            wxCommandEvent command(wxEVT_MENU, aId);
            wxPostEvent(&aFrame, command);
            return true;
        };
    }

    constexpr auto Wait = &FScript::Wait;

    FScript::FStep Shot(const std::string& aName, const wxString& aWindow)
    {
        return [aName, aWindow](WxEditorFrame& aFrame) {
            wxWindow* window = nullptr;
            for (wxWindow* top : wxTopLevelWindows)
                if (top->GetLabel() == aWindow && top->IsShown())
                    window = top;
            if (window == nullptr)
                return false;
            wxTheApp->Yield(true);
            std::string error;
            if (!aFrame.SaveScreenshot(GShotFolder / (aName + ".png"), error))
                GFailures.push_back("screenshot " + aName + ": " + error);
            GShots.push_back(aName);
            (aName == "minimap_browser" ? GBrowserShown : GOverviewShown) = true;
            window->Close();
            return true;
        };
    }

    void Script(WxEditorFrame& aFrame)
    {
        std::vector<FScript::FStep> steps{
            [](WxEditorFrame& aCurrent) {
                FViewport* viewport = FViewport::Get();
                return aCurrent.GetLevelViewport()->IsAttached() && viewport != nullptr &&
                       viewport->GetFramesDrawn() >= 10;
            },
            Send(IDM_BUILD_THUMBNAILS),
            [](WxEditorFrame&) { return PicturesWritten(); },
            Send(IDM_MINIMAP_BROWSER), Wait(4), Shot("minimap_browser", wxT("Minimap Browser")),
            Send(IDM_LEVEL_MINIMAP), Wait(4), Shot("level_minimap", wxT("Level Minimap")),
            // The layer dialog on the first chunk's layer: Replace makes a new picture.
            [](WxEditorFrame& aCurrent) {
                MinimapBrowser* browser = FindMinimapBrowser(aCurrent.GetEditor());
                if (browser == nullptr || browser->levels().size() == 0)
                {
                    GFailures.push_back("no minimap levels");
                    return true;
                }
                browser->selectLevel(0);
                GReplacedLevel = browser->levels()[0].packageName();
                const UMinimapLayer* layer = browser->levels()[0].getLayerInfo(0);
                GPictureBefore = layer != nullptr ? layer->Texture : nullptr;
                (new WxMinimapDialog(&aCurrent, browser->levels(), GReplacedLevel, 0))->Show();
                return true;
            },
            Wait(4),
            [](WxEditorFrame&) {
                for (wxWindow* top : wxTopLevelWindows)
                    if (top->GetLabel() == wxT("Minimap Layer"))
                        for (wxWindow* child : top->GetChildren())
                            if (auto* button = dynamic_cast<wxButton*>(child); button != nullptr && button->GetLabel() == wxT("Replace"))
                            {
                                wxCommandEvent click(wxEVT_BUTTON, button->GetId());
                                click.SetEventObject(button);
                                button->GetEventHandler()->ProcessEvent(click);
                                GReplaceClicked = true;
                                return true;
                            }
                return false;
            },
            [](WxEditorFrame& aCurrent) {
                MinimapBrowser* browser = FindMinimapBrowser(aCurrent.GetEditor());
                const std::int32_t index = browser != nullptr ? browser->levels().find(GReplacedLevel) : -1;
                const UMinimapLayer* layer =
                    index >= 0 ? browser->levels()[static_cast<std::size_t>(index)].getLayerInfo(0) : nullptr;
                GPictureReplaced = layer != nullptr && layer->Texture != nullptr && layer->Texture != GPictureBefore;
                return GPictureReplaced;
            },
            Send(IDM_SAVE), Wait(4),
            [](WxEditorFrame& aCurrent) {
                aCurrent.Close();
                return true;
            },
        };
        FScript::Start(aFrame, std::move(steps), [](const std::string& aWhat) { GFailures.push_back(aWhat); }, 150);
    }

    std::string ReadFile(const fs::path& aFile)
    {
        std::ifstream stream(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
}

TEST(MinimapEditorProgram, BuildThumbnailsRendersTheLayersAndTheWindowsShowThem)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("minimap_editor", true);
    GContent = run.Content;
    GShotFolder = run.Shots;
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &Script, {"Maps/ChunkedSample/ChunkedSample"}), 0);

    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    EXPECT_TRUE(PicturesWritten()) << "every chunk's layer and thumbnail";
    EXPECT_TRUE(GBrowserShown);
    EXPECT_TRUE(GOverviewShown);
    EXPECT_TRUE(GReplaceClicked) << "the layer dialog opened";
    EXPECT_TRUE(GPictureReplaced) << "Replace made the layer a new picture";
    for (const char* chunk : Chunks)
    {
        const std::string map = ReadFile(World() / (std::string(chunk) + ".umap"));
        EXPECT_NE(map.find("MinimapLayer=(Texture=Maps.ChunkedSample." + std::string(chunk) + "_Layer0,"),
                  std::string::npos)
            << chunk << ":\n" << map;
    }
    EditorTest::ExpectShotsMatch(run, GShots, fs::path(ARV_TEST_SOURCE_DIR) / "reference");
    if (!HasFailure())
        fs::remove_all(run.Root);
}
