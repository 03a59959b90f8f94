#include "ui/ARVGUISystem.h"
#include "ui/ARVInputRouting.h"
#include "ui/ARVInterfaceLogger.h"
#include "ui/ARVUIScriptServices.h"

#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnTexture.h"
#include "ui/fonts/ARVCacheFont.h"
#include "ui/fonts/ARVCacheFontFile.h"
#include "ui/fonts/ARVGUICacheFont.h"
#include "ui/loading/ARVLoadingScreen.h"
#include "ui/ExternalWindowManager.h"
#include "ui/render/UE3Renderer.h"
#include "ui/script/GameWindow.h"
#include "ui/resources/ARVResourceProvider.h"
#include "widgets/ARVWidgets.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <set>
#include <utility>

namespace
{
    ARVGUISystem* GSystem = nullptr;

    // The sample font's size in pixels at the skin's 720 rows.
    constexpr float DefaultFontHeight = 15.0f;
    constexpr const wchar_t* DefaultFontName = L"ARVDefaultFont";

    ARVGUISystem::ResourceProviderFactory GProviderFactory = nullptr;

    // The GUI library loads its XML parser, image codec and window renderers
    // (its module folder, "cegui-0.8") at every GUI system and unloads them
    // with it; a state change then maps and relocates them again. Pinned
    // once each (after the schemes, which load the window renderers), their
    // later loads find them loaded.
    void PinGUIModules()
    {
        static std::set<std::string> pinned;
        // Outside the walk: it holds the loader's list.
        for (const std::string& module : ARVGUISystem::LoadedGUIModules())
        {
            if (pinned.contains(module))
                continue;
            if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            {
                dlclose(handle);
                pinned.insert(module);
            }
        }
    }

    std::string SettingOr(const wchar_t* aKey, const char* aDefault)
    {
        FString value;
        if (GConfig != nullptr && GConfig->GetString(L"GUI", aKey, value, GEngineIni) && !value.empty())
            return appToUTF8(value);
        return aDefault;
    }

}

std::string ARVGUISystem::InterfaceFolder()
{
    FString value;
    const bool found = GConfig != nullptr && GConfig->GetString(L"GUI", L"Path", value, GEngineIni);
    std::string folder = found ? DRX::fromConfiguredPath(appToUTF8(value)) : std::string();
    if (folder.empty())
    {
        // Required; an empty folder would make the whole content folder the
        // interface. Told once, as every reader comes here.
        checkMsg(false, "GConfig->GetString( TEXT(\"GUI\"), TEXT(\"Path\"), uiPath, GEngineIni )");
        static bool told = false;
        if (!std::exchange(told, true))
            debugf("Warning", "[GUI] Path is %s in the engine ini; the interface folder \"%s\" is used",
                   found ? "empty" : "missing", DefaultInterfaceFolder);
        folder = DefaultInterfaceFolder;
    }
    return std::filesystem::path(folder).is_absolute() ? folder : DRX::joinPath(appBaseDir(), folder);
}

std::vector<std::string> ARVGUISystem::LoadedGUIModules()
{
    std::vector<std::string> modules;
    dl_iterate_phdr(
        [](dl_phdr_info* aInfo, std::size_t, void* aModules) {
            if (aInfo->dlpi_name != nullptr && std::strstr(aInfo->dlpi_name, "/cegui-0.8/") != nullptr)
                static_cast<std::vector<std::string>*>(aModules)->push_back(aInfo->dlpi_name);
            return 0;
        },
        &modules);
    return modules;
}

void ARVGUISystem::SetResourceProviderFactory(ResourceProviderFactory aFactory)
{
    GProviderFactory = aFactory;
}

ARVGUISystem* ARVGUISystem::Get()
{
    return GSystem;
}

std::vector<std::wstring> ARVGUISystem::ResourceFolders(const std::string& aInterfaceFolder)
{
    const std::filesystem::path skin(ARV_CEGUI_DATA_DIR);
    return {DRX::widen(aInterfaceFolder), (skin / "schemes").wstring(), (skin / "looknfeel").wstring(),
            (skin / "imagesets").wstring(), (skin / "fonts").wstring()};
}

