// A GUI system on the Null renderer for the widget tests: the GUI library's
// data and the sample skin behind one resource provider, the widgets
// registered, the TaharezLook and ARVWidgets schemes loaded, a default font
// and a root window in the default context. The log is kept in memory.
#pragma once

#include "widgets/ARVWidgets.h"
#include "widgets/RichTextEditbox.h"
#include "widgets/RichTextItemEntry.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace WidgetTest
{
    // Keeps every message with its level.
    class MemoryLogger final : public CEGUI::Logger
    {
    public:
        void logEvent(const CEGUI::String& aMessage, CEGUI::LoggingLevel aLevel) override
        {
            mLines.emplace_back(aMessage.c_str(), aLevel);
        }
        void setLogFilename(const CEGUI::String&, bool) override {}

        int count(const std::string& aText, CEGUI::LoggingLevel aLevel) const;

        std::vector<std::pair<std::string, CEGUI::LoggingLevel>> mLines;
    };

    // Each group looks in the sample skin first, then in the GUI library's
    // data folder of the same kind.
    class SkinResourceProvider final : public CEGUI::DefaultResourceProvider
    {
    public:
        void loadRawDataContainer(const CEGUI::String& aFilename, CEGUI::RawDataContainer& aOutput,
                                  const CEGUI::String& aResourceGroup) override;
    };

    struct GuiOptions
    {
        bool registerWidgets = true;
        bool loadSchemes = true;
    };

    class GuiSystem
    {
    public:
        explicit GuiSystem(GuiOptions aOptions = {});
        ~GuiSystem();
        GuiSystem(const GuiSystem&) = delete;
        GuiSystem& operator=(const GuiSystem&) = delete;

        CEGUI::GUIContext& context() const;
        CEGUI::Window& root() const { return *mRoot; }
        const CEGUI::Font& font() const { return *mFont; }
        MemoryLogger& log() { return mLogger; }

        template <class T>
        T& create(const CEGUI::String& aType, const CEGUI::String& aName)
        {
            auto* window = static_cast<T*>(CEGUI::WindowManager::getSingleton().createWindow(aType, aName));
            mRoot->addChild(window);
            return *window;
        }

        void render() const { CEGUI::System::getSingleton().renderAllGUIContexts(); }

    private:
        MemoryLogger mLogger;
        SkinResourceProvider mProvider;
        CEGUI::NullRenderer* mRenderer = nullptr;
        CEGUI::Window* mRoot = nullptr;
        const CEGUI::Font* mFont = nullptr;
    };

    // Collects the names of the events a window fires, in order, and the link
    // texts of the list item's events.
    class EventLog
    {
    public:
        void watch(CEGUI::Window& aWindow, const std::vector<CEGUI::String>& aEvents);
        std::vector<std::string> take() { return std::exchange(mEvents, {}); }

    private:
        std::vector<std::string> mEvents;
    };

    CEGUI::String utf8(const char* aText);
}
