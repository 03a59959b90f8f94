// What the local player's parts ask of the chat: feedback lines told to the
// player, and the special-words list the chat filter needs once a character
// plays. The chat communicator sits above the entity model, so the start-up
// installs it here; until then (and in tests without one) a line goes to the
// log and the request is dropped. Game thread only.
#pragma once

#include <string>

namespace LocalChat
{
    struct Hooks
    {
        void (*mWriteFeedback)(const std::wstring& aText) = nullptr;
        void (*mRequestSpecialWords)() = nullptr;
    };
    // Replaces the hooks; default Hooks go back to the log.
    void install(const Hooks& aHooks);
    void writeFeedback(const std::wstring& aText);
    void requestSpecialWords();
}
