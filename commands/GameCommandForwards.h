// The forwarding table of GameCommandForwards.def as data: what the
// forwarding handler of each row reads, checks and sets.
#pragma once

#include "events/EventTypeRegistry.h"
#include "net/events/NetValueType.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace GameCommandForward
{
    enum class Source : std::uint8_t
    {
        Text,      // a wide-text parameter, sent narrowed
        Bool,      // a flag, sent as 1 or 0
        Int,       // an integer; refused when the outgoing type cannot hold it
        Float,     // a float
        Const,     // mDefault, no parameter
        ConstText, // mDefaultText, no parameter
        Tristate,  // a flag: 1 on, 0 off, 2 when not typed
        Target,    // the typed id (when mIn names one), else the player's target
    };

    struct Arg
    {
        const char* mIn; // the typed parameter; null for constants
        Source mSource;
        bool mRequired;
        double mDefault;
        const wchar_t* mDefaultText;
        NetValueType mType;
        const char* mOut;
    };

    enum class CheckKind : std::uint8_t
    {
        None,
        NotZero,
        Positive,
        NotNegative,
    };

    struct Check
    {
        CheckKind mKind;
        const char* mIn;
        const wchar_t* mMessage;
    };

    struct Row
    {
        const char* mCommand;
        const char* mOutgoing;
        EventTypeRegistry::Creator mCreate;
        Check mCheck;
        std::span<const Arg> mArgs;
    };

    // Every row, in the file's order.
    std::span<const Row> Rows();
}
