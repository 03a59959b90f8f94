// The stack walker and symbol lookup of the crash helper: unwinds one thread
// of a crash snapshot with the modules' call-frame information (elfutils
// libdwfl; frame pointers are not needed) and names each frame's function
// and source line from the modules' symbols and debug information.
//
// Works offline on the snapshot's registers and stack copies; the module
// files are read from disk. Helper process only: allocates freely.
#pragma once

#include "platform/os/OSCrashSnapshot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OS
{
    struct StackFrame
    {
        std::uint64_t pc = 0;         // the instruction (first frame) or return address
        std::string modulePath;       // empty: in no module
        std::uint64_t moduleBase = 0;
        bool hasSymbol = false;
        std::string symbol;           // demangled, without its parameter list
        std::uint64_t symbolDisplacement = 0; // pc - the function's start
        bool hasLine = false;
        std::string sourceFile;
        std::int32_t line = 0;
        std::uint64_t lineDisplacement = 0;   // pc - the first address of the line
    };

    // At most aMaxFrames frames of thread aTid, innermost first; empty when
    // the thread is not in the snapshot.
    std::vector<StackFrame> WalkStack(const CrashSnapshot& aSnapshot, std::uint32_t aTid, std::size_t aMaxFrames);

    // "ns::Type::function" for "ns::Type::function(int) const"; other text
    // unchanged.
    std::string WithoutParameterList(const std::string& aName);
}
