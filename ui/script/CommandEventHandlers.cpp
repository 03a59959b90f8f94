/*
 * Turns slash-command and bindable-action events into calls of the Lua functions bound to them. A
 * handler hears every event of its type and drops those meant for another command or action. The
 * command path builds its call on the Lua stack by hand, because the number and types of its
 * arguments are known only from the command's declaration; the action path has three fixed
 * arguments and uses the machine's call. The window code makes both kinds through the creator
 * pointers set at the end.
 */
#include "ui/script/CommandEventHandlers.h"

#include "commands/TextCommandManager.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "ui/script/ScriptLog.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/Window.h>

#include <cstdint>

ARV_DEFINE_EVENT(Event_UI_SlashCommand)
ARV_DEFINE_EVENT(Event_UI_BindableAction)

namespace
{
    // Pushes the typed parameter aName of aEvent; false when it is not there
    // (or is of a kind scripts do not get: QuotedString, AString, Integer64).
    bool PushParameter(VirtualMachine& aMachine, const Event_UI_SlashCommand& aEvent, const std::string& aName,
                       DRX::TextCmd::ParamType aType)
    {
        // Each case reads into a local of the parameter's own type and returns before pushing when
        // the read fails, so false means the Lua stack is as it was.
        switch (aType)
        {
        case DRX::TextCmd::String:
        {
            std::wstring value;
            if (!aEvent.getProperty(aName, value))
                return false;
            aMachine.pushString(DRX::narrow(value));
            return true;
        }
        case DRX::TextCmd::Integer:
        {
            int value = 0;
            if (!aEvent.getProperty(aName, value))
                return false;
            aMachine.pushInteger(value);
            return true;
        }
        case DRX::TextCmd::Float:
        {
            float value = 0.0f;
            if (!aEvent.getProperty(aName, value))
                return false;
            aMachine.pushNumber(value);
            return true;
        }
        case DRX::TextCmd::Boolean:
        {
            bool value = false;
            if (!aEvent.getProperty(aName, value))
                return false;
            aMachine.pushBoolean(value);
            return true;
        }
        case DRX::TextCmd::Integer8:
        {
            char value = 0;
            if (!aEvent.getProperty(aName, value))
                return false;
            // Whether plain char is signed depends on the platform; through the cast the byte 0xFF
            // reaches Lua as -1 everywhere, never as 255.
            aMachine.pushInteger(static_cast<signed char>(value));
            return true;
        }
        case DRX::TextCmd::UInteger8:
        {
            unsigned char value = 0;
            if (!aEvent.getProperty(aName, value))
                return false;
            aMachine.pushInteger(value);
            return true;
        }
        case DRX::TextCmd::Integer16:
        {
            std::int16_t value = 0;
            if (!aEvent.getProperty(aName, value))
                return false;
            aMachine.pushInteger(value);
            return true;
        }
        case DRX::TextCmd::QuotedString:
        case DRX::TextCmd::AString:
        case DRX::TextCmd::Integer64:
            return false;
        }
        return false;
    }

    ScriptedWindow::BaseHandler* CreateCommandHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow,
                                                      const VirtualMachine::Handle& aFunction, const void* aCommand)
    {
        // The window code hands the command over as an untyped pointer, so it must really point to
        // a TextCmd: the cast checks nothing.
        return new CommandEventHandler(aOwner, aWindow, aFunction, static_cast<const DRX::TextCmd*>(aCommand));
    }

    ScriptedWindow::BaseHandler* CreateActionHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow,
                                                     const VirtualMachine::Handle& aFunction, const std::wstring& aAction)
    {
        return new ActionEventHandler(aOwner, aWindow, aFunction, aAction);
    }
}

