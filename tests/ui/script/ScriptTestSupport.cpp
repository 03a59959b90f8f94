#include "ScriptTestSupport.h"

#include "ui/script/WidgetExtensions.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

namespace
{
    const ::testing::Environment* const GCegui = ::testing::AddGlobalTestEnvironment(new CeguiEnvironment);
}

void CeguiEnvironment::SetUp()
{
    CEGUI::NullRenderer::bootstrapSystem();
    auto* resources = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    const std::string data = "/usr/share/cegui-0.8.7/";
    resources->setResourceGroupDirectory("schemes", data + "schemes/");
    resources->setResourceGroupDirectory("imagesets", data + "imagesets/");
    resources->setResourceGroupDirectory("fonts", data + "fonts/");
    resources->setResourceGroupDirectory("looknfeels", data + "looknfeel/");
    resources->setResourceGroupDirectory("layouts", std::string(ARV_TEST_SOURCE_DIR) + "/data/");
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
    CEGUI::Font::setDefaultResourceGroup("fonts");
    CEGUI::Scheme::setDefaultResourceGroup("schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeels");
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme");
    ARVScript::RegisterWindowTypes();
    CEGUI::Window* sheet = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Sheet");
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(sheet);
}

void CeguiEnvironment::TearDown()
{
    CEGUI::NullRenderer::destroySystem();
}

int CountRegistryRefs(lua_State* aState)
{
    int count = 0;
    lua_pushnil(aState);
    while (lua_next(aState, LUA_REGISTRYINDEX) != 0)
    {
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
