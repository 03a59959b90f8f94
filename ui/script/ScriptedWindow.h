// A GameWindow driven by Lua: its windows are Lua globals, and its bindings
// tie those windows to Lua functions for GUI events, game events, slash
// commands and bindable actions.
//
// Ownership: the window owns every binding. clearHandlers drops them all
// (the user-interface manager calls it on every window before it deletes any,
// and before the machine goes); the destructor drops what is left too, so a
// deleted window never leaves a handler connected.
//
// Delivery: a binding removed or replaced while a GUI event is being
// delivered is switched off at once (its function is released and never
// called again) and its GUI connection is cut at the next binding operation
// or clearHandlers outside any delivery, since the GUI library must not lose
// a slot of the event it is firing. A handler deleted during its own call
// touches nothing of itself afterwards.
//
// Window lifetime: every bound window is watched; when its destruction
// starts (a script may destroy any window) all its bindings are dropped, so
// no handler keeps a pointer to a window the GUI library has freed. Its
// bindings of its own events still hear the destruction itself: those events
// die with the window.
#pragma once

#include "ui/script/GameWindow.h"
#include "ui/script/VirtualMachine.h"

#include <CEGUI/Event.h>
#include <CEGUI/String.h>
#include <CEGUI/SubscriberSlot.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace CEGUI
{
    class EventArgs;
}

class ScriptedWindow : public GameWindow
{
public:
    // The base of every binding of a Lua function to an event.
    class BaseHandler
    {
    public:
        BaseHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction)
            : mOwner(aOwner), mWindow(aWindow), mFunction(aFunction)
        {
        }
        BaseHandler(const BaseHandler&) = default;
        BaseHandler& operator=(const BaseHandler&) = delete;
        virtual ~BaseHandler() = default;

        ScriptedWindow* mOwner;
        CEGUI::Window* mWindow;
        VirtualMachine::Handle mFunction;
    };

    // A GUI-event binding: shared by the table entry and the GUI library's
    // slot, so that unbinding can switch it off while the slot still exists.
    class UIBinding : public DRX::CountedBase
    {
    public:
        UIBinding(ScriptedWindow* aOwner, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction)
            : mOwner(aOwner), mWindow(aWindow), mFunction(aFunction)
        {
        }
        bool active() const { return mFunction.get() != nullptr; }
        // Releases the function: the binding never calls again.
        void deactivate() { mFunction.reset(); }

        ScriptedWindow* mOwner;
        CEGUI::Window* mWindow;
        VirtualMachine::Handle mFunction;
    };
    template <class Args>
    class UIEventHandler;

    using UIEventCreator = CEGUI::SubscriberSlot (*)(ScriptedWindow*, CEGUI::Window*, const DRX::RefCountedObj<UIBinding>&);
    struct UIEventEntry
    {
        const CEGUI::String* mNamespace;
        bool (*mAppliesTo)(const CEGUI::Window*);
        UIEventCreator mCreate;
    };
    // Event name -> the entries of every class that has an event of that
    // name, in registration order (base classes first).
    using UIEventTable = std::map<CEGUI::String, std::vector<UIEventEntry>>;
    using GameEventCreator = BaseHandler* (*)(ScriptedWindow*, CEGUI::Window*, const VirtualMachine::Handle&);
    using GameEventTable = std::map<std::string, GameEventCreator>;
    // Slash-command and action handlers come with the command bindings.
    using CommandHandlerCreator = BaseHandler* (*)(ScriptedWindow*, CEGUI::Window*, const VirtualMachine::Handle&, const void*);
    using ActionHandlerCreator = BaseHandler* (*)(ScriptedWindow*, CEGUI::Window*, const VirtualMachine::Handle&, const std::wstring&);

    ScriptedWindow(InterfaceModule* aOwner, const CEGUI::String& aLayoutFile, const CEGUI::String& aNamePrefix,
                   VirtualMachine* aMachine);
    ~ScriptedWindow() override = 0;

    // The scripted window of aWindow or of its nearest ancestor that has one.
    static ScriptedWindow* find(CEGUI::Window* aWindow);
    void publishWindows(CEGUI::Window* aWindow);

    void subscribeEvent(CEGUI::Window* aWindow, const CEGUI::String& aEvent, const std::string& aFunctionPath);
    void subscribeGlobalEvent(CEGUI::Window* aWindow, const CEGUI::String& aNamespace, const CEGUI::String& aEvent,
                              const std::string& aFunctionPath);
    void subscribeGameEvent(CEGUI::Window* aWindow, const std::string& aGameEvent, const std::string& aFunctionPath);
    void subscribeCommand(CEGUI::Window* aWindow, const void* aCommand, const std::string& aFunctionPath);
    void subscribeAction(CEGUI::Window* aWindow, const std::wstring& aAction, const std::string& aFunctionPath);
    void unsubscribeEvent(CEGUI::Window* aWindow, const CEGUI::String& aEvent);
    void unsubscribeGlobalEvent(CEGUI::Window* aWindow, const CEGUI::String& aNamespace, const CEGUI::String& aEvent);
    void unsubscribeGameEvent(CEGUI::Window* aWindow, const std::string& aGameEvent);
    void unsubscribeCommand(CEGUI::Window* aWindow, const void* aCommand);
    void unsubscribeAction(CEGUI::Window* aWindow, const std::wstring& aAction);
    void clearHandlers() override;

    static GameEventTable& getGameEventCreators();
    static std::vector<std::string> getGameEventNames();
    static const UIEventTable& getUIEventCreators();
    static CommandHandlerCreator& commandHandlerCreator();
    static ActionHandlerCreator& actionHandlerCreator();

    // Cuts the GUI connections of bindings removed during a delivery; does
    // nothing while a delivery runs.
    static void disconnectDeferred();

    VirtualMachine* mVirtualMachine;

private:
    struct UIEntry
    {
        CEGUI::Event::Connection mConnection;
        DRX::RefCountedObj<UIBinding> mBinding;
        // Bound through the global event set, which outlives the window.
        bool mGlobal = false;
    };
    template <class Key>
    using HandlerTable = std::map<std::pair<CEGUI::Window*, Key>, BaseHandler*>;

    void bindUIEvent(CEGUI::Window* aWindow, const CEGUI::String& aKey, const CEGUI::String& aEvent,
                     const CEGUI::String& aNamespace, bool aGlobal, const std::string& aFunctionPath);
    void unbindUIEvent(CEGUI::Window* aWindow, const CEGUI::String& aKey);
    template <class Key>
    static void replaceHandler(HandlerTable<Key>& aTable, CEGUI::Window* aWindow, const Key& aKey, BaseHandler* aHandler);
    template <class Key>
    static void removeHandler(HandlerTable<Key>& aTable, CEGUI::Window* aWindow, const Key& aKey);
    static void dropConnection(UIEntry& aEntry);
    // Watches aWindow's destruction once, for its bindings' sake.
    void watchWindow(CEGUI::Window* aWindow);
    bool onWindowDestruction(const CEGUI::EventArgs& aArgs);
    void dropBindingsOf(CEGUI::Window* aWindow);

    std::map<std::pair<CEGUI::Window*, CEGUI::String>, UIEntry> mUIEvents;
    HandlerTable<std::string> mGameEvents;
    HandlerTable<const void*> mCommands;
    HandlerTable<std::wstring> mActions;
    std::map<CEGUI::Window*, CEGUI::Event::Connection> mWatches;
};
