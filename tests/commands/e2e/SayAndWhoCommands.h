// The command list of the chat end-to-end tests: "/say", "/yell", "/tell",
// "/join" and "/chat" with their parameters and "/who" with an optional
// filter, on their slash-command events.
#pragma once

#include "commands/TextCommandManager.h"

#include <sstream>

namespace EndToEnd
{
    // Fills aCommands and returns whether the list was accepted; after a failure the reason is in
    // the manager's lastLoadError. It is inline because it is defined in a header that several
    // tests may include.
    inline bool loadSayAndWho(DRX::TextCommandManager& aCommands)
    {
        // Each ParamName becomes the name of a property on the raised event, so it must match what
        // the event's handler reads, down to "aChannelName" for /chat beside "ChannelName" for
        // /join. Where TextMessage comes last, it takes the rest of the line, so a message may
        // contain spaces. /who also runs without a value because its only parameter is optional.
        std::istringstream commands(
            "<CommandList>"
            "<Command CommandName=\"/say\" EventName=\"Event_SlashCmd_Say\" Description=\"d\" Usage=\"/say text\">"
            "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
            "<Command CommandName=\"/yell\" EventName=\"Event_SlashCmd_Yell\" Description=\"d\" Usage=\"/yell text\">"
            "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
            "<Command CommandName=\"/tell\" EventName=\"Event_SlashCmd_Tell\" Description=\"d\" Usage=\"/tell p t\">"
            "<MandatoryParam ParamName=\"Player\" ParamDescription=\"x\"/>"
            "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
            "<Command CommandName=\"/join\" EventName=\"Event_SlashCmd_ChatJoin\" Description=\"d\" Usage=\"/join c\">"
            "<MandatoryParam ParamName=\"ChannelName\" ParamDescription=\"x\"/></Command>"
            "<Command CommandName=\"/chat\" EventName=\"Event_SlashCmd_SayChannel\" Description=\"d\" Usage=\"/chat c t\">"
            "<MandatoryParam ParamName=\"aChannelName\" ParamDescription=\"x\"/>"
            "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
            "<Command CommandName=\"/who\" EventName=\"Event_SlashCmd_Who\" Description=\"d\" Usage=\"/who\">"
            "<OptionalParam ParamName=\"FilterString\" ParamDescription=\"x\"/></Command>"
            "</CommandList>");
        // The stream is local, so the list has to be read completely within this call.
        return aCommands.loadCommandList(commands);
    }
}
