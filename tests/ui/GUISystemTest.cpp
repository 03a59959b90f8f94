// The program's interface on the recording canvas: what ARVGame starts.
#include "platform/engine/Core.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLoadingScreen.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "ui/fonts/ARVCacheFont.h"
#include "ui/fonts/ARVCacheFontFile.h"
#include "ui/render/UE3Renderer.h"
#include "tests/TestTempPath.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Starts the GUI system, mostly over a headless viewport, and judges it by the recorded draws,
    // window rectangles, the log file and the loaded modules. A frame is taken by emptying the
    // recording, drawing, waiting for the rendering commands and taking what was recorded, so a
    // list holds just that frame in drawing order. Tests that draw open the viewport before the
    // GUI system starts and close it after the shutdown. Paths, configuration and the GUI library
    // are shared by the whole process, so settings made by one test can reach the next.
    std::vector<FRecordedDraw> DrawFrame()
    {
        GetRecordingCanvasBackEnd().Take();
        FViewport::Get()->Draw();
        // Drawing hands work to the rendering side; without this wait the recording could be taken
        // before the frame is complete.
        FlushRenderingCommands();
        return GetRecordingCanvasBackEnd().Take();
    }

    // A headless 320x200 viewport over the sample content.
    void OpenViewport(const char* aUserFolder)
    {
        // The paths come first because the configuration is set up on top of them. Each caller
        // names its own user folder, which keeps the files of the tests apart.
        appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath(aUserFolder).string());
        appInitConfig(L"");
        FViewportSettings settings;
        // The window test works out its expected edges from this size of 320 by 200.
        settings.SizeX = 320;
        settings.SizeY = 200;
        FViewport::Open(settings);
    }
}

TEST(GUISystem, StartsOnTheSampleLayoutAndDrawsItsLoadingScreenOverIt)
{
    OpenViewport("arv_gui_system");
    ASSERT_TRUE(ARVGUISystem::Start());
    ASSERT_NE(ARVGUISystem::Get(), nullptr);
    EXPECT_EQ(ARVGUISystem::Get()->getRenderer()->getDisplaySize(), CEGUI::Sizef(320, 200));
    CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildCount(), 0u) << "the sheet holds no window of its own";
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().loadLayoutFromString(
        "<GUILayout version=\"4\"><Window type=\"TaharezLook/FrameWindow\" name=\"Sample\">"
        "<Property name=\"Area\" value=\"{{0,8},{0,8},{0,200},{0,120}}\" /><Property name=\"Text\" value=\"ARV\" />"
        "<Window type=\"TaharezLook/StaticImage\" name=\"Emblem\">"
        "<Property name=\"Area\" value=\"{{0,8},{0,8},{0,72},{0,72}}\" />"
        "<Property name=\"Image\" value=\"ARVSample/Emblem\" /></Window></Window></GUILayout>");
    // The layout belongs to no sheet until it is added here, and only windows under the root are
    // drawn.
    root->addChild(window);

    std::vector<FRecordedDraw> draws = DrawFrame();
    const auto batches = std::count_if(draws.begin(), draws.end(),
                                       [](const FRecordedDraw& aDraw) { return aDraw.Kind == FRecordedDraw::Batch; });
    EXPECT_GT(batches, 1);
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const FRecordedDraw& aDraw) {
        return aDraw.Texture == "ARV_UI.ARVSample.png";
    })) << "the sample image";
    // Searched by the start of the name, since a font may spread its glyphs over several pages and
    // the text may use any of them.
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const FRecordedDraw& aDraw) {
        return aDraw.Texture.find("ARVDefaultFont_Page") != std::string::npos;
    })) << "text in the cached font";

    ULoadingScreenManager* screen = GetGameLoadingScreen();
    ASSERT_NE(screen, nullptr);
    screen->WaitForTask(2);
    screen->Show();
    draws = DrawFrame();
    // Other kinds of record are dropped so that the last entry and the positions below speak of
    // batches only.
    std::erase_if(draws, [](const FRecordedDraw& aDraw) { return aDraw.Kind != FRecordedDraw::Batch; });
    ASSERT_GE(draws.size(), 2u);
    // The cover is recognised as a batch without a texture that reaches to 320, 200, the far
    // corner of the viewport.
    const auto cover = std::find_if(draws.begin(), draws.end(), [](const FRecordedDraw& aDraw) {
        return aDraw.Texture.empty() && aDraw.Right == 320.0f && aDraw.Bottom == 200.0f;
    });
    ASSERT_NE(cover, draws.end()) << "the whole viewport dimmed";
    EXPECT_NE(draws.back().Texture.find("ARVDefaultFont_Page"), std::string::npos) << "the loading text over it";
    // The list is in drawing order, so a cover that is not first has interface batches beneath it,
    // and the text at the end lies on top of it.
    EXPECT_GT(cover - draws.begin(), 0) << "after the interface";

    // The shutdown also takes the loading screen away, so the pointer fetched above must not be
    // used from here on.
    ARVGUISystem::Shutdown();
    EXPECT_EQ(GetGameLoadingScreen(), nullptr);
    FViewport::Close();
}

