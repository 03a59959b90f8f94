// Viewports: what the engine draws each frame into, a window or nothing.
//
// FViewport::Open makes the one game viewport: an SDL2 window with an OpenGL
// context when a display is present and "NOWINDOW" is not on the command
// line, else a headless viewport whose canvas goes to the recording back
// end. The size and mode come from the engine ini: [SystemSettings] ResX and
// ResY (pixels, default 1280 x 720) and Fullscreen (default false).
//
// The game engine ticks the viewport once a frame, after the world, the
// tickable objects and the pre-render hook (UnEngine.h): it pumps the
// window's events (closing the window asks the program to end; a resize
// changes the size and tells the client), then draws: a canvas on
// the viewport, cleared to black, handed to the client's Draw, flushed to
// the rendering thread, followed by a pending screenshot and the present.
// A viewport with a window builds every frame (the world's list, the
// canvas) but hands it to the rendering thread and presents it only when
// it shows something new (UnPresentGate.h): an idle screen costs the
// rasteriser nothing, and a frame that changes is presented at once. Input,
// an expose, a move, a resize or a screenshot presents the next frame anyway.
//
// Screenshots read the frame back on the rendering thread and hand it to
// the screenshot writer's worker, which writes it as a PNG file
// (UnScreenshotWriter.h; "SCREENSHOT=<file>" on the command line takes the
// fifth drawn frame and then asks the program to end once it is written). Threads: the main thread, but
// for what runs inside render commands.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPresentGate.h"

#include <cstdint>
#include <memory>
#include <string>

class FViewport;
class FOpenGLCanvasBackEnd;
struct SDL_Window;
union SDL_Event;

class FViewportClient
{
public:
    virtual ~FViewportClient() = default;
    // Draws the frame; aCanvas draws onto aViewport until the call returns.
    virtual void Draw(FViewport* aViewport, FCanvas* aCanvas) = 0;
    virtual void ViewportResized(FViewport*) {}
};

// Receives the window's input events as the viewport pumps them.
class FViewportInputHandler
{
public:
    virtual ~FViewportInputHandler() = default;
    virtual void InputEvent(FViewport& aViewport, const SDL_Event& aEvent) = 0;
};

struct FViewportSettings
{
    std::int32_t SizeX = 1280;
    std::int32_t SizeY = 720;
    bool Fullscreen = false;
    bool Windowed = false; // false: headless

    // From the engine ini and the command line, as the class comment says.
    static FViewportSettings FromConfig();
};

class FViewport final
{
public:
    // The program's viewport, or null when none is open.
    static FViewport* Get();
    // Opens the game viewport (closing one open before). A window that
    // cannot be made leaves a headless viewport (logged).
    static FViewport* Open(const FViewportSettings& aSettings);
    static void Close();

    ~FViewport();
    FViewport(const FViewport&) = delete;
    FViewport& operator=(const FViewport&) = delete;

    std::int32_t GetSizeX() const { return mTarget.SizeX; }
    std::int32_t GetSizeY() const { return mTarget.SizeY; }
    // Whether the viewport covers the screen (headless: as it was opened).
    bool IsFullscreen() const;
    // Leaves full screen for a window of the current size (placed by the
    // window system); nothing when windowed already.
    void SetWindowed();
    bool HasWindow() const { return mWindow != nullptr; }
    SDL_Window* GetWindow() const { return mWindow; }
    // The window's display connection or the window itself is gone: the
    // window, its context and its back end are let go without a call to the
    // window system, which would wait for ever on a dead connection or fail
    // on a dead window. The viewport is headless afterwards.
    void AbandonWindow();
    FRenderTarget* GetRenderTarget() { return &mTarget; }
    FOpenGLCanvasBackEnd* GetOpenGLBackEnd() const { return mBackEnd.get(); }

