// The line grammar of text commands (TextCommandManager.h describes it):
// tokens, and the parameter conversions into an event's properties. Kept
// apart from the manager so that it can be tested and fuzzed on its own.
#pragma once

#include "commands/TextCmd.h"
#include "events/GenericEvent.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace DRX
{
    // Walks a line token by token; the position becomes "end" (npos) after
    // the token that no space follows.
    class TextCommandTokens
    {
    public:
        explicit TextCommandTokens(std::wstring_view aLine, std::size_t aPosition = 0)
            : mLine(aLine), mPosition(aPosition)
        {
        }

        bool atEnd() const { return mPosition == std::wstring_view::npos; }
        std::size_t position() const { return mPosition; }
        // The text from the position to the end of the line.
        std::wstring_view rest() const { return atEnd() ? std::wstring_view() : mLine.substr(mPosition); }
        // The next token; an empty view once at the end.
        std::wstring_view next();

    private:
        std::wstring_view mLine;
        std::size_t mPosition;
    };

    // The result of filling a command event from the rest of a line.
    struct TextCommandFill
    {
        // Parameters that received a value.
        std::size_t mFilled = 0;
        // Set when a token did not convert: the parameter's index and token.
        bool mBadValue = false;
        std::size_t mBadIndex = 0;
        std::wstring mBadToken;
    };

    // Fills aEvent's parameters of aCommand from aTokens (positioned behind
    // the command word), stopping at the first value that does not convert.
    TextCommandFill fillTextCommandParameters(const TextCmd& aCommand, TextCommandTokens& aTokens,
                                              GenericEvent& aEvent);

    // The command word as looked up: A-Z lower-cased, everything else kept.
    std::wstring lowerCommandWord(std::wstring_view aWord);
}