// A second start (every screen change) failed to construct the default font again, and the interface lost it.
TEST(GUISystem, EveryStartDrawsWithTheSameDefaultFont)
{
    OpenViewport("arv_gui_system_font");
    // Looks the font up by name on every call instead of keeping a pointer, so a font that was
    // replaced or lost shows as a different result.
    const auto defaultFont = [] {
        return UObject::StaticFindObject(UARVCacheFont::StaticClass(), UObject::GetTransientOuter(),
                                         FName(L"ARVDefaultFont"));
    };
    ASSERT_TRUE(ARVGUISystem::Start());
    const UObject* first = defaultFont();
    ASSERT_NE(first, nullptr);
    // Started again with no shutdown in between, as the case to cover is a start on top of a
    // running interface.
    ASSERT_TRUE(ARVGUISystem::Start());
    EXPECT_EQ(defaultFont(), first);
    const CEGUI::Font* font = CEGUI::System::getSingleton().getDefaultGUIContext().getDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getName(), "ARVDefaultFont") << "not a scheme's font in its place";
    // A collection destroys objects that nothing refers to, so the font survives only if the
    // running interface holds a reference to it.
    UObject::CollectGarbage();
    EXPECT_EQ(defaultFont(), first) << "the running interface keeps it";
    ARVGUISystem::Shutdown();
    FViewport::Close();
}

