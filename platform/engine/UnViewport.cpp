#include "platform/engine/UnViewport.h"

#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMessages.h"
#include "platform/engine/UnOpenGL.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnScreenshotWriter.h"
#include "platform/engine/UnWorldRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace
{
    FViewport* GViewport = nullptr;
    FViewport::FOverlayDrawer GOverlay = nullptr;

    // The screenshot of "SCREENSHOT=": a few frames in, once fonts, textures
    // and cached window textures have been built and drawn.
    constexpr std::uint64_t CommandLineShotFrame = 5;

    // Window sizes beyond this are refused as a setting error.
    constexpr int MaxWindowSide = 16384;

    // The window's pixels were lost or moved: the frame is presented again.
    bool WindowShownAgain(std::uint8_t aEvent)
    {
        return aEvent == SDL_WINDOWEVENT_EXPOSED || aEvent == SDL_WINDOWEVENT_SHOWN ||
               aEvent == SDL_WINDOWEVENT_MOVED || aEvent == SDL_WINDOWEVENT_RESTORED ||
               aEvent == SDL_WINDOWEVENT_MAXIMIZED;
    }

    // Keys, text, the mouse, joysticks, controllers and touch: a frame
    // answers input at once, whether or not it shows in the frame.
    bool IsInputEvent(std::uint32_t aType)
    {
        return aType >= SDL_KEYDOWN && aType < SDL_CLIPBOARDUPDATE;
    }

    bool HasDisplay()
    {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
    }
}

FViewportSettings FViewportSettings::FromConfig()
{
    FViewportSettings settings;
    if (GConfig != nullptr)
    {
        int value = 0;
        if (GConfig->GetInt(L"SystemSettings", L"ResX", value, GEngineIni) && value > 0 && value <= MaxWindowSide)
            settings.SizeX = value;
        if (GConfig->GetInt(L"SystemSettings", L"ResY", value, GEngineIni) && value > 0 && value <= MaxWindowSide)
            settings.SizeY = value;
        GConfig->GetBool(L"SystemSettings", L"Fullscreen", settings.Fullscreen, GEngineIni);
    }
    settings.Windowed = !ParseParam(appCmdLine(), L"NOWINDOW") && HasDisplay();
    return settings;
}

FViewport* FViewport::Get()
{
    return GViewport;
}

FViewport* FViewport::Open(const FViewportSettings& aSettings)
{
    Close();
    GViewport = new FViewport(aSettings);
    return GViewport;
}

void FViewport::Close()
{
    delete std::exchange(GViewport, nullptr);
}

bool FViewport::IsFullscreen() const
{
    if (mWindow != nullptr)
        return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    return mFullscreen;
}

void FViewport::SetWindowed()
{
    if (!IsFullscreen())
        return;
    mFullscreen = false;
    if (mWindow == nullptr)
        return;
    if (SDL_SetWindowFullscreen(mWindow, 0) != 0)
    {
        debugf("Warning", "The window cannot leave full screen: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowSize(mWindow, mTarget.SizeX, mTarget.SizeY);
}

FViewport::FViewport(const FViewportSettings& aSettings)
{
    mTarget.SizeX = aSettings.SizeX;
    mTarget.SizeY = aSettings.SizeY;
    mTarget.Name = "Viewport";
    mTarget.bPresented = true;
    mFullscreen = aSettings.Fullscreen;
    if (aSettings.Windowed && !OpenWindow(aSettings))
        debugf("Warning", "No window: drawing stays headless");
    FString shot;
    if (Parse(appCmdLine(), L"SCREENSHOT=", shot) && !shot.empty())
    {
        mCommandLineShot = appToUTF8(shot);
        mExitAfterShot = true;
    }
    debugf("Init", "Viewport %dx%d, %s", mTarget.SizeX, mTarget.SizeY,
           mWindow != nullptr ? (aSettings.Fullscreen ? "full screen" : "in a window") : "headless");
}

bool FViewport::OpenWindow(const FViewportSettings& aSettings)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        debugf("Warning", "SDL video: %s", SDL_GetError());
        return false;
    }
    SetContextAttributes();
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE |
                         (aSettings.Fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN) : 0u);
    mWindow = SDL_CreateWindow("ARV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, aSettings.SizeX, aSettings.SizeY,
                               flags);
    if (mWindow == nullptr)
    {
        debugf("Warning", "SDL window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return MakeContext();
}

void FViewport::SetContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24); // the world renderer's depth test
}

