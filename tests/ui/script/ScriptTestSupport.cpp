/*
 * Sets up the one CEGUI system that the tests of the binary share, and offers helpers to count Lua
 * references and to find test data. A global gtest environment runs SetUp before the first test
 * and TearDown after the last. In between, the resource provider answers CEGUI's file requests
 * from the skin folder first and from the resource groups otherwise.
 */
#include "ScriptTestSupport.h"

#include "ui/script/WidgetExtensions.h"
#include "widgets/ARVWidgets.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <filesystem>

namespace
{
    // Registered during static initialisation, so it is in place before the tests start; gtest
    // owns and deletes the object.
    const ::testing::Environment* const GCegui = ::testing::AddGlobalTestEnvironment(new CeguiEnvironment);

    // The sample skin's files (the widget library's scheme and look) before
    // the data package's.
    class SkinResourceProvider : public CEGUI::DefaultResourceProvider
    {
    public:
        void loadRawDataContainer(const CEGUI::String& aFilename, CEGUI::RawDataContainer& aOutput,
                                  const CEGUI::String& aResourceGroup) override
        {
            // The resource group plays no part in this lookup: a file in the skin folder hides one
            // of the same name in every group.
            const std::filesystem::path skin = std::filesystem::path(ARV_CONTENT_DIR "/ui/skin") / aFilename.c_str();
            if (std::filesystem::exists(skin))
                DefaultResourceProvider::loadRawDataContainer(skin.string(), aOutput, "");
            else
                DefaultResourceProvider::loadRawDataContainer(aFilename, aOutput, aResourceGroup);
        }
    };
    // The GUI library logs nowhere (its default logger writes CEGUI.log into
    // the working folder).
    class QuietLogger final : public CEGUI::Logger
    {
    public:
        void logEvent(const CEGUI::String&, CEGUI::LoggingLevel) override {}
        void setLogFilename(const CEGUI::String&, bool) override {}
    };

    SkinResourceProvider GResources;
    CEGUI::NullRenderer* GRenderer = nullptr;
}

void CeguiEnvironment::SetUp()
{
    // CEGUI creates its own file-writing logger if none exists, so this one must be constructed
    // before System::create.
    static QuietLogger logger;
    GRenderer = &CEGUI::NullRenderer::create();
    CEGUI::System::create(*GRenderer, &GResources);
    CEGUI::registerARVWidgets();
    auto* resources = &GResources;
    const std::string data = "/usr/share/cegui-0.8.7/";
    resources->setResourceGroupDirectory("schemes", data + "schemes/");
    resources->setResourceGroupDirectory("imagesets", data + "imagesets/");
    resources->setResourceGroupDirectory("fonts", data + "fonts/");
    resources->setResourceGroupDirectory("looknfeels", data + "looknfeel/");
    resources->setResourceGroupDirectory("layouts", std::string(ARV_TEST_SOURCE_DIR) + "/data/");
    // These defaults must be set before the schemes are loaded below, since files named without a
    // group are looked for in them.
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
    CEGUI::Font::setDefaultResourceGroup("fonts");
    CEGUI::Scheme::setDefaultResourceGroup("schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeels");
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme");
    CEGUI::SchemeManager::getSingleton().createFromFile("ARVWidgets.scheme");
    ARVScript::RegisterWindowTypes();
    // The root window of the GUI context; the scripted windows that the tests create without a
    // parent are attached to it.
    CEGUI::Window* sheet = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Sheet");
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(sheet);
}

void CeguiEnvironment::TearDown()
{
    // The system goes first, because it still uses the renderer while it shuts down.
    CEGUI::System::destroy();
    CEGUI::NullRenderer::destroy(*GRenderer);
}

int CountRegistryRefs(lua_State* aState)
{
    int count = 0;
    lua_pushnil(aState);
    while (lua_next(aState, LUA_REGISTRYINDEX) != 0)
    {
        // luaL_ref hands out positive integer keys, so named entries and slot 0 are passed over.
        // With functions in slots 1 and 2 and a number in slot 3 the count is 2. A reference to a
        // plain number would not be counted.
        if (lua_type(aState, -2) == LUA_TNUMBER && lua_tonumber(aState, -2) > 0 && lua_type(aState, -1) != LUA_TNUMBER)
            ++count;
        lua_pop(aState, 1);
    }
    return count;
}

std::string TestData(const std::string& aName)
{
    return std::string(ARV_TEST_SOURCE_DIR) + "/data/" + aName;
}