// A font saved from the editor and named by DefaultFont is the one the interface draws with; a font
// that does not load leaves the face's own.
TEST(GUISystem, TheInterfaceDrawsWithTheSavedFontItsSettingNames)
{
    OpenViewport("arv_gui_system_saved_font");
    const fs::path root = ArvTest::TempPath("arv_gui_system_saved_font_content");
    fs::remove_all(root);
    fs::create_directories(root);
    // From here on object paths are looked up below the test's own folder, until the root is reset
    // at the end.
    FObjectPath::SetContentRoot(root);
    auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
    factory->USize = factory->VSize = 128;
    auto* made = static_cast<UARVCacheFont*>(factory->FactoryCreateNew(
        UARVCacheFont::StaticClass(), UPackage::FindOrCreate(L"SavedFonts"), FName(L"Interface"), 0));
    ASSERT_NE(made, nullptr);
    std::string error;
    ASSERT_TRUE(appSaveCacheFont(*made, error)) << error;
    // The font in memory gives up its root reference and its name. Otherwise
    // "SavedFonts.Interface" could be answered by this object and the saved file would never be
    // read.
    made->RemoveFromRoot();
    made->Rename(NAME_None);

    struct FCase
    {
        const wchar_t* Setting;
        const char* Page; // the page the interface's text is drawn from
    };
    // The first setting names the font saved above, so its own page must appear in the draws. The
    // second names one that does not exist, and the interface falls back to ARVDefaultFont.
    for (const FCase test : {FCase{L"SavedFonts.Interface", "Interface_PageA"}, FCase{L"SavedFonts.Missing", "ARVDefaultFont_Page"}})
    {
        SCOPED_TRACE(test.Page);
        // Set before the start, since that is when the interface chooses its font; the shutdown at
        // the end of each round lets the next value take effect.
        GConfig->SetString(L"GUI", L"DefaultFont", test.Setting, GEngineIni);
        ASSERT_TRUE(ARVGUISystem::Start());
        CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().loadLayoutFromString(
            "<GUILayout version=\"4\"><Window type=\"TaharezLook/StaticText\" name=\"Label\">"
            "<Property name=\"Area\" value=\"{{0,8},{0,8},{0,200},{0,40}}\" /><Property name=\"Text\" value=\"Saved\" />"
            "</Window></GUILayout>");
        sheet->addChild(window);
        const std::vector<FRecordedDraw> draws = DrawFrame();
        EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [&](const FRecordedDraw& aDraw) {
            return aDraw.Texture.find(test.Page) != std::string::npos;
        }));
        ARVGUISystem::Shutdown();
    }
    // The configuration outlives this test, and a later start would otherwise look for a font
    // whose folder is deleted below.
    GConfig->SetString(L"GUI", L"DefaultFont", L"", GEngineIni);
    FObjectPath::SetContentRoot({});
    fs::remove_all(root);
    FViewport::Close();
}

// Every start writes "Interface.log" anew: the library's lines at its standard level, none of its informative ones.
TEST(GUISystem, EveryStartWritesTheInterfaceLogAnewWithoutTheInformativeLines)
{
    OpenViewport("arv_gui_system_log");
    const fs::path log = fs::path(appUserDir()) / "Logs" / "Interface.log";
    // Opens the file afresh on each call, so it sees what has been written since. A missing file
    // gives an empty list, which the first assertion catches.
    const auto lines = [&log] {
        std::ifstream in(log);
        std::vector<std::string> read;
        for (std::string line; std::getline(in, line);)
            read.push_back(line);
        return read;
    };
    ASSERT_TRUE(ARVGUISystem::Start());
    const std::vector<std::string> first = lines();
    ASSERT_FALSE(first.empty()) << log;
    ASSERT_TRUE(ARVGUISystem::Start());
    const std::vector<std::string> second = lines();
    // Two starts log about the same number of lines, so appending would come to about double. With
    // 40 lines at first, the limit is 60: a few lines more pass, 80 do not.
    EXPECT_LT(second.size(), first.size() * 3 / 2) << "written anew, not appended";
    EXPECT_TRUE(std::any_of(second.begin(), second.end(),
                            [](const std::string& aLine) { return aLine.find(" (Std) \t") != std::string::npos; }));
    EXPECT_TRUE(std::none_of(second.begin(), second.end(),
                             [](const std::string& aLine) { return aLine.find(" (Info) \t") != std::string::npos; }));
    // A line logged after the start is in the file once a frame has been drawn.
    CEGUI::Logger::getSingleton().logEvent("a window of a script");
    // The drawn frame is what brings the line to the file; reading straight after logging could
    // miss it.
    DrawFrame();
    const std::vector<std::string> third = lines();
    EXPECT_TRUE(std::any_of(third.begin(), third.end(), [](const std::string& aLine) {
        return aLine.find("a window of a script") != std::string::npos;
    }));
    ARVGUISystem::Shutdown();
    FViewport::Close();
}

