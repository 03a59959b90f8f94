// Text commands: the slash commands a player or tester types.
//
// Commands are not compiled in: each is declared in a command list
// ("SlashCommands.xml", "InternalSlashCommands.xml", "FinalSlashCommands.xml",
// loaded in that order) or by a user-interface module, with the event type it
// raises and its typed parameters. DRX::TextCommandManager holds them and
// turns one typed line into one queued command event whose properties are
// the converted parameters; the handlers never parse text. ARVTextCommandMgr
// is the game's one manager. Everything runs on the main thread.
//
// DRX::TextCmd is one declaration. Its three parameter lists always have the
// same length: the mandatory parameters in declaration order, then the
// optional ones. Queued events point at their command bare ("TEXT_CMD_INFO"):
// commands are only registered at start-up and while modules load, and a
// command replaced by a later declaration is kept alive by the manager until
// it is destroyed, so no queued event ever points at a deleted command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DRX
{
    class TextCmd
    {
    public:
        // The conversion of one parameter; the values are the program's own
        // (the schema numbers its words in another order, toParamType maps).
        enum ParamType : std::int32_t
        {
            String = 0,       // std::wstring; the last one takes the rest of the line
            QuotedString = 1, // std::wstring between double quotes, else as String
            AString = 2,      // std::string (UTF-8), as String
            Integer = 3,      // int
            Float = 4,        // float
            Boolean = 5,      // bool: false only for "false", "off" and "0"
            Integer8 = 6,     // char: read as an int, low 8 bits kept
            UInteger8 = 7,    // unsigned char: the same
            Integer64 = 8,    // std::int64_t
            Integer16 = 9,    // short: a number outside 16 bits does not convert
        };

        TextCmd(std::wstring aName, std::wstring aEventName, std::wstring aDescription, std::wstring aUsage,
                std::uint32_t aAccess);
        virtual ~TextCmd();

        std::vector<std::string> mParamNames;
        std::uint32_t mMandatoryCount = 0;
        std::vector<ParamType> mParamTypes;
        std::vector<std::string> mParamDescriptions;
        std::wstring mName;
        std::wstring mEventName;
        std::wstring mDescription;
        std::wstring mUsage;
        std::uint32_t mAccess = 0;
    };

    // Every command the manager registers is of this class.
    class InternalTextCmd final : public TextCmd
    {
    public:
        using TextCmd::TextCmd;
        ~InternalTextCmd() override;
    };

    // The parameter type of a file's word ("String" ... "Integer16", exact,
    // case included); false for any other text, a number included.
    bool toParamType(std::wstring_view aWord, TextCmd::ParamType& aType);

    // The flag word of an "Access" value: g 0x001, c 0x002, C 0x004, q 0x008,
    // Q 0x010, a 0x020, d 0x040, D 0x080, p 0x100, m 0x200; every other
    // character is ignored. The manager never tests the flags.
    std::uint32_t parseAccessLetters(std::wstring_view aLetters);
}
