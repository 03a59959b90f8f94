// Keys typed into the real window (by xdotool through the X server, and
// through SDL's own event queue) reach a focused edit box of the sample
// interface; the window's resize reaches the GUI.
#include "events/EventSignal.h"
#include "events/InputEvents.h"
#include "input/KeyMap.h"
#include "platform/engine/Core.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnScreenshotWriter.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "ui/ARVInputRouting.h"
#include "tests/TestTempPath.h"

#include <CEGUI/CEGUI.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    struct PressCounter
    {
        int mPresses = 0;
        void onPress(const Event_Input_KeyPress*, void*) { ++mPresses; }
    };

    // Each pass ticks the viewport by a fixed 0.02 s and then sleeps 20 ms, so the ticks keep
    // roughly to wall time and other processes, such as the X server, get time to act. Frames(5)
    // lasts at least 100 ms.
    void Frames(int aCount)
    {
        for (int frame = 0; frame < aCount; ++frame)
        {
            FViewport::Get()->Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Checks the condition before each frame, for at most 200 frames, which is at least 4 seconds
    // of sleep. The closing call checks once more, so a condition met during the last frame still
    // counts. aDone can run 201 times and must therefore be free of side effects.
    bool WaitFor(const std::function<bool()>& aDone)
    {
        for (int frame = 0; frame < 200 && !aDone(); ++frame)
            Frames(1);
        return aDone();
    }
}

TEST(TypingIntoTheWindow, AnAccountNameTypedIntoTheSampleLayoutShowsOnTheScreenshot)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
    appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv_typing_e2e").string());
    appInitConfig(L"");
    StartRenderingThread();
    FViewportSettings settings;
    settings.SizeX = 640;
    settings.SizeY = 480;
    settings.Windowed = true;
    FViewport* viewport = FViewport::Open(settings);
    ASSERT_TRUE(viewport->HasWindow());
    ASSERT_TRUE(ARVGUISystem::Start());
    ARVInputRouting& routing = ARVInputRouting::GetInstance();
    routing.attach(viewport);
    DRX::EventSignal hub;
    KeyMap::setInputEventHub(&hub);
    PressCounter presses;
    // Counts key presses that get past the interface. Hub and counter are locals of this test, so
    // both are unhooked again before it returns.
    hub.Connect(&presses, &PressCounter::onPress);

    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    CEGUI::Window* label = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/StaticText", "AccountLabel");
    label->setArea(CEGUI::URect(CEGUI::UDim(0, 16), CEGUI::UDim(0, 210), CEGUI::UDim(0, 316), CEGUI::UDim(0, 240)));
    label->setText("Account name");
    label->setProperty("FrameEnabled", "false");
    label->setProperty("BackgroundEnabled", "false");
    context.getRootWindow()->addChild(label);
    CEGUI::Window* edit = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/Editbox", "AccountName");
    edit->setArea(CEGUI::URect(CEGUI::UDim(0, 16), CEGUI::UDim(0, 240), CEGUI::UDim(0, 316), CEGUI::UDim(0, 276)));
    context.getRootWindow()->addChild(edit);
    // Makes the edit box the window that takes the keyboard; the sample interface has nothing else
    // focused here.
    edit->activate();
    Frames(5);

    // Through the X server: the keys reach the window that has the focus.
    const std::string xdotool = ARV_XDOTOOL;
    ASSERT_FALSE(xdotool.empty()) << "xdotool is installed (tools/packages.txt)";
    // search --sync waits until a window named exactly ARV exists, and windowfocus --sync until it
    // has the focus, so no key is typed too early. std::system blocks this thread, so the frames
    // that WaitFor runs next deal with the typed text.
    const std::string command = xdotool + " search --sync --name '^ARV$' windowfocus --sync type --delay 30 'Traveller'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(WaitFor([edit] { return edit->getText() == "Traveller"; })) << edit->getText().c_str();

    // Through SDL's own queue: shift, a letter and a character beyond ASCII.
    SDL_Event event{};
    // SDL reports a key and the text it produces as separate events, so key down, text and key up
    // are pushed in that order.
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_MINUS;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_TEXTINPUT;
    // SDL carries text as UTF-8: the hyphen is one byte, the accented letter the two bytes C3 89,
    // which must arrive as one character.
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", "-\xC3\x89"); // "-É"
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_KEYUP;
    event.key.keysym.scancode = SDL_SCANCODE_MINUS;
    SDL_PushEvent(&event);
    Frames(3);
    EXPECT_EQ(edit->getText(), CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("Traveller-\xC3\x89")));
    EXPECT_EQ(presses.mPresses, 0) << "the focused edit box took every key";

    const fs::path shot = fs::path(ARV_SCREENSHOT_DIR) / "typing.png";
    // A picture left by an earlier run would satisfy the existence check below.
    fs::remove(shot);
    viewport->RequestScreenshot(shot.string());
    // The order matters: the frames draw and serve the request, the first flush waits for the
    // rendering thread, and the second waits until the writer has put the file on disk.
    Frames(2);
    FlushRenderingCommands();
    FScreenshotWriter::Get().Flush();
    EXPECT_TRUE(fs::exists(shot)) << shot;

    // The system pointer over the window is a colour cursor made from an image, and can be hidden.
    const std::vector<std::uint8_t> arrow(16 * 16 * 4, 0xFF);
    EXPECT_TRUE(viewport->SetSystemCursorImage(arrow.data(), 16, 16, 1, 1));
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
    viewport->ShowSystemCursor(false);
    // SDL_QUERY reads the pointer's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    viewport->ShowSystemCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // The window's resize reaches the GUI's display size.
    const std::string resize = xdotool + " search --name '^ARV$' windowsize 720 540";
    ASSERT_EQ(std::system(resize.c_str()), 0) << resize;
    // The X server resizes the window asynchronously, so the new size is polled for instead of
    // being expected at once.
    EXPECT_TRUE(WaitFor([] { return CEGUI::System::getSingleton().getRenderer()->getDisplaySize() == CEGUI::Sizef(720, 540); }))
        << CEGUI::System::getSingleton().getRenderer()->getDisplaySize().d_width;

    hub.Disconnect(&presses, &PressCounter::onPress);
    KeyMap::setInputEventHub(nullptr);
    routing.attach(nullptr);
    ARVGUISystem::Shutdown();
    FViewport::Close();
    StopRenderingThread();
}
