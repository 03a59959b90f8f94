// The GUI of the program: the GUI library's system over the engine renderer
// and the interface's resource provider, drawn into the game viewport once
// a frame.
//
// Start opens the viewport (a window, or headless; see UnViewport.h), makes
// the renderer, the resource provider over [GUI] Path and the skin's folders
// (read in place from the GUI library's data package), the GUI system, the
// cached default font ([GUI] DefaultFontName, a face name) and loads the
// scheme ([GUI] Scheme) and the root layout "ARVRoot.layout", and installs
// the game viewport's loading screen, drawn over the interface while it is
// shown. Every window on the root sheet or on a module's sheet stays wholly
// inside the display when it is moved, restored or resized, when a module
// adds it, and when the display shrinks. Shutdown
// deletes the system, then the renderer, then closes the viewport. A GUI
// library failure is logged and leaves the program without an interface.
//
// Main thread only.
#pragma once

#include "platform/engine/UnViewport.h"
#include "ui/ARVWindowLayering.h"

#include <CEGUI/Event.h>
#include <CEGUI/Vector.h>

#include <memory>
#include <string>
#include <vector>

class ARVInterfaceLogger;
class UARVCacheFont;

namespace CEGUI
{
    class EventArgs;
    class Window;
    class ARVGUICacheFont;
    class ARVResourceProvider;
    class UE3Renderer;
}

class ARVGUISystem final : public FViewportClient
{
public:
    static constexpr const char* RootLayout = "ARVRoot.layout";

    // The interface folder: [GUI] Path of the engine ini ("\\" read as "/"),
    // a relative one taken in the content folder. A missing or empty value
    // fails its check and is warned of (once); DefaultInterfaceFolder serves.
    static constexpr const char* DefaultInterfaceFolder = "ui";
    static std::string InterfaceFolder();

    static ARVGUISystem* Get();
    // False (logged) when the GUI could not be made; the viewport stays open.
    static bool Start();
    static void Shutdown();

    ~ARVGUISystem() override;

    void Draw(FViewport* aViewport, FCanvas* aCanvas) override;
    void ViewportResized(FViewport* aViewport) override;

    CEGUI::UE3Renderer* getRenderer() const { return mRenderer.get(); }
    CEGUI::ARVResourceProvider* getResourceProvider() const { return mProvider.get(); }

    // The folders the resource provider walks: the interface folder, then
    // the skin's.
    static std::vector<std::wstring> ResourceFolders(const std::string& aInterfaceFolder);
    // What makes the resource provider of the GUI systems started after the
    // call (null, the default: the interface's own provider). The benchmarks
    // compare a state change with one whose files are held in memory.
    using ResourceProviderFactory =
        std::unique_ptr<CEGUI::ARVResourceProvider> (*)(const std::vector<std::wstring>& aFolders);
    static void SetResourceProviderFactory(ResourceProviderFactory aFactory);
    // The GUI library's modules (its folder "cegui-0.8") mapped now.
    static std::vector<std::string> LoadedGUIModules();

    // The interface's forced scale (GUI pixels to viewport pixels), which
    // this wrapper keeps for the GUI library. A start initialises it more
    // than once (the saved window states' scale, then the start's default
    // (1, 1)); the first initialisation of a start is kept and later ones
    // are ignored, so a saved scale stays in force. A factor that is not a
    // finite number above 0 initialises nothing. True when it was taken.
    bool initForcedScale(float aX, float aY);
    // (1, 1) until an initialisation was taken.
    CEGUI::Vector2f getForcedScale() const;

    // Moves aWindow, a child of the root sheet or of a module's sheet (a
    // plain window on the root that spans the display), by the least that
    // puts it wholly inside the display; windows elsewhere stay.
    static void KeepOnScreen(CEGUI::Window& aWindow);

private:
    ARVGUISystem() = default;
    bool Create(FViewport& aViewport);
    void DrawLoadingScreen(FCanvas& aCanvas);
    bool OnWindowMoved(const CEGUI::EventArgs& aArgs);
    bool OnSheetChanged(const CEGUI::EventArgs& aArgs);
    void KeepAllOnScreen();
    // Tells the library the renderer's display size; the skin's imagery
    // keeps scaling from the viewport's rows, so that the forced scale
    // enlarges it with the rest.
    void NotifyDisplaySize();

    std::unique_ptr<CEGUI::UE3Renderer> mRenderer;
    std::unique_ptr<CEGUI::ARVResourceProvider> mProvider;
    // "Interface.log": made before the GUI system, deleted after it.
    std::unique_ptr<ARVInterfaceLogger> mLogger;
    std::unique_ptr<CEGUI::ARVGUICacheFont> mFont;
    UARVCacheFont* mCacheFont = nullptr;
    CEGUI::Event::ScopedConnection mMoved;
    CEGUI::Event::ScopedConnection mSized;
    CEGUI::Event::ScopedConnection mDisplaySized;
    CEGUI::Event::ScopedConnection mChildAdded;
    std::unique_ptr<ARVWindowLayering> mLayering;
    bool mSystemCreated = false;
    bool mForcedScaleSet = false;
};