CommandEventHandler::CommandEventHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow,
                                         const VirtualMachine::Handle& aFunction, const DRX::TextCmd* aCommand)
    : BaseHandler(aOwner, aWindow, aFunction), mCommand(const_cast<DRX::TextCmd*>(aCommand))
{
    // Connected last, when the command to compare with is already set, since events can arrive
    // from here on.
    ARVEventManager::GetInstance().Connect(this, &CommandEventHandler::onSlashCommand);
}

CommandEventHandler::~CommandEventHandler()
{
    ARVEventManager::GetInstance().Disconnect(this, &CommandEventHandler::onSlashCommand);
}

void CommandEventHandler::onSlashCommand(Event_UI_SlashCommand* aEvent, void*)
{
    const DRX::TextCmd* command = DRX::getTextCmdInfo(*aEvent);
    // Commands are compared by address, not by name, so a new declaration under the same name does
    // not match a handler bound to the old one.
    if (command == nullptr || command != mCommand.get())
        return;
    // Copied first: the Lua function may unbind, and so delete, this handler.
    VirtualMachine& machine = *mOwner->mVirtualMachine;
    const VirtualMachine::Handle function = mFunction;
    try
    {
        // Taken before the function is pushed and handed to protectedCall below, so no argument
        // count has to be kept here although parameters may be left out.
        const VirtualMachine::StackGuard guard(machine.mState);
        function->push();
        machine.pushObject(mWindow);
        // Stops at the shorter of the two lists. The result is ignored on purpose of the calling
        // rule: with String, Integer64 and Integer parameters, the function gets the window, the
        // string and the integer.
        for (std::size_t i = 0; i < command->mParamNames.size() && i < command->mParamTypes.size(); ++i)
            PushParameter(machine, *aEvent, command->mParamNames[i], command->mParamTypes[i]);
        machine.protectedCall(guard);
    }
    catch (const CEGUI::Exception& exception)
    {
        DRX_LOG_WARN(ARVScript::log(), "Slash-command handler failed: " << exception.getMessage().c_str());
    }
}

ActionEventHandler::ActionEventHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow,
                                       const VirtualMachine::Handle& aFunction, const std::wstring& aActionName)
    : BaseHandler(aOwner, aWindow, aFunction), mActionName(aActionName)
{
    ARVEventManager::GetInstance().Connect(this, &ActionEventHandler::onBindableAction);
}

ActionEventHandler::~ActionEventHandler()
{
    ARVEventManager::GetInstance().Disconnect(this, &ActionEventHandler::onBindableAction);
}

void ActionEventHandler::onBindableAction(Event_UI_BindableAction* aEvent, void*)
{
    std::wstring name;
    aEvent->getProperty("name", name);
    if (name != mActionName)
        return;
    bool released = false;
    // An event without these two properties counts as a press at time 0, because false and 0 are
    // the defaults.
    aEvent->getProperty("released", released, false);
    float time = 0.0f;
    aEvent->getProperty("time", time, 0.0f);
    VirtualMachine& machine = *mOwner->mVirtualMachine;
    // The handle is copied because the function may unbind this handler and so delete it; after
    // the call no member is touched, not even in the catch.
    const VirtualMachine::Handle function = mFunction;
    try
    {
        machine.call(function, mWindow, released, time);
    }
    catch (const CEGUI::Exception& exception)
    {
        DRX_LOG_WARN(ARVScript::log(), "Action handler failed: " << exception.getMessage().c_str());
    }
}

void ARVScript::registerUICommandEventTypes(EventTypeRegistry& aRegistry)
{
    ARV_REGISTER_EVENT(Event_UI_SlashCommand, aRegistry);
    ARV_REGISTER_EVENT(Event_UI_BindableAction, aRegistry);
}

void ARVScript::installCommandHandlers()
{
    // Both accessors return references, so these assignments replace the creators in place, and
    // calling this again changes nothing.
    ScriptedWindow::commandHandlerCreator() = &CreateCommandHandler;
    ScriptedWindow::actionHandlerCreator() = &CreateActionHandler;
}
