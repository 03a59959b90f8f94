/*
 * Maps a POSIX signal and its signal code to a Windows-style exception code, and such a code to
 * its name. The two functions share no state; the number returned by crashExceptionCode can be
 * passed to crashExceptionName.
 */
#include "common/DRXCrashExceptionCodes.h"

#include <csignal>

namespace DRX
{
    const char* crashExceptionName(std::uint32_t aCode)
    {
        switch (aCode)
        {
#define DRX_CRASH_EXCEPTION_CASE(aValue, aName) \
    case aValue:                                \
        return aName;
            // Each list entry becomes one case, so a value listed twice does not compile.
            DRX_CRASH_EXCEPTION_CODES(DRX_CRASH_EXCEPTION_CASE)
#undef DRX_CRASH_EXCEPTION_CASE
        default:
            return "UNKNOWN EXCEPTION";
        }
    }

    std::uint32_t crashExceptionCode(int aSignal, int aSignalCode)
    {
        switch (aSignal)
        {
        case SIGSEGV:
            return 0xC0000005u;
        case SIGBUS:
            return aSignalCode == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
        case SIGILL:
            return aSignalCode == ILL_PRVOPC || aSignalCode == ILL_PRVREG ? 0xC0000096u : 0xC000001Du;
        case SIGFPE:
            switch (aSignalCode)
            {
            case FPE_INTDIV:
                return 0xC0000094u;
            case FPE_INTOVF:
                return 0xC0000095u;
            case FPE_FLTDIV:
                return 0xC000008Eu;
            case FPE_FLTOVF:
                return 0xC0000091u;
            case FPE_FLTUND:
                return 0xC0000093u;
            case FPE_FLTRES:
                return 0xC000008Fu;
            case FPE_FLTSUB:
                return 0xC000008Cu;
            // Takes FPE_FLTINV and any code not listed above.
            default:
                return 0xC0000090u;
            }
        default:
            // A signal without a mapping keeps its own number: SIGABRT gives 6 on Linux.
            return static_cast<std::uint32_t>(aSignal);
        }
    }
}