bool FViewport::MakeContext()
{
    SDL_GLContext context = SDL_GL_CreateContext(mWindow);
    if (context == nullptr)
    {
        debugf("Warning", "OpenGL context: %s", SDL_GetError());
        SDL_DestroyWindow(std::exchange(mWindow, nullptr));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    mContext = context;
    mGate.Invalidate();
    SDL_GL_SetSwapInterval(0); // the engine's frame limiter paces frames
    int width = mTarget.SizeX, height = mTarget.SizeY;
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
    if (width > 0 && height > 0)
    {
        mTarget.SizeX = width;
        mTarget.SizeY = height;
    }
    // The context moves to the rendering thread, where every GL call runs.
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_Window* window = mWindow;
    EnqueueRenderCommand("MakeContextCurrent", [window, context] { SDL_GL_MakeCurrent(window, context); });
    mBackEnd = std::make_unique<FOpenGLCanvasBackEnd>(mWindow);
    SetCanvasBackEnd(mBackEnd.get());
    return true;
}

bool FViewport::AttachNativeWindow(void* aNativeWindow, std::int32_t aSizeX, std::int32_t aSizeY)
{
    if (mWindow != nullptr || aNativeWindow == nullptr)
        return false;
    // SDL makes its context on the window's own visual, which the toolkit
    // chose for OpenGL.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        debugf("Warning", "SDL video: %s", SDL_GetError());
        return false;
    }
    SetContextAttributes();
    mWindow = SDL_CreateWindowFrom(aNativeWindow);
    if (mWindow == nullptr)
    {
        debugf("Warning", "SDL cannot take the editor's window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    mForeignWindow = true;
    if (aSizeX > 0 && aSizeY > 0)
    {
        mTarget.SizeX = aSizeX;
        mTarget.SizeY = aSizeY;
    }
    if (!MakeContext())
    {
        mForeignWindow = false;
        return false;
    }
    debugf("Init", "Viewport %dx%d in the editor's window", mTarget.SizeX, mTarget.SizeY);
    return true;
}

void FViewport::SetSize(std::int32_t aSizeX, std::int32_t aSizeY)
{
    Resize(aSizeX, aSizeY);
}

FViewport::~FViewport()
{
    CloseWindow();
}

void FViewport::CloseWindow()
{
    // The shots asked for are on disk once the viewport is gone.
    if (mWindow == nullptr)
    {
        FScreenshotWriter::Get().Flush();
        return;
    }
    FlushRenderingCommands();
    FScreenshotWriter::Get().Flush();
    if (mCursor != nullptr)
    {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(static_cast<SDL_Cursor*>(std::exchange(mCursor, nullptr)));
    }
    SDL_Window* window = mWindow;
    EnqueueRenderCommand("ReleaseWorldRenderer", [] { ReleaseWorldRenderer(); });
    EnqueueRenderCommand("ReleaseContext", [window] { SDL_GL_MakeCurrent(window, nullptr); });
    SetCanvasBackEnd(nullptr); // flushes
    mBackEnd.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(std::exchange(mContext, nullptr)));
    // A toolkit's window stays: SDL lets go of it without destroying it.
    SDL_DestroyWindow(std::exchange(mWindow, nullptr));
    mForeignWindow = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void FViewport::DetachNativeWindow()
{
    if (mForeignWindow)
        CloseWindow();
}

void FViewport::ShowSystemCursor(bool aShow)
{
    mCursorShown = aShow;
    if (mWindow != nullptr)
        SDL_ShowCursor(aShow ? SDL_ENABLE : SDL_DISABLE);
}

bool FViewport::SetSystemCursorImage(const std::uint8_t* aPixels, std::int32_t aWidth, std::int32_t aHeight,
                                     std::int32_t aHotX, std::int32_t aHotY)
{
    if (aPixels == nullptr || aWidth <= 0 || aHeight <= 0)
        return false;
    if (mWindow != nullptr)
    {
        // The surface only borrows the pixels; the cursor copies them.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(aPixels), aWidth, aHeight,
                                                                  32, aWidth * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Cursor* cursor = surface != nullptr ? SDL_CreateColorCursor(surface, aHotX, aHotY) : nullptr;
        if (surface != nullptr)
            SDL_FreeSurface(surface);
        if (cursor == nullptr)
        {
            debugf("Warning", "System cursor not set: %s", SDL_GetError());
            return false;
        }
        SDL_SetCursor(cursor);
        if (mCursor != nullptr)
            SDL_FreeCursor(static_cast<SDL_Cursor*>(mCursor));
        mCursor = cursor;
    }
    mCursorWidth = aWidth;
    mCursorHeight = aHeight;
    return true;
}

void FViewport::AbandonWindow()
{
    if (mWindow == nullptr)
        return;
    SetCanvasBackEnd(nullptr); // flushes
    // Deleting the back end, the context or the window talks to the display.
    static_cast<void>(mBackEnd.release());
    mContext = nullptr;
    mWindow = nullptr;
}

void FViewport::RequestScreenshot(const std::string& aPath)
{
    mScreenshotPath = aPath;
}

void FViewport::Tick(float)
{
    ProcessEvents();
    Draw();
}

void FViewport::ProcessEvents()
{
    // A toolkit's window gets its events through the toolkit.
    if (mWindow == nullptr || mForeignWindow)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        if (event.type == SDL_QUIT)
            appPostQuitMessage();
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            int width = 0, height = 0;
            SDL_GL_GetDrawableSize(mWindow, &width, &height);
            Resize(width, height);
            mGate.Invalidate();
        }
        else if (event.type == SDL_WINDOWEVENT && WindowShownAgain(event.window.event))
            mGate.Invalidate();
        else if (IsInputEvent(event.type))
            mGate.Invalidate();
        if (event.type != SDL_QUIT && mInputHandler != nullptr)
            mInputHandler->InputEvent(*this, event);
    }
}

