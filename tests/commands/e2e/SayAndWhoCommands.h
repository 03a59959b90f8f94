// The command list of the chat end-to-end tests: "/say" with its text and
// "/who" with an optional filter, on their slash-command events.
#pragma once

#include "commands/TextCommandManager.h"

#include <sstream>

namespace EndToEnd
{
    inline bool loadSayAndWho(DRX::TextCommandManager& aCommands)
    {
        std::istringstream commands(
            "<CommandList>"
            "<Command CommandName=\"/say\" EventName=\"Event_SlashCmd_Say\" Description=\"d\" Usage=\"/say text\">"
            "<MandatoryParam ParamName=\"TextMessage\" ParamDescription=\"x\"/></Command>"
            "<Command CommandName=\"/who\" EventName=\"Event_SlashCmd_Who\" Description=\"d\" Usage=\"/who\">"
            "<OptionalParam ParamName=\"FilterString\" ParamDescription=\"x\"/></Command>"
            "</CommandList>");
        return aCommands.loadCommandList(commands);
    }
}
