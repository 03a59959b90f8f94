// The game in a window on its sign-in screen: while nothing changes it
// presents no frame (the world and the interface still tick each frame),
// and input (a key, whether or not it changes what is shown), a value
// changed or an expose presents the very next frame.
#include "launch/LaunchEngineLoop.h"
#include "platform/engine/UnViewport.h"

#include <CEGUI/CEGUI.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
    CEGUI::Window* Find(const char* aName)
    {
        CEGUI::System* system = CEGUI::System::getSingletonPtr();
        CEGUI::Window* root = system != nullptr ? system->getDefaultGUIContext().getRootWindow() : nullptr;
        return root != nullptr ? root->getChildRecursive(aName) : nullptr;
    }

    void PushKey(SDL_Keycode aKey, const char* aText)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = aKey;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(aKey);
        event.key.windowID = SDL_GetWindowID(FViewport::Get()->GetWindow());
        SDL_PushEvent(&event);
        if (*aText != '\0')
        {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = event.key.windowID;
            std::strncpy(text.text.text, aText, sizeof(text.text.text) - 1);
            SDL_PushEvent(&text);
        }
        event.type = SDL_KEYUP;
        SDL_PushEvent(&event);
    }
}

TEST(IdleScreen, TheSignInScreenPresentsNoFrameWhileItWaitsAndAChangePresentsTheNextAtOnce)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != '\0') << "runs under xvfb-run";
    const auto user = std::filesystem::temp_directory_path() / ("arv_idle_screen_" + std::to_string(::getpid()));
    FEngineLoop loop;
    ASSERT_EQ(loop.PreInit(L"BASEDIR=" + appFromUTF8(ARV_CONTENT_DIR) + L" USERDIR=" + appFromUTF8(user.string()) +
                           L" nosound"),
              0);
    ASSERT_EQ(loop.Init(), 0);
    FViewport* viewport = FViewport::Get();
    ASSERT_TRUE(viewport != nullptr && viewport->HasWindow());

    // Until the sign-in screen stands still: shown, and ten frames without a present.
    int still = 0;
    for (int frame = 0; frame < 600 && still < 10; ++frame)
    {
        const std::uint64_t presented = viewport->GetFramesPresented();
        loop.Tick();
        still = Find("Login/Account") != nullptr && viewport->GetFramesPresented() == presented ? still + 1 : 0;
    }
    ASSERT_EQ(still, 10) << "the sign-in screen never stood still";
    CEGUI::Window* account = Find("Login/Account");
    ASSERT_NE(account, nullptr);
    account->activate();
    loop.Tick();

    // A second of the frame limiter's 60 frames: each built, none presented.
    std::uint64_t presented = viewport->GetFramesPresented();
    const std::uint64_t drawn = viewport->GetFramesDrawn();
    for (int frame = 0; frame < 60; ++frame)
        loop.Tick();
    EXPECT_EQ(viewport->GetFramesDrawn(), drawn + 60) << "every frame is still built";
    EXPECT_EQ(viewport->GetFramesPresented(), presented) << "a still screen presents nothing";

    struct FCase
    {
        const char* What;
        std::function<void()> Change;
    };
    const std::vector<FCase> cases{
        {"a key typed into the account box", [] { PushKey(SDLK_k, "k"); }},
        {"a key that changes nothing on the screen", [] { PushKey(SDLK_LSHIFT, ""); }},
        {"a value changed", [] { Find("Login/Error")->setText("Signing in..."); }},
        {"the window exposed", [] {
             SDL_Event event{};
             event.type = SDL_WINDOWEVENT;
             event.window.event = SDL_WINDOWEVENT_EXPOSED;
             event.window.windowID = SDL_GetWindowID(FViewport::Get()->GetWindow());
             SDL_PushEvent(&event);
         }},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        presented = viewport->GetFramesPresented();
        c.Change();
        loop.Tick();
        EXPECT_EQ(viewport->GetFramesPresented(), presented + 1) << "presented at once";
        // The interface may finish the change over a frame or two more (a
        // cached window drawn again into its texture); then all stands still.
        for (int frame = 0; frame < 10; ++frame)
            loop.Tick();
        EXPECT_LE(viewport->GetFramesPresented(), presented + 3);
        presented = viewport->GetFramesPresented();
        for (int frame = 0; frame < 30; ++frame)
            loop.Tick();
        EXPECT_EQ(viewport->GetFramesPresented(), presented) << "and still again after";
    }
    EXPECT_EQ(account->getText(), "k") << "the key reached the box";
    loop.Exit();
    std::error_code error;
    std::filesystem::remove_all(user, error);
}
