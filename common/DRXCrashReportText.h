// The text report of a crash ("report.txt" in the crash package): the
// exception and its address, the registers, the call stack and the error
// history; and the crash-site hash fed while it is written.
#pragma once

#include "common/DRXCrashConfig.h"
#include "common/DRXMD5.h"

#include <cstdint>
#include <ostream>

namespace DRX
{
    // A number as "0x" and upper-case hexadecimal digits, zero-filled to
    // twice aBytes digits.
    struct HexValue
    {
        std::uint64_t value = 0;
        unsigned bytes = 4;
    };
    std::wostream& operator<<(std::wostream& aStream, const HexValue& aHex);

    // At most this many frames are listed; the line after the last says so.
    inline constexpr std::size_t MaxReportFrames = 100;

    // Writes "No crash to report" (no line end) when the config holds no
    // crash. Otherwise writes the report, one "\n" per line, and feeds aMD5
    // the crash site: the exception code, the faulting address and, for each
    // frame, its symbol name and displacement (or its address when it has no
    // symbol). Addresses are fed relative to their module, so the hash names
    // the same crash site in every run, wherever the modules were loaded.
    void writeReportText(const CrashConfig& aConfig, std::wostream& aStream, MD5Context& aMD5);
}