bool ARVGUISystem::Start()
{
    // An installed loading screen stays, with the tasks it waits for.
    auto* screen = dynamic_cast<UARVLoadingScreen*>(GetGameLoadingScreen());
    const bool screenChange = GSystem != nullptr;
    Shutdown();
    FViewport* viewport = FViewport::Get();
    if (viewport == nullptr)
        viewport = FViewport::Open(FViewportSettings::FromConfig());
    GSystem = new ARVGUISystem;
    if (!GSystem->Create(*viewport))
    {
        Shutdown();
        return false;
    }
    viewport->SetClient(GSystem);
    if (screenChange)
        ARVInputRouting::GetInstance().dropClicksOfScreenChange();
    // The game viewport's loading screen: map travel and state changes wait on it.
    SetGameLoadingScreen(screen != nullptr ? screen
                                           : ConstructObject<UARVLoadingScreen>(UARVLoadingScreen::StaticClass()));
    return true;
}

void ARVGUISystem::Shutdown()
{
    SetGameLoadingScreen(nullptr);
    if (FViewport* viewport = FViewport::Get(); viewport != nullptr && viewport->GetClient() == GSystem)
        viewport->SetClient(nullptr);
    delete std::exchange(GSystem, nullptr);
}

bool ARVGUISystem::Create(FViewport& aViewport)
{
    const std::string folder = InterfaceFolder();
    appRegisterPackageFolder(L"ARV_UI", folder);
    appRegisterPackageFolder(L"ARV_UI", (std::filesystem::path(folder) / "images").string());
    appRegisterPackageFolder(L"ARV_UI", (std::filesystem::path(ARV_CEGUI_DATA_DIR) / "imagesets").string());
    // The library reads and writes its files under the C locale only, and
    // logs a locale error for every other part of the locale.
    std::setlocale(LC_ALL, "C");
    try
    {
        mRenderer = std::make_unique<CEGUI::UE3Renderer>();
        mRenderer->setDisplaySize(&aViewport);
        // Every GUI system (a state change makes a new one) draws and feeds
        // its external windows through the one manager.
        ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
        mRenderer->setExternalWindowHost(&windows);
        CEGUI::ExternalWindow::inputHandler() = &windows;
        mProvider = GProviderFactory != nullptr
                        ? GProviderFactory(ResourceFolders(folder))
                        : std::make_unique<CEGUI::ARVResourceProvider>(ResourceFolders(folder));
        const std::filesystem::path logFolder = std::filesystem::path(appUserDir()) / "Logs";
        std::error_code error;
        std::filesystem::create_directories(logFolder, error);
        const std::string log = (logFolder / "Interface.log").string();
        // The library leaves a logger that exists alone, its file too.
        mLogger = std::make_unique<ARVInterfaceLogger>();
        mLogger->setLogFilename(log.c_str());
        CEGUI::System::create(*mRenderer, mProvider.get(), nullptr, nullptr, nullptr, "", log.c_str());
        mSystemCreated = true;
        // The widget library's window types, before any scheme maps them.
        CEGUI::registerARVWidgets();
        CEGUI::ImageManager::setImagesetDefaultResourceGroup(CEGUI::ARVResourceProvider::ImagesetGroup);
        CEGUI::Font::setDefaultResourceGroup(CEGUI::ARVResourceProvider::FontGroup);
        CEGUI::Scheme::setDefaultResourceGroup(CEGUI::ARVResourceProvider::SchemeGroup);
        CEGUI::WidgetLookManager::setDefaultResourceGroup(CEGUI::ARVResourceProvider::LookNFeelGroup);
        CEGUI::WindowManager::setDefaultResourceGroup(CEGUI::ARVResourceProvider::LayoutGroup);

        std::vector<FString> schemes =
            GConfig != nullptr ? GConfig->GetArray(L"GUI", L"Scheme", GEngineIni) : std::vector<FString>{};
        if (schemes.empty())
            schemes.push_back(L"TaharezLook.scheme");
        for (const FString& scheme : schemes)
            CEGUI::SchemeManager::getSingleton().createFromFile(appToUTF8(scheme).c_str());
        PinGUIModules();

        // The font outlives the interface of one screen (a state change builds
        // the interface again), so every screen draws with the same glyphs.
        // A font saved from the editor (DefaultFont, its object path) when
        // one is named and loads; else the face's font made here.
        if (const std::string saved = SettingOr(L"DefaultFont", ""); !saved.empty())
        {
            std::string why;
            mCacheFont = appLoadCacheFont(DRX::widen(saved), why);
            if (mCacheFont == nullptr)
                debugf("Warning", "User interface: the font %s is not used: %s", saved.c_str(), why.c_str());
        }
        if (mCacheFont == nullptr)
            mCacheFont = static_cast<UARVCacheFont*>(UObject::StaticFindObject(
                UARVCacheFont::StaticClass(), UObject::GetTransientOuter(), FName(DefaultFontName)));
        if (mCacheFont != nullptr)
            mCacheFont->AddToRoot();
        UARVTrueTypeCacheFontFactory* factory =
            mCacheFont == nullptr
                ? ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass())
                : nullptr;
        if (factory != nullptr)
        {
            factory->FontName = DRX::widen(SettingOr(L"DefaultFontName", "DejaVuSans"));
            factory->Height = DefaultFontHeight;
            mCacheFont = static_cast<UARVCacheFont*>(factory->FactoryCreateNew(
                UARVCacheFont::StaticClass(), UObject::GetTransientOuter(), FName(DefaultFontName), RF_RootSet));
        }
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        if (mCacheFont != nullptr)
        {
            mFont = std::make_unique<CEGUI::ARVGUICacheFont>("ARVDefaultFont", *mCacheFont, *mRenderer);
            context.setDefaultFont(mFont.get());
        }
        NotifyDisplaySize();
        // Through the layout-property filter, as every layout of the modules.
        CEGUI::Window* root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(
            RootLayout, "", &GameWindow::LayoutPropertyCallback, nullptr);
        context.setRootWindow(root);
        // Moves and size changes from dragging, restored window states and
        // scripts alike.
        CEGUI::GlobalEventSet& events = CEGUI::GlobalEventSet::getSingleton();
        const CEGUI::String moved = CEGUI::Element::EventNamespace + "/" + CEGUI::Element::EventMoved;
        const CEGUI::String sized = CEGUI::Element::EventNamespace + "/" + CEGUI::Element::EventSized;
        mMoved = events.subscribeEvent(moved, CEGUI::Event::Subscriber(&ARVGUISystem::OnWindowMoved, this));
        mSized = events.subscribeEvent(sized, CEGUI::Event::Subscriber(&ARVGUISystem::OnWindowMoved, this));
        mDisplaySized = CEGUI::System::getSingleton().subscribeEvent(
            CEGUI::System::EventDisplaySizeChanged, CEGUI::Event::Subscriber(&ARVGUISystem::OnSheetChanged, this));
        // A module's windows come with the places its layout gives them.
        mChildAdded =
            root->subscribeEvent(CEGUI::Window::EventChildAdded, CEGUI::Event::Subscriber(&ARVGUISystem::OnSheetChanged, this));
        mLayering = std::make_unique<ARVWindowLayering>(*root);
        debugf("Init", "User interface: %s on \"%s\", %zu duplicate file name(s)", RootLayout,
               mRenderer->getIdentifierString().c_str(), mProvider->getCollisions().size());
        // The start's lines, in the file once it is over.
        mLogger->flush();
        return true;
    }
    catch (const CEGUI::Exception& error)
    {
        debugf("Warning", "User interface not started: %s", error.getMessage().c_str());
    }
    catch (const std::exception& error)
    {
        debugf("Warning", "User interface not started: %s", error.what());
    }
    return false;
}

