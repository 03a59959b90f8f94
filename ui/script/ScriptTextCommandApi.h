// Script functions of the typed text commands (the chat input line), on the
// program's text-command manager. Texts are UTF-8 on the Lua side. Game
// thread only, inside a Lua call.
#pragma once

#include <string>

namespace ARVScript
{
    // Completes a partly typed command word, then processes the line. What
    // the manager does not accept ("Invalid command." for an unknown word)
    // is told as local feedback in the chat; the script sees no error.
    void processTextCommand(const std::string& aText);
    // The text with a lone command word (a trailing blank kept) completed to
    // the first declared command it begins; otherwise unchanged.
    std::string processTextCompletion(const std::string& aText);
}
