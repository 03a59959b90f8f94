/*
 * Passes feedback lines and special-words requests on through one process-wide pair of function
 * pointers. Each pointer is tested on its own at call time, so a partly filled Hooks works too.
 */
#include "entities/localplayer/LocalChat.h"

#include "common/DRXLogText.h"
#include "platform/engine/UnLog.h"

namespace
{
    LocalChat::Hooks GHooks;
}

void LocalChat::install(const Hooks& aHooks)
{
    GHooks = aHooks;
}

void LocalChat::writeFeedback(const std::wstring& aText)
{
    if (GHooks.mWriteFeedback != nullptr)
        GHooks.mWriteFeedback(aText);
    else
        debugf("Feedback", "%s", DRX::logText(aText).c_str());
}

void LocalChat::requestSpecialWords()
{
    if (GHooks.mRequestSpecialWords != nullptr)
        GHooks.mRequestSpecialWords();
    else
        debugf("Init", "Chat special words: no chat to ask for them");
}
