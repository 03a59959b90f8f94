/*
 * Turns the say, emote and yell command events into outgoing player communication on the hub they
 * arrived on. The constructor connects three handlers, each handler passes send its own channel
 * number, and the destructor disconnects the same three.
 */
#include "commands/ChatLineCommands.h"

#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "net/events/NetworkEvents.h"

#include <memory>
#include <string>

namespace
{
    // The language every typed line is sent in.
    constexpr unsigned char TypedLanguage = 2;
}

ChatLineCommands::ChatLineCommands(DRX::EventSignal& aHub) : mHub(aHub)
{
    mHub.Connect(this, &ChatLineCommands::onSay);
    mHub.Connect(this, &ChatLineCommands::onEmote);
    mHub.Connect(this, &ChatLineCommands::onYell);
}

ChatLineCommands::~ChatLineCommands()
{
    mHub.Disconnect(this, &ChatLineCommands::onSay);
    mHub.Disconnect(this, &ChatLineCommands::onEmote);
    mHub.Disconnect(this, &ChatLineCommands::onYell);
}

ChatLineCommands& ChatLineCommands::GetInstance()
{
    // Built on the first call, so this instance hears the three commands only from then on.
    static ChatLineCommands commands(ARVEventManager::GetInstance());
    return commands;
}

void ChatLineCommands::onSay(const Event_SlashCmd_Say* aEvent, void*) { send(*aEvent, 0); }
void ChatLineCommands::onEmote(const Event_SlashCmd_Emote* aEvent, void*) { send(*aEvent, 1); }
void ChatLineCommands::onYell(const Event_SlashCmd_Yell* aEvent, void*) { send(*aEvent, 2); }

void ChatLineCommands::send(const DRX::GenericEvent& aCommand, unsigned char aChannel)
{
    std::wstring text;
    aCommand.getProperty("TextMessage", text, text);
    auto event = std::make_unique<Event_NetOut_sendPlayerCommunication>();
    event->setProperty("Language", TypedLanguage);
    event->setProperty("Channel", aChannel);
    event->setProperty("Target", std::string());
    event->setProperty("Text", DRX::narrow(text));
    // The release below has to follow: the hub holds the queued event, and a unique_ptr that still
    // owned it would delete it when this function returns.
    event->emit(mHub, true);
    event.release(); // the hub's now
}
