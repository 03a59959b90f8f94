/*
 * Builds a command declaration's fixed texts and translates two kinds of declaration text into
 * values: a parameter's type word and the access letters. The constructor leaves the parameter
 * lists empty and the mandatory count at 0; TextCommandManager::registerCommand fills them
 * afterwards.
 */
#include "commands/TextCmd.h"

#include <array>
#include <utility>

namespace DRX
{
    TextCmd::TextCmd(std::wstring aName, std::wstring aEventName, std::wstring aDescription, std::wstring aUsage,
                     std::uint32_t aAccess)
        : mName(std::move(aName)), mEventName(std::move(aEventName)), mDescription(std::move(aDescription)),
          mUsage(std::move(aUsage)), mAccess(aAccess)
    {
    }

    TextCmd::~TextCmd() = default;
    InternalTextCmd::~InternalTextCmd() = default;

    bool toParamType(std::wstring_view aWord, TextCmd::ParamType& aType)
    {
        static constexpr std::array<std::pair<std::wstring_view, TextCmd::ParamType>, 10> Words{{
            {L"String", TextCmd::String},
            {L"QuotedString", TextCmd::QuotedString},
            {L"AString", TextCmd::AString},
            {L"Integer", TextCmd::Integer},
            {L"Float", TextCmd::Float},
            {L"Boolean", TextCmd::Boolean},
            {L"Integer64", TextCmd::Integer64},
            {L"UInteger8", TextCmd::UInteger8},
            {L"Integer8", TextCmd::Integer8},
            {L"Integer16", TextCmd::Integer16},
        }};
        // A linear, exact comparison: "integer" matches nothing. aType is written only on a match,
        // so after false it still holds the caller's value.
        for (const auto& [word, type] : Words)
        {
            if (word == aWord)
            {
                aType = type;
                return true;
            }
        }
        return false;
    }

    std::uint32_t parseAccessLetters(std::wstring_view aLetters)
    {
        std::uint32_t flags = 0;
        for (const wchar_t letter : aLetters)
        {
            // Case matters, since c and C or d and D set different bits. Flags are or-ed together,
            // so order and repeats change nothing: "gqD" and "Dqgg" both give 0x001 | 0x008 |
            // 0x080 = 0x089.
            switch (letter)
            {
            case L'g': flags |= 0x001; break;
            case L'c': flags |= 0x002; break;
            case L'C': flags |= 0x004; break;
            case L'q': flags |= 0x008; break;
            case L'Q': flags |= 0x010; break;
            case L'a': flags |= 0x020; break;
            case L'd': flags |= 0x040; break;
            case L'D': flags |= 0x080; break;
            case L'p': flags |= 0x100; break;
            case L'm': flags |= 0x200; break;
            default: break;
            }
        }
        return flags;
    }
}
