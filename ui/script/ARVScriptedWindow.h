// The scripted window the window factory makes, and the handler that binds
// a game event of the hub to a Lua function.
#pragma once

#include "events/ARVEventManager.h"
#include "ui/script/ScriptLog.h"
#include "ui/script/ScriptedWindow.h"

#include <CEGUI/Exceptions.h>

#include <type_traits>

class ARVScriptedWindow : public ScriptedWindow
{
public:
    // Calls the window's function for one game event: FireGameEvent(machine,
    // window, function, event), found by the event type's overload. The GUI
    // library's exceptions (a Lua error among them) are logged and dropped:
    // one failing script must not end the hub's broadcast. With S =
    // InterfaceModule only the events emitted for the window's own module
    // call the function (the handler is connected without subject and
    // compares the one delivered); with S = void every emission of E.
    template <class E, class S = void>
    class GameEventHandler : public BaseHandler
    {
    public:
        GameEventHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction)
            : BaseHandler(aOwner, aWindow, aFunction), mScriptedWindow(dynamic_cast<ARVScriptedWindow*>(aOwner))
        {
            if constexpr (!std::is_void_v<S>)
                mSubject = aOwner->getOwner();
            ARVEventManager::GetInstance().Connect(this, &GameEventHandler::onEvent);
        }
        ~GameEventHandler() override { ARVEventManager::GetInstance().Disconnect(this, &GameEventHandler::onEvent); }
        GameEventHandler(const GameEventHandler&) = delete;

        void onEvent(E* aEvent, [[maybe_unused]] void* aSubject)
        {
            if constexpr (!std::is_void_v<S>)
                if (aSubject != static_cast<const void*>(mSubject))
                    return;
            // Copied first: the Lua function may unbind, and so delete, this
            // handler.
            VirtualMachine& machine = *mOwner->mVirtualMachine;
            CEGUI::Window* window = mWindow;
            const VirtualMachine::Handle function = mFunction;
            try
            {
                FireGameEvent(machine, window, function, *aEvent);
            }
            catch (const CEGUI::Exception& exception)
            {
                DRX_LOG_WARN(ARVScript::log(), "Game event handler failed: " << exception.getMessage().c_str());
            }
        }

        ARVScriptedWindow* mScriptedWindow;
        S* mSubject = nullptr;
    };

    ARVScriptedWindow(InterfaceModule* aOwner, const CEGUI::String& aLayoutFile, const CEGUI::String& aNamePrefix,
                      VirtualMachine* aMachine);
    ~ARVScriptedWindow() override;
};

// The game-event table's creator for event type E.
template <class E, class S = void>
ScriptedWindow::BaseHandler* CreateGameEventHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow,
                                                    const VirtualMachine::Handle& aFunction)
{
    return new ARVScriptedWindow::GameEventHandler<E, S>(aOwner, aWindow, aFunction);
}

// Scripts bind game events through the "Events" table, by name: this fills
// the table with every registered event that is not in it yet. The interface
// calls it when it makes a state (so a module without layouts sees the
// table whole), and the window factory again for events registered since.
void PublishGameEvents(VirtualMachine& aMachine);

// The window factory start-up installs for the user-interface manager.
GameWindow* createARVScriptedWindow(InterfaceModule* aOwner, VirtualMachine* aMachine, const CEGUI::String& aLayoutFile,
                                    const CEGUI::String& aNamePrefix);

// The replaceable window factory the user-interface manager creates the
// windows of every layout instance with; null until start-up installs one.
using GameWindowFactory = GameWindow* (*)(InterfaceModule*, VirtualMachine*, const CEGUI::String&, const CEGUI::String&);
GameWindowFactory& GameWindowFactorySlot();
