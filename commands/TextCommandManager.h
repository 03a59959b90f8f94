// DRX::TextCommandManager: the declared slash commands and the road from a
// typed line to a queued command event (TextCmd.h has the concept).
//
// A line is taken apart token by token: a token is the text up to the next
// space (U+0020); spaces are not collapsed, so two spaces give an empty token
// and a line ending in a space ends with one. The first token, lower-cased
// (A-Z only), names the command; each following token fills the next
// parameter slot by its type (an empty token leaves its slot unset). The
// event is created by the command's event name from the event-type registry,
// gets one property per filled parameter and "TEXT_CMD_INFO", and is queued
// owned on the hub for the next broadcast.
//
// Bad input runs nothing and says why (processLine's outcome): an unknown
// command word or a command whose event type is not registered ("Invalid
// command."), a number that does not convert or is out of its type's range
// (the 8-bit types wrap, as declared), and too few parameters, for which
// DRX::TEXT_CMD_TOO_FEW_PARAMS is queued in place of the command's event so
// that its handler can show the usage.
#pragma once

#include "commands/TextCmd.h"
#include "common/DRXSharedRef.h"
#include "events/EventFamily.h"

#include <cstddef>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace DRXTextCmds
{
    class cmd__CommandType;
}

namespace DRX
{
    // Queued in place of a command's event when too few parameters were
    // typed; its one property "TEXT_CMD_INFO" is the command. Registered as
    // "TEXT_CMD_TOO_FEW_PARAMS" by the manager's constructor.
    ARV_DECLARE_EVENT(TEXT_CMD_TOO_FEW_PARAMS)

    // The property that carries a command event's declaration.
    inline constexpr const char* TextCmdInfoProperty = "TEXT_CMD_INFO";

    // The "TEXT_CMD_INFO" of aEvent; null when it has none.
    const TextCmd* getTextCmdInfo(const GenericEvent& aEvent);

    // What processing one line came to.
    struct TextCommandOutcome
    {
        enum Kind
        {
            Queued,           // the command's event is queued
            TooFewParameters, // TEXT_CMD_TOO_FEW_PARAMS is queued instead
            UnknownCommand,   // nothing queued
            BadValue,         // nothing queued
        };
        Kind mKind = UnknownCommand;
        // The command found; null for an unknown one.
        const TextCmd* mCommand = nullptr;
        // For the player: "Invalid command.", "Not enough parameters. Usage:
        // ...", or which parameter did not convert; empty when queued.
        std::wstring mMessage;
    };

    class TextCommandManager
    {
    public:
        // Registers TEXT_CMD_TOO_FEW_PARAMS in aRegistry (a name already
        // there keeps its creator). Both stay the caller's.
        TextCommandManager(EventSignal& aEventSignal, EventTypeRegistry& aEventTypeRegistry);
        virtual ~TextCommandManager();
        TextCommandManager(const TextCommandManager&) = delete;
        TextCommandManager& operator=(const TextCommandManager&) = delete;

        // Reads one command list from aInput and registers its commands in
        // document order. False, with nothing registered, when the document
        // cannot be read, is not a "CommandList", holds a parameter type that
        // is not one of the ten words, or declares a command or parameter
        // without its required texts; the reason, with aSource and the line,
        // is logged and kept (lastLoadError).
        bool loadCommandList(std::istream& aInput, const std::string& aSource = "command list");
        const std::string& lastLoadError() const { return mLastLoadError; }

        // Builds and registers one command (module commands come this way);
        // a later declaration of a name replaces the earlier one, and every
        // declaration appends its name to the completion list. An empty
        // handle, nothing registered, when a required text is missing or a
        // parameter type is not a word of the list (aProblem says which).
        SharedRef<TextCmd> registerCommand(const DRXTextCmds::cmd__CommandType& aDeclaration,
                                           std::string* aProblem = nullptr);

        // Processes one typed line (nothing is stripped: a leading "/" is
        // part of the command word). True when an event was queued (the
        // command's own or TEXT_CMD_TOO_FEW_PARAMS).
        bool processCommandLine(const std::wstring& aLine);
        TextCommandOutcome processLine(const std::wstring& aLine);

        // Completes a lone command word (a trailing space is kept) to the
        // first name of the completion list it begins, or to a later one that
        // it equals. True when the text now holds a declared name.
        bool completeCommandName(std::wstring& aText) const;

        const std::map<std::wstring, SharedRef<TextCmd>>& getCommands() const { return mCommands; }
        const std::vector<std::wstring>& getCommandNames() const { return mCommandNames; }
        const TextCmd* findCommand(const std::wstring& aName) const;

    protected:
        EventSignal* mEventSignal;
        EventTypeRegistry* mEventTypeRegistry;
        std::map<std::wstring, SharedRef<TextCmd>> mCommands;
        std::vector<std::wstring> mCommandNames;

    private:
        // Commands replaced by a later declaration: queued events may still
        // point at them, so they live as long as the manager.
        std::vector<SharedRef<TextCmd>> mReplaced;
        std::string mLastLoadError;
    };
}