ARVGUISystem::~ARVGUISystem()
{
    try
    {
        mMoved.disconnect();
        mSized.disconnect();
        mDisplaySized.disconnect();
        mChildAdded.disconnect();
        mLayering.reset();
        if (mSystemCreated)
        {
            // Windows that use the font go before it.
            CEGUI::System::getSingleton().getDefaultGUIContext().setDefaultFont(static_cast<CEGUI::Font*>(nullptr));
            CEGUI::WindowManager::getSingleton().destroyAllWindows();
            CEGUI::WindowManager::getSingleton().cleanDeadPool();
            mFont.reset();
            CEGUI::System::destroy();
        }
    }
    catch (const CEGUI::Exception& error)
    {
        debugf("Warning", "User interface shut-down: %s", error.getMessage().c_str());
    }
    mFont.reset();
    mLogger.reset();
    mProvider.reset();
    mRenderer.reset();
    if (mCacheFont != nullptr)
        mCacheFont->RemoveFromRoot();
}

void ARVGUISystem::Draw(FViewport* aViewport, FCanvas* aCanvas)
{
    if (!mSystemCreated || aCanvas == nullptr)
        return;
    try
    {
        if (mFont != nullptr)
            mFont->notifyFrame();
        CEGUI::System& system = CEGUI::System::getSingleton();
        system.injectTimePulse(static_cast<float>(GDeltaTime));
        system.getDefaultGUIContext().injectTimePulse(static_cast<float>(GDeltaTime));
        // The scripts' "PreRender" handlers run before the interface draws.
        if (aViewport != nullptr)
            ARVUIScriptServices::emitPreRender(*aViewport);
        mRenderer->setCanvas(aCanvas);
        system.renderAllGUIContexts();
        DrawLoadingScreen(*aCanvas);
    }
    catch (const CEGUI::Exception& error)
    {
        debugf("Warning", "User interface frame: %s", error.getMessage().c_str());
    }
    mRenderer->setCanvas(nullptr);
    // The frame's log lines (a module's windows, a script's) in the file by
    // its end: a crash report packs it. Nothing is written when none came.
    if (mLogger != nullptr)
        mLogger->flush();
}