// The window renderers' module was mapped and relocated again at every state change: it was pinned before the
// scheme had loaded it.
TEST(GUISystem, TheGUILibrarysModulesStayLoadedBetweenStarts)
{
    OpenViewport("arv_gui_system_modules");
    ASSERT_TRUE(ARVGUISystem::Start());
    // Taken while the system runs, when the scheme has loaded its window renderers; after the
    // shutdown there would be no list to compare with.
    const std::vector<std::string> modules = ARVGUISystem::LoadedGUIModules();
    // Without this check a list that lacks the window renderers would let the loop below pass
    // without testing them.
    ASSERT_TRUE(std::any_of(modules.begin(), modules.end(), [](const std::string& aName) {
        return aName.find("WindowRendererSet") != std::string::npos;
    }));
    ARVGUISystem::Shutdown();
    for (const std::string& module : modules)
    {
        // RTLD_NOLOAD does not load anything: it returns a handle only if the module is still
        // mapped, so null means that the shutdown unloaded it.
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr) << module << " unloaded with the GUI system";
        // Even with RTLD_NOLOAD a successful dlopen adds a reference, which has to be given back
        // or the test itself would keep the module loaded.
        if (handle != nullptr)
            dlclose(handle);
    }
    FViewport::Close();
}

// A window dragged until a corner showed was restored there, and the chat was lost for good once the window shrank;
// windows inside a module's sheet went off screen and at 640 x 400 hung below the display.
TEST(GUISystem, WindowsStayWhollyInsideTheDisplay)
{
    OpenViewport("arv_gui_system_screen");
    ASSERT_TRUE(ARVGUISystem::Start());
    CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    auto* frame = static_cast<CEGUI::FrameWindow*>(windows.createWindow("TaharezLook/FrameWindow", "Chat"));
    root->addChild(frame);
    // A module's sheet spanning the display, with a window laid out partly below it.
    CEGUI::Window* module = windows.loadLayoutFromString(
        "<GUILayout version=\"4\"><Window type=\"DefaultWindow\" name=\"Items\">"
        "<Property name=\"Area\" value=\"{{0,0},{0,0},{1,0},{1,0}}\" />"
        "<Window type=\"TaharezLook/FrameWindow\" name=\"Bag\">"
        "<Property name=\"Area\" value=\"{{1,-100},{0,150},{1,-20},{0,230}}\" /></Window>"
        "<Window type=\"DefaultWindow\" name=\"Inner\"><Property name=\"Area\" value=\"{{0,0},{0,0},{0,50},{0,50}}\" />"
        "<Window type=\"DefaultWindow\" name=\"Deep\">"
        "<Property name=\"Area\" value=\"{{0,-20},{0,0},{0,10},{0,10}}\" /></Window></Window></Window></GUILayout>");
    root->addChild(module);
    CEGUI::Window* bag = module->getChild("Bag");
    // The unclipped rectangle is needed here: a clipped one ends at the display's edge and would
    // hide the very overhang being tested.
    const auto rect = [](const CEGUI::Window* aWindow) { return aWindow->getUnclippedOuterRect().get(); };
    // The layout puts the bag at 150 to 230 on a display 200 high, 30 too low, so it moves to 120
    // to 200. Its left edge, 320 - 100 = 220, already fits and stays.
    EXPECT_FLOAT_EQ(rect(bag).bottom(), 200.0f) << "a module's window added below the display is moved up";
    EXPECT_FLOAT_EQ(rect(bag).left(), 220.0f);
    EXPECT_FLOAT_EQ(rect(module->getChild("Inner/Deep")).left(), -20.0f) << "a part inside a window is that window's";

    // On the display of 320 by 200 this is 10 to 130 across and 200 - 90 = 110 to 190 down, wholly
    // inside, so nothing may be moved.
    frame->setArea(CEGUI::URect(CEGUI::UDim(0, 10), CEGUI::UDim(1, -90), CEGUI::UDim(0, 130), CEGUI::UDim(1, -10)));
    EXPECT_EQ(rect(frame).left(), 10.0f) << "a window inside stays where it is";
    EXPECT_EQ(rect(frame).top(), 110.0f);

    // A window of 120 by 80 fits with its left edge between 0 and 320 - 120 = 200 and its top
    // between 0 and 200 - 80 = 120. Each axis is held to its range by itself: 300, 50 becomes 200,
    // 50, and -500, 900 becomes 0, 120.
    const struct
    {
        float x, y;      // asked for
        float left, top; // where it goes
    } cases[] = {{-100, 50, 0, 50}, {300, 50, 200, 50}, {40, 195, 40, 120}, {40, -30, 40, 0}, {-500, 900, 0, 120}};
    // One window lies directly on the root and one inside a module's sheet. The sheet spans the
    // display from 0, 0, so the same numbers hold for both.
    for (CEGUI::Window* window : {static_cast<CEGUI::Window*>(frame), bag})
    {
        window->setSize(CEGUI::USize(CEGUI::UDim(0, 120), CEGUI::UDim(0, 80)));
        for (const auto& move : cases)
        {
            SCOPED_TRACE(window->getName() + " at " + std::to_string(move.x) + "," + std::to_string(move.y));
            window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, move.x), CEGUI::UDim(0, move.y)));
            EXPECT_FLOAT_EQ(rect(window).left(), move.left);
            EXPECT_FLOAT_EQ(rect(window).top(), move.top);
        }
    }

    // Anchored to the bottom right, then the display shrinks below both.
    for (CEGUI::Window* window : {static_cast<CEGUI::Window*>(frame), bag})
        window->setArea(CEGUI::URect(CEGUI::UDim(0, 180), CEGUI::UDim(0, 100), CEGUI::UDim(0, 300), CEGUI::UDim(0, 180)));
    // The renderer gets the new size before the system is told, so that whatever asks the renderer
    // during the notification finds the new value.
    ARVGUISystem::Get()->getRenderer()->setDisplaySize(CEGUI::Sizef(160, 100));
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(160, 100));
    for (CEGUI::Window* window : {static_cast<CEGUI::Window*>(frame), bag})
    {
        SCOPED_TRACE(window->getName());
        // Both windows lay at 180 to 300 and 100 to 180. They move only as far as needed, to 40 to
        // 160 and 20 to 100, and keep their size.
        EXPECT_FLOAT_EQ(rect(window).right(), 160.0f);
        EXPECT_FLOAT_EQ(rect(window).bottom(), 100.0f);
        EXPECT_GE(rect(window).left(), 0.0f);
    }

    // Centred and wider than a display of odd width: each move by the rest
    // rounded the other way, and the moves called each other without end.
    ARVGUISystem::Get()->getRenderer()->setDisplaySize(CEGUI::Sizef(427, 320));
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(427, 320));
    CEGUI::Window* wide = windows.createWindow("TaharezLook/FrameWindow", "Wide");
    wide->setHorizontalAlignment(CEGUI::HA_CENTRE);
    // Centred, 520 on 427 starts at (427 - 520) / 2 = -46.5; the half pixel is what makes rounding
    // matter here.
    wide->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 520), CEGUI::UDim(0, 400)));
    root->addChild(wide);
    // The window cannot fit, so one side has to stay outside; the left edge is kept in view. The
    // tolerance of one pixel allows for the rounding of the half.
    EXPECT_NEAR(rect(wide).left(), 0.0f, 1.0f) << "the left edge wins";
    ARVGUISystem::Shutdown();
    FViewport::Close();
}

// Fault pinned down: the readers of [GUI] Path disagreed on an empty value,
// one of them taking the whole content folder for the interface.
TEST(GUISystem, TheInterfaceFolderHasOneReaderWithADefault)
{
    // Neither a viewport nor a start is needed, as the folder is worked out from the paths and the
    // configuration alone.
    appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv_gui_folder").string());
    appInitConfig(L"");
    const std::string content = ARV_CONTENT_DIR;
    // A relative value is put below the content folder with backslashes turned into slashes, an
    // absolute one is taken as it is, and an empty one means "ui", not the content folder itself.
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
        // The value changes between calls with no restart, so the setting must be read on every
        // call and not remembered from the first.
        EXPECT_EQ(ARVGUISystem::InterfaceFolder(), c.folder);
    }
}