    void SetClient(FViewportClient* aClient) { mClient = aClient; }
    FViewportClient* GetClient() const { return mClient; }
    void SetInputHandler(FViewportInputHandler* aHandler) { mInputHandler = aHandler; }
    // Drawn each frame before the client, on the same canvas (the debug
    // read-outs over the scene, under the interface); null draws nothing. One
    // for every viewport, kept across Open and Close.
    using FOverlayDrawer = void (*)(FViewport& aViewport, FCanvas& aCanvas);
    static void SetOverlay(FOverlayDrawer aDrawer);
    FViewportInputHandler* GetInputHandler() const { return mInputHandler; }

    // Writes the next drawn frame to aPath (PNG), on the screenshot writer's
    // worker: the file is there after FScreenshotWriter::Get().Flush() and
    // after the viewport closes. Headless: nothing to read, logged.
    void RequestScreenshot(const std::string& aPath);
    // Frames drawn (built) since the viewport opened, presented or not.
    std::uint64_t GetFramesDrawn() const { return mFramesDrawn; }
    // Frames handed to the rendering thread and presented since it opened.
    std::uint64_t GetFramesPresented() const { return mFramesPresented; }
    // The next frame is presented even when it shows nothing new: what is
    // on the screen was lost (a toolkit's paint) or is about to be read.
    void RequestRedraw() { mGate.Invalidate(); }

    // The system pointer over the window (headless: only the state is kept).
    void ShowSystemCursor(bool aShow);
    bool IsSystemCursorShown() const { return mCursorShown; }
    // Makes aPixels (RGBA8, top row first, aWidth x aHeight) with its hot
    // spot the system pointer's picture, as a colour cursor. False when the
    // image is empty or the window system refuses it; the old picture stays.
    bool SetSystemCursorImage(const std::uint8_t* aPixels, std::int32_t aWidth, std::int32_t aHeight,
                              std::int32_t aHotX, std::int32_t aHotY);
    // The picture's size; 0 x 0 for the default arrow.
    std::int32_t GetSystemCursorWidth() const { return mCursorWidth; }
    std::int32_t GetSystemCursorHeight() const { return mCursorHeight; }

    // Gives a headless viewport the window of another toolkit (the editor's
    // OpenGL canvas: an X window id): SDL takes the window and makes its
    // context on the window's visual, and frames are drawn into it on the
    // rendering thread as into the viewport's own window. Input and size
    // then come from that toolkit (SetSize); the viewport pumps no events.
    // False (still headless, logged) when SDL cannot take the window or
    // make a context on it, or a window is open already.
    bool AttachNativeWindow(void* aNativeWindow, std::int32_t aSizeX, std::int32_t aSizeY);
    bool HasForeignWindow() const { return mForeignWindow; }
    // Before the toolkit's window goes: the context and SDL's hold on the
    // window are released, and the viewport is headless again.
    void DetachNativeWindow();
    // The toolkit's window changed size (pixels); the client hears it.
    void SetSize(std::int32_t aSizeX, std::int32_t aSizeY);

    // Reads the window's events and draws one frame (the engine's tick).
    void Tick(float aDeltaSeconds);
    void ProcessEvents();
    void Draw();

private:
    explicit FViewport(const FViewportSettings& aSettings);
    bool OpenWindow(const FViewportSettings& aSettings);
    static void SetContextAttributes();
    void CloseWindow();
    // The context on mWindow, moved to the rendering thread with the back end.
    bool MakeContext();
    void Resize(std::int32_t aSizeX, std::int32_t aSizeY);

    FRenderTarget mTarget;
    SDL_Window* mWindow = nullptr;
    bool mForeignWindow = false;
    bool mFullscreen = false;
    void* mContext = nullptr;
    std::unique_ptr<FOpenGLCanvasBackEnd> mBackEnd;
    FViewportClient* mClient = nullptr;
    FViewportInputHandler* mInputHandler = nullptr;
    std::string mScreenshotPath;
    std::string mCommandLineShot;
    bool mExitAfterShot = false;
    std::uint64_t mFramesDrawn = 0;
    std::uint64_t mFramesPresented = 0;
    FPresentGate mGate;
    bool mCursorShown = true;
    void* mCursor = nullptr; // SDL_Cursor, owned
    std::int32_t mCursorWidth = 0;
    std::int32_t mCursorHeight = 0;
};
