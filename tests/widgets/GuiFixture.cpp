/*
 * Brings up a complete CEGUI system without a screen, so that widget tests can send input, draw,
 * and read back log lines and events. The GuiSystem constructor runs from the renderer to the
 * system, resource groups, factories, schemes, font and root window, and the steps build on each
 * other, so their order matters. Files requested by resource group on the way pass through the
 * resource provider, which tries the skin folder before the data folder.
 */
#include "GuiFixture.h"

#include <filesystem>

namespace WidgetTest
{
    namespace
    {
        const char* const DataDir = ARV_CEGUI_DATA_DIR;
        const char* const SkinDir = ARV_CONTENT_DIR "/ui/skin";
    }

    int MemoryLogger::count(const std::string& aText, CEGUI::LoggingLevel aLevel) const
    {
        // Text and level must both match exactly; the same text logged at another level does not
        // count.
        int found = 0;
        for (const auto& [line, level] : mLines)
            found += line == aText && level == aLevel ? 1 : 0;
        return found;
    }

    void SkinResourceProvider::loadRawDataContainer(const CEGUI::String& aFilename, CEGUI::RawDataContainer& aOutput,
                                                    const CEGUI::String& aResourceGroup)
    {
        const std::string group = aResourceGroup.c_str();
        for (const std::string& folder : {std::string(SkinDir), std::string(DataDir) + "/" + group})
        {
            const std::filesystem::path path = std::filesystem::path(folder) / aFilename.c_str();
            if (std::filesystem::exists(path))
            {
                // The path already names the file in full, so aResourceGroup must not take part in
                // the lookup again.
                DefaultResourceProvider::loadRawDataContainer(path.string(), aOutput, "");
                return;
            }
        }
        // Neither folder has the file: the base class gets the untouched name and group, and its
        // own handling of a missing file applies.
        DefaultResourceProvider::loadRawDataContainer(aFilename, aOutput, aResourceGroup);
    }

    GuiSystem::GuiSystem(GuiOptions aOptions)
    {
        // The logger member is constructed before this body runs and registers itself as CEGUI's
        // logger singleton, so System::create uses it instead of making its own. Informative is
        // the level whose lines the registration tests count.
        mLogger.setLoggingLevel(CEGUI::Informative);
        mRenderer = &CEGUI::NullRenderer::create();
        // The skins are drawn for 1280x720; the mouse is kept inside the
        // default target's area.
        mRenderer->setDisplaySize(CEGUI::Sizef(1280.0f, 720.0f));
        mRenderer->getDefaultRenderTarget().setArea(CEGUI::Rectf(0.0f, 0.0f, 1280.0f, 720.0f));
        CEGUI::System::create(*mRenderer, &mProvider);
        // The data package's folder names.
        CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
        CEGUI::Font::setDefaultResourceGroup("fonts");
        CEGUI::Scheme::setDefaultResourceGroup("schemes");
        CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeel");
        CEGUI::WindowManager::setDefaultResourceGroup("layouts");

        if (aOptions.registerWidgets)
            CEGUI::registerARVWidgets();
        if (aOptions.loadSchemes)
        {
            CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme");
            CEGUI::SchemeManager::getSingleton().createFromFile("ARVWidgets.scheme");
        }
        mFont = &CEGUI::FontManager::getSingleton().createFromFile("DejaVuSans-10.font");
        context().setDefaultFont(mFont->getName());
        mRoot = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "root");
        mRoot->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
        context().setRootWindow(mRoot);
    }

    GuiSystem::~GuiSystem()
    {
        // The system goes first because it still uses the renderer. The logger and the provider
        // are members and outlive both calls.
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(*mRenderer);
    }

    CEGUI::GUIContext& GuiSystem::context() const
    {
        return CEGUI::System::getSingleton().getDefaultGUIContext();
    }

    void EventLog::watch(CEGUI::Window& aWindow, const std::vector<CEGUI::String>& aEvents)
    {
        for (const CEGUI::String& event : aEvents)
        {
            const std::string name = event.c_str();
            // The lambda keeps a pointer to this log, so the log must outlive the watched window.
            // The name is captured by value, as the loop's string is gone when the event fires.
            aWindow.subscribeEvent(event, [this, name](const CEGUI::EventArgs& aArgs) {
                const auto* link = dynamic_cast<const CEGUI::RichTextEventArgs*>(&aArgs);
                mEvents.push_back(link != nullptr ? name + ":" + link->link.c_str() : name);
                return true;
            });
        }
    }

    CEGUI::String utf8(const char* aText)
    {
        // The cast selects the constructor that decodes UTF-8. With a plain char pointer each byte
        // would become a character: the two bytes C3 BC would give two characters instead of one
        // umlaut.
        return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(aText));
    }
}
