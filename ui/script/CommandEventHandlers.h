// The slash-command and bindable-action bindings of scripted windows: a Lua
// function bound to one module command or one module action for one window.
//
// Every Event_UI_SlashCommand reaches every command handler, which keeps
// only those whose "TEXT_CMD_INFO" is its own command, and calls its
// function with the window and one value per typed parameter, in the
// command's parameter order (a parameter not typed pushes nothing, so the
// later ones move forward). Every Event_UI_BindableAction reaches every
// action handler, which keeps only those whose "name" equals its action
// exactly, and calls (window, released, time). The GUI library's exceptions
// (a Lua error among them) are logged and dropped; the binding stays.
//
// The handlers are made by the scripted window's subscribeCommand and
// subscribeAction (installCommandHandlers sets the creators) and deleted by
// it; a handler is connected to the hub from construction to destruction.
// Game thread only.
#pragma once

#include "commands/TextCmd.h"
#include "common/DRXSharedRef.h"
#include "events/EventFamily.h"
#include "ui/script/ScriptedWindow.h"

#include <string>

// The property-bag events of module commands and actions, created by name by
// the text-command manager (queued) and the bindable actions (at once).
ARV_DECLARE_EVENT(Event_UI_SlashCommand)
ARV_DECLARE_EVENT(Event_UI_BindableAction)

class CommandEventHandler : public ScriptedWindow::BaseHandler
{
public:
    CommandEventHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction,
                        const DRX::TextCmd* aCommand);
    ~CommandEventHandler() override;
    CommandEventHandler(const CommandEventHandler&) = delete;

    void onSlashCommand(Event_UI_SlashCommand* aEvent, void*);

    // A count on the manager's declaration: the command stays alive while it
    // is bound, also when a later declaration replaces it.
    DRX::SharedRef<DRX::TextCmd> mCommand;
};

class ActionEventHandler : public ScriptedWindow::BaseHandler
{
public:
    ActionEventHandler(ScriptedWindow* aOwner, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction,
                       const std::wstring& aActionName);
    ~ActionEventHandler() override;
    ActionEventHandler(const ActionEventHandler&) = delete;

    void onBindableAction(Event_UI_BindableAction* aEvent, void*);

    std::wstring mActionName;
};

namespace ARVScript
{
    // Enters "Event_UI_SlashCommand" and "Event_UI_BindableAction" into
    // aRegistry (a name already there keeps its creator).
    void registerUICommandEventTypes(EventTypeRegistry& aRegistry);
    // Makes subscribeCommand and subscribeAction create the handlers above.
    void installCommandHandlers();
}