void FViewport::Resize(std::int32_t aSizeX, std::int32_t aSizeY)
{
    if (aSizeX <= 0 || aSizeY <= 0 || (aSizeX == mTarget.SizeX && aSizeY == mTarget.SizeY))
        return;
    // The target is the rendering thread's: commands in flight finish first.
    FlushRenderingCommands();
    mTarget.SizeX = aSizeX;
    mTarget.SizeY = aSizeY;
    mGate.Invalidate();
    if (mClient != nullptr)
        mClient->ViewportResized(this);
}

void FViewport::SetOverlay(FOverlayDrawer aDrawer)
{
    GOverlay = aDrawer;
}

void FViewport::Draw()
{
    // A headless frame costs nothing to show, and tests read every one.
    const bool gated = mWindow != nullptr;
    FRenderTarget* target = &mTarget;
    const auto clear = [target] {
        EnqueueRenderCommand("ClearViewport", [target] { GetCanvasBackEnd().Clear(*target, FColorBlack); });
    };
    if (!gated)
        clear();
    // The world behind the interface.
    if (GWorldViewportDraw != nullptr)
        GWorldViewportDraw(*this);
    FCanvas canvas(&mTarget);
    // The read-outs over the scene and under the interface: a window the
    // player opens covers them, they never cover its title.
    if (GOverlay != nullptr)
        GOverlay(*this, canvas);
    if (mClient != nullptr)
        mClient->Draw(this, &canvas);
    ++mFramesDrawn;
    if (!mCommandLineShot.empty() && mFramesDrawn == CommandLineShotFrame)
        mScreenshotPath = mCommandLineShot;
    // A screenshot reads the back buffer, which holds no frame once presented.
    if (!mScreenshotPath.empty())
        mGate.Invalidate();
    // Without a world list built this frame (no world draw installed) the
    // world cannot be compared: the frame is presented.
    const bool present = !gated || mGate.Decide(canvas.GetFrame(), appWorldViewUnchanged());
    if (!present)
    {
        appEndWorldView(*this, false);
        canvas.Discard();
        return;
    }
    if (gated)
        clear();
    appEndWorldView(*this, true);
    canvas.Flush();
    ++mFramesPresented;
    if (!mScreenshotPath.empty())
    {
        const std::string path = std::exchange(mScreenshotPath, {});
        const bool exitAfter = mExitAfterShot && path == mCommandLineShot;
        // The rendering thread only reads the frame back; the file is
        // encoded and written on the screenshot writer's worker.
        EnqueueRenderCommand("Screenshot", [target, path] {
            FImageRGBA8 image;
            image.Pixels = GetCanvasBackEnd().ReadPixels(*target);
            image.SizeX = target->SizeX;
            image.SizeY = target->SizeY;
            FScreenshotWriter::Get().Write(path, std::move(image));
        });
        if (exitAfter)
        {
            FlushRenderingCommands();
            FScreenshotWriter::Get().Flush();
            appPostQuitMessage();
        }
    }
    EnqueueRenderCommand("Present", [target] { GetCanvasBackEnd().Present(*target); });
}
