#include "ui/script/ScriptTextCommandApi.h"

#include "commands/ARVTextCommandMgr.h"
#include "common/DRXString.h"

namespace ARVScript
{
    void processTextCommand(const std::string& aText)
    {
        // The manager completes the command word and writes what it refuses
        // through its feedback sink, which the program points at the chat.
        ARVTextCommandMgr::GetInstance().processTextCommand(DRX::widen(aText));
    }

    std::string processTextCompletion(const std::string& aText)
    {
        return DRX::narrow(ARVTextCommandMgr::GetInstance().processTextCompletion(DRX::widen(aText)));
    }
}
