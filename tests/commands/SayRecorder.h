// Records the text of each "/say" the command manager emits.
#pragma once

#include "events/CommandEvents.h"
#include "common/DRXString.h"

#include <string>
#include <vector>

namespace CommandTest
{
    struct SayRecorder
    {
        std::vector<std::string> mTexts;
        void onSay(const Event_SlashCmd_Say* aEvent, void*)
        {
            std::wstring text;
            aEvent->getProperty("TextMessage", text);
            mTexts.push_back(DRX::narrow(text));
        }
    };
}
