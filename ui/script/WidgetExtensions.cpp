#include "ui/script/WidgetExtensions.h"

#include "ui/script/ScriptGuard.h"
#include "ui/script/ScriptedWindow.h"

#include <CEGUI/CEGUI.h>

const CEGUI::String CEGUI::ExternalWindow::WidgetTypeName("ExternalWindow");
const CEGUI::String CEGUI::ExternalWindow::EventNamespace("ExternalWindow");

namespace
{
    // The subscribe wrappers report a refused binding under the function's
    // own name.
    template <class Bind>
    void Subscribe(const char* aFunction, Bind aBind)
    {
        try
        {
            aBind();
        }
        catch (const CEGUI::ScriptException& exception)
        {
            throw ARVScript::LuaError(std::string("Exception of type 'CEGUI::ScriptException' was thrown by function '") +
                                      aFunction + "'\nMessage: " + exception.getMessage().c_str());
        }
    }

    [[noreturn]] void NilEvent(const char* aWhat, const std::string& aHandler, CEGUI::Window* aWindow)
    {
        throw CEGUI::ScriptException(CEGUI::String(aWhat) + ARVScript::ToGUIString(aHandler) +
                                     "' to nil event for window '" +
                                     (aWindow != nullptr ? aWindow->getName() : CEGUI::String()) + "'");
    }
}

namespace ARVScript
{
    CEGUI::String ToGUIString(const std::string& aText)
    {
        CEGUI::String text;
        text.reserve(aText.size());
        for (const char c : aText)
            text += static_cast<CEGUI::utf32>(static_cast<unsigned char>(c));
        return text;
    }

    void SubscribeWindowEvent(CEGUI::Window* aWindow, const std::string& aEvent, const std::string& aHandler)
    {
        Subscribe("SubscribeWindowEvent", [&] {
            if (aEvent.empty())
                NilEvent("Cannot bind function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeEvent(aWindow, ToGUIString(aEvent), aHandler);
        });
    }

    void SubscribeWindowEvent(CEGUI::Window* aWindow, UIGameEvent* aEvent, const std::string& aHandler)
    {
        Subscribe("SubscribeWindowEvent", [&] {
            if (aEvent == nullptr)
                NilEvent("Cannot bind function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeGameEvent(aWindow, aEvent->mName, aHandler);
        });
    }

    void SubscribeWindowEvent(CEGUI::Window* aWindow, UIBindableAction* aAction, const std::string& aHandler)
    {
        Subscribe("SubscribeWindowEvent", [&] {
            if (aAction == nullptr)
                NilEvent("Cannot bind function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeAction(aWindow, aAction->mName, aHandler);
        });
    }

    void SubscribeWindowEvent(CEGUI::Window* aWindow, UISlashCommand* aCommand, const std::string& aHandler)
    {
        Subscribe("SubscribeWindowEvent", [&] {
            if (aCommand == nullptr || aCommand->mCommand == nullptr)
                NilEvent("Cannot bind function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeCommand(aWindow, aCommand->mCommand, aHandler);
        });
    }

    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, const std::string& aEvent)
    {
        if (!aEvent.empty())
            ScriptedWindow::find(aWindow)->unsubscribeEvent(aWindow, ToGUIString(aEvent));
    }

    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UIGameEvent* aEvent)
    {
        if (aEvent != nullptr)
            ScriptedWindow::find(aWindow)->unsubscribeGameEvent(aWindow, aEvent->mName);
    }

    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UIBindableAction* aAction)
    {
        if (aAction != nullptr)
            ScriptedWindow::find(aWindow)->unsubscribeAction(aWindow, aAction->mName);
    }

    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UISlashCommand* aCommand)
    {
        if (aCommand != nullptr && aCommand->mCommand != nullptr)
            ScriptedWindow::find(aWindow)->unsubscribeCommand(aWindow, aCommand->mCommand);
    }

    void SubscribeWindowGlobalEvent(CEGUI::Window* aWindow, const std::string& aNamespace, const std::string& aEvent,
                                    const std::string& aHandler)
    {
        Subscribe("SubscribeWindowGlobalEvent", [&] {
            if (aEvent.empty())
                NilEvent("Cannot bind global function '", aHandler, aWindow);
            ScriptedWindow::find(aWindow)->subscribeGlobalEvent(aWindow, ToGUIString(aNamespace), ToGUIString(aEvent),
                                                                aHandler);
        });
    }

    void UnsubscribeWindowGlobalEvent(CEGUI::Window* aWindow, const std::string& aNamespace, const std::string& aEvent)
    {
        if (!aEvent.empty())
            ScriptedWindow::find(aWindow)->unsubscribeGlobalEvent(aWindow, ToGUIString(aNamespace), ToGUIString(aEvent));
    }

    bool WindowCompare(CEGUI::Window* aWindow, CEGUI::Window* aOther)
    {
        return aWindow == aOther;
    }

    void appendRichText(CEGUI::RichTextEditbox* aEditbox, const std::string& aText)
    {
        aEditbox->appendText(ToGUIString(aText));
    }

    void setNormalTextColour(CEGUI::MultiLineEditbox* aEditbox, const std::string& aColour)
    {
        aEditbox->setProperty("NormalTextColour", ToGUIString(aColour));
    }

    void setSelectedTextColour(CEGUI::MultiLineEditbox* aEditbox, const std::string& aColour)
    {
        aEditbox->setProperty("SelectedTextColour", ToGUIString(aColour));
    }

    CEGUI::ListboxTextItem* createListboxTextItem(const std::string& aText, unsigned int aID, void* aData,
                                                  bool aDisabled, bool aAutoDelete)
    {
        return new CEGUI::ListboxTextItem(ToGUIString(aText), aID, aData, aDisabled, aAutoDelete);
    }

    CEGUI::Window* createItemEntry(const std::string& aType)
    {
        try
        {
            CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(ToGUIString(aType));
            if (dynamic_cast<CEGUI::ItemEntry*>(window) == nullptr)
            {
                CEGUI::WindowManager::getSingleton().destroyWindow(window);
                throw CEGUI::UnknownObjectException(ToGUIString(aType) + " is not an item entry window");
            }
            return window;
        }
        catch (const CEGUI::UnknownObjectException&)
        {
            return nullptr;
        }
    }

    void RegisterWindowTypes()
    {
        CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
        if (!factories.isFactoryPresent(CEGUI::ExternalWindow::WidgetTypeName))
            factories.addFactory<CEGUI::TplWindowFactory<CEGUI::ExternalWindow>>();
    }
}
