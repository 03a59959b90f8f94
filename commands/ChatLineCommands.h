// ChatLineCommands: sends the lines typed with "/say", "/yell" and "/emote"
// to the server as player communication (language 2, the channel of the
// command: say 0, emote 1, yell 2; no target). It stands where the chat
// communicator will, which owns every chat command: once that exists it
// takes these three over and this goes.
//
// Subscribed without a subject for the object's life. Game thread only.
#pragma once

#include "commands/events/CommandEvents.h"

class ChatLineCommands
{
public:
    explicit ChatLineCommands(DRX::EventSignal& aHub);
    ~ChatLineCommands();
    ChatLineCommands(const ChatLineCommands&) = delete;
    ChatLineCommands& operator=(const ChatLineCommands&) = delete;

    // The program's one, on the process hub; alive until exit.
    static ChatLineCommands& GetInstance();

    void onSay(const Event_SlashCmd_Say* aEvent, void* aSubject);
    void onEmote(const Event_SlashCmd_Emote* aEvent, void* aSubject);
    void onYell(const Event_SlashCmd_Yell* aEvent, void* aSubject);

private:
    void send(const DRX::GenericEvent& aCommand, unsigned char aChannel);

    DRX::EventSignal& mHub;
};
