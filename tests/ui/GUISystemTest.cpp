// The program's interface on the recording canvas: what ARVGame starts.
#include "platform/engine/Core.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLoadingScreen.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "ui/render/UE3Renderer.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
    std::vector<FRecordedDraw> DrawFrame()
    {
        GetRecordingCanvasBackEnd().Take();
        FViewport::Get()->Draw();
        FlushRenderingCommands();
        return GetRecordingCanvasBackEnd().Take();
    }
}

TEST(GUISystem, StartsOnTheSampleLayoutAndDrawsItsLoadingScreenOverIt)
{
    appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv_gui_system").string());
    appInitConfig(L"");
    FViewportSettings settings;
    settings.SizeX = 320;
    settings.SizeY = 200;
    FViewport::Open(settings);
    ASSERT_TRUE(ARVGUISystem::Start());
    ASSERT_NE(ARVGUISystem::Get(), nullptr);
    EXPECT_EQ(ARVGUISystem::Get()->getRenderer()->getDisplaySize(), CEGUI::Sizef(320, 200));

    std::vector<FRecordedDraw> draws = DrawFrame();
    const auto batches = std::count_if(draws.begin(), draws.end(),
                                       [](const FRecordedDraw& aDraw) { return aDraw.Kind == FRecordedDraw::Batch; });
    EXPECT_GT(batches, 1);
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const FRecordedDraw& aDraw) {
        return aDraw.Texture == "ARV_UI.ARVSample.png";
    })) << "the sample image";
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const FRecordedDraw& aDraw) {
        return aDraw.Texture.find("ARVDefaultFont_Page") != std::string::npos;
    })) << "text in the cached font";

    ULoadingScreenManager* screen = GetGameLoadingScreen();
    ASSERT_NE(screen, nullptr);
    screen->WaitForTask(2);
    screen->Show();
    draws = DrawFrame();
    std::erase_if(draws, [](const FRecordedDraw& aDraw) { return aDraw.Kind != FRecordedDraw::Batch; });
    ASSERT_GE(draws.size(), 2u);
    const auto cover = std::find_if(draws.begin(), draws.end(), [](const FRecordedDraw& aDraw) {
        return aDraw.Texture.empty() && aDraw.Right == 320.0f && aDraw.Bottom == 200.0f;
    });
    ASSERT_NE(cover, draws.end()) << "the whole viewport dimmed";
    EXPECT_NE(draws.back().Texture.find("ARVDefaultFont_Page"), std::string::npos) << "the loading text over it";
    EXPECT_GT(cover - draws.begin(), 0) << "after the interface";

    ARVGUISystem::Shutdown();
    EXPECT_EQ(GetGameLoadingScreen(), nullptr);
    FViewport::Close();
}

// Fault pinned down: the readers of [GUI] Path disagreed on an empty value,
// one of them taking the whole content folder for the interface.
TEST(GUISystem, TheInterfaceFolderHasOneReaderWithADefault)
{
    appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv_gui_folder").string());
    appInitConfig(L"");
    const std::string content = ARV_CONTENT_DIR;
    struct Case
    {
        const wchar_t* value;
        std::string folder;
    } cases[] = {
        {L"ui", content + "/ui"},
        {L"sub\\ui", content + "/sub/ui"},
        {L"/elsewhere/ui", "/elsewhere/ui"},
        {L"", content + "/ui"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.value));
        GConfig->SetString(L"GUI", L"Path", c.value, GEngineIni);
        EXPECT_EQ(ARVGUISystem::InterfaceFolder(), c.folder);
    }
}
