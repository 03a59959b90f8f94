// What the game adds to the GUI classes for its scripts: event subscription
// through the scripted window that owns a widget, window comparison, the
// multi-line edit box's text colours and the list-item factories. The
// package's wrappers call these; GUI strings arrive as the Lua bytes, one
// code point per byte.
#pragma once

#include "ui/script/ScriptTypes.h"

#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/MultiLineEditbox.h>
#include "widgets/RichTextEditbox.h"

#include <string>

namespace ARVScript
{
    // The Lua string's bytes, one code point each.
    CEGUI::String ToGUIString(const std::string& aText);

    // The subscribe forms raise the scripted window's error as a Lua error;
    // they return false then, with the message in aError.
    void SubscribeWindowEvent(CEGUI::Window* aWindow, const std::string& aEvent, const std::string& aHandler);
    void SubscribeWindowEvent(CEGUI::Window* aWindow, UIGameEvent* aEvent, const std::string& aHandler);
    void SubscribeWindowEvent(CEGUI::Window* aWindow, UIBindableAction* aAction, const std::string& aHandler);
    void SubscribeWindowEvent(CEGUI::Window* aWindow, UISlashCommand* aCommand, const std::string& aHandler);
    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, const std::string& aEvent);
    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UIGameEvent* aEvent);
    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UIBindableAction* aAction);
    void UnsubscribeWindowEvent(CEGUI::Window* aWindow, UISlashCommand* aCommand);
    void SubscribeWindowGlobalEvent(CEGUI::Window* aWindow, const std::string& aNamespace, const std::string& aEvent,
                                    const std::string& aHandler);
    void UnsubscribeWindowGlobalEvent(CEGUI::Window* aWindow, const std::string& aNamespace, const std::string& aEvent);
    bool WindowCompare(CEGUI::Window* aWindow, CEGUI::Window* aOther);

    void appendRichText(CEGUI::RichTextEditbox* aEditbox, const std::string& aText);
    void setNormalTextColour(CEGUI::MultiLineEditbox* aEditbox, const std::string& aColour);
    void setSelectedTextColour(CEGUI::MultiLineEditbox* aEditbox, const std::string& aColour);

    CEGUI::ListboxTextItem* createListboxTextItem(const std::string& aText, unsigned int aID, void* aData,
                                                  bool aDisabled, bool aAutoDelete);
    // A new item-entry window of aType, or null (nothing left behind) when
    // the type is unknown or not an item entry.
    CEGUI::Window* createItemEntry(const std::string& aType);

    // The GUI window types of the game ("ExternalWindow"); once, after the
    // GUI system exists.
    void RegisterWindowTypes();
}