void ARVGUISystem::DrawLoadingScreen(FCanvas& aCanvas)
{
    const ULoadingScreenManager* screen = GetGameLoadingScreen();
    if (screen == nullptr || !screen->bShown || aCanvas.GetRenderTarget() == nullptr)
        return;
    // Over the interface: the whole viewport dimmed, and a line of text.
    const auto width = static_cast<float>(aCanvas.GetRenderTarget()->SizeX);
    const auto height = static_cast<float>(aCanvas.GetRenderTarget()->SizeY);
    aCanvas.DrawTile(0, 0, width, height, 0, 0, 1, 1, FLinearColor{0.0f, 0.0f, 0.0f, 0.85f}, nullptr);
    if (mCacheFont != nullptr)
        appDrawString(aCanvas, *mCacheFont, width / 2 - 30.0f, height / 2 - 8.0f, L"Loading...", FColorWhite);
}

void ARVGUISystem::ViewportResized(FViewport* aViewport)
{
    if (!mSystemCreated)
        return;
    mRenderer->setDisplaySize(aViewport);
    NotifyDisplaySize();
}

void ARVGUISystem::NotifyDisplaySize()
{
    CEGUI::System::getSingleton().notifyDisplaySizeChanged(mRenderer->getDisplaySize());
    if (mRenderer->getInterfaceScale() == CEGUI::Vector2f(1.0f, 1.0f))
        return;
    CEGUI::ImageManager::getSingleton().notifyDisplaySizeChanged(mRenderer->getViewportSize());
    if (CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow())
    {
        sheet->notifyScreenAreaChanged(true);
        sheet->invalidate(true);
    }
}

bool ARVGUISystem::initForcedScale(float aX, float aY)
{
    if (mForcedScaleSet || !mSystemCreated || !std::isfinite(aX) || !std::isfinite(aY) || aX <= 0.0f || aY <= 0.0f)
        return false;
    mForcedScaleSet = true;
    mRenderer->setInterfaceScale(CEGUI::Vector2f(aX, aY));
    try
    {
        NotifyDisplaySize();
    }
    catch (const CEGUI::Exception& error)
    {
        debugf("Warning", "Interface scale: %s", error.getMessage().c_str());
    }
    if (aX != 1.0f || aY != 1.0f)
        debugf("DevUI", "Interface scale %g x %g", static_cast<double>(aX), static_cast<double>(aY));
    return true;
}

CEGUI::Vector2f ARVGUISystem::getForcedScale() const
{
    return mRenderer != nullptr ? mRenderer->getInterfaceScale() : CEGUI::Vector2f(1.0f, 1.0f);
}

bool ARVGUISystem::OnSheetChanged(const CEGUI::EventArgs&)
{
    try
    {
        // The windows' areas on the new display (or with the new module), before they are checked.
        if (CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow())
            sheet->notifyScreenAreaChanged(true);
        KeepAllOnScreen();
    }
    catch (const CEGUI::Exception& error)
    {
        debugf("Warning", "Keeping the windows on screen: %s", error.getMessage().c_str());
    }
    return false;
}

void ARVGUISystem::KeepAllOnScreen()
{
    CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    if (sheet == nullptr)
        return;
    for (std::size_t child = 0; child < sheet->getChildCount(); ++child)
    {
        CEGUI::Window& top = *sheet->getChildAtIdx(child);
        KeepOnScreen(top);
        for (std::size_t inner = 0; inner < top.getChildCount(); ++inner)
            KeepOnScreen(*top.getChildAtIdx(inner));
    }
}

bool ARVGUISystem::OnWindowMoved(const CEGUI::EventArgs& aArgs)
{
    try
    {
        const auto* element = dynamic_cast<const CEGUI::ElementEventArgs*>(&aArgs);
        if (auto* window = element != nullptr ? dynamic_cast<CEGUI::Window*>(element->element) : nullptr)
            KeepOnScreen(*window);
    }
    catch (const CEGUI::Exception& error)
    {
        debugf("Warning", "Keeping a window on screen: %s", error.getMessage().c_str());
    }
    return false;
}

namespace
{
    // The windows a player moves: those on the root sheet, and those on a
    // module's sheet (a plain window on the root that spans the display).
    bool IsTopWindow(const CEGUI::Window& aWindow, const CEGUI::Window& aSheet)
    {
        const CEGUI::Window* parent = aWindow.getParent();
        if (parent == &aSheet)
            return true;
        return parent != nullptr && parent->getParent() == &aSheet && parent->getType() == "DefaultWindow" &&
               parent->getUnclippedOuterRect().get() == aSheet.getUnclippedOuterRect().get();
    }
}

void ARVGUISystem::KeepOnScreen(CEGUI::Window& aWindow)
{
    const CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    if (sheet == nullptr || !IsTopWindow(aWindow, *sheet))
        return;
    const CEGUI::Rectf screen = sheet->getUnclippedOuterRect().get();
    const CEGUI::Rectf area = aWindow.getUnclippedOuterRect().get();
    // Left and top edges win where the window is larger than the display.
    float dx = std::min(0.0f, screen.right() - area.right());
    dx = std::max(dx, screen.left() - area.left());
    float dy = std::min(0.0f, screen.bottom() - area.bottom());
    dy = std::max(dy, screen.top() - area.top());
    if (dx == 0.0f && dy == 0.0f)
        return;
    // One move, not one for each move it causes: a centred window can land
    // a pixel off the other way (rounding), and would be moved back and
    // forth without end.
    static bool moving = false;
    if (std::exchange(moving, true))
        return;
    struct Moved
    {
        ~Moved() { moving = false; }
    } moved;
    CEGUI::UVector2 position = aWindow.getPosition();
    position.d_x.d_offset += dx;
    position.d_y.d_offset += dy;
    aWindow.setPosition(position);
}
