/*
 * Turns a crash snapshot into readable text and, in the same pass, feeds an MD5 context with the
 * values that identify the crash site. writeReportText drives the sections and writeCallStack
 * walks the crashed thread. The caller must initialise the context before and finish it
 * afterwards. Registers, source lines and error history are printed but not fed, so changing how
 * they are laid out leaves the hash alone.
 */
#include "common/DRXCrashReportText.h"

#include "common/DRXCrashExceptionCodes.h"
#include "common/DRXString.h"
#include "platform/os/OSStackWalk.h"

#include <iomanip>
#include <sstream>

namespace DRX
{
    namespace
    {
        std::wstring moduleName(const std::string& aPath)
        {
            if (aPath.empty())
                return L"<unknown>";
            // "/opt/game/libx.so" gives "libx.so"; a path without a slash is used whole.
            const std::size_t slash = aPath.rfind('/');
            return widen(slash == std::string::npos ? aPath : aPath.substr(slash + 1));
        }

        std::wstring moduleNameAt(const OS::CrashSnapshot& aCrash, std::uint64_t aAddress)
        {
            const OS::CrashModule* module = aCrash.ModuleAt(aAddress);
            return module != nullptr ? moduleName(module->path) : L"<unknown>";
        }

        // With a module based at 0x400000, address 0x401234 gives 0x1234. An address outside the
        // known modules is returned unchanged.
        std::uint64_t moduleRelative(const OS::CrashSnapshot& aCrash, std::uint64_t aAddress)
        {
            const OS::CrashModule* module = aCrash.ModuleAt(aAddress);
            return module != nullptr ? aAddress - module->base : aAddress;
        }

        template <typename T>
        void feed(MD5Context& aMD5, T aValue)
        {
            unsigned char bytes[sizeof(T)];
            // Lowest byte first, whatever the machine's own order: 0xC0000005 as a 32-bit value
            // feeds 05 00 00 C0. The width of T decides how many bytes go in, so changing the type
            // a caller passes changes the hash.
            for (std::size_t i = 0; i < sizeof(T); ++i)
                bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(aValue) >> (8 * i));
            MD5Update(aMD5, bytes, sizeof bytes);
        }

        // No leading zeros, unlike HexValue: 26 gives "1a".
        std::wstring lowerHex(std::uint64_t aValue)
        {
            std::wostringstream text;
            text << std::hex << std::nouppercase << aValue;
            return text.str();
        }

        void writeRegisters(const user_regs_struct& aRegs, std::wostream& aStream)
        {
            const auto pair = [&](const wchar_t* aLeft, std::uint64_t aLeftValue, const wchar_t* aRight,
                                  std::uint64_t aRightValue) {
                aStream << aLeft << L" = " << HexValue{aLeftValue, 8} << L"    " << aRight << L" = "
                        << HexValue{aRightValue, 8} << L"\n";
            };
            aStream << L"Registers:\n";
            pair(L"RAX", aRegs.rax, L"RBX", aRegs.rbx);
            pair(L"RCX", aRegs.rcx, L"RDX", aRegs.rdx);
            pair(L"RSI", aRegs.rsi, L"RDI", aRegs.rdi);
            pair(L"RIP", aRegs.rip, L"RSP", aRegs.rsp);
            pair(L"RBP", aRegs.rbp, L"EFL", aRegs.eflags);
        }

        void writeCallStack(const OS::CrashSnapshot& aCrash, std::wostream& aStream, MD5Context& aMD5)
        {
            aStream << L"Call Stack:\n";
            // One frame more than is listed is requested, so exactly 100 frames print without the
            // limit line and a 101st brings it up. That line has its number written out, so it
            // must be edited along with MaxReportFrames.
            const auto frames = OS::WalkStack(aCrash, aCrash.record.tid, MaxReportFrames + 1);
            for (std::size_t index = 0; index < frames.size(); ++index)
            {
                const OS::StackFrame& frame = frames[index];
                if (index >= MaxReportFrames)
                {
                    aStream << L"[Maximum of 100 frames reached]\n";
                    return;
                }
                const std::wstring module = moduleName(frame.modulePath);
                // A zero program counter ends the listing, and this frame adds nothing to the
                // hash.
                if (frame.pc == 0)
                {
                    aStream << L"Bad frame (" << HexValue{frame.pc, 8} << L")\n";
                    aStream << L"   " << module << L"!" << HexValue{frame.pc, 8} << L"\n";
                    return;
                }
                aStream << L"   " << module << L"!";
                if (frame.hasSymbol)
                {
                    aStream << widen(frame.symbol) << L"()";
                    if (frame.hasLine)
                    {
                        aStream << L"   " << widen(frame.sourceFile) << L" Line " << frame.line;
                        if (frame.lineDisplacement != 0)
                            aStream << L" + 0x" << lowerHex(frame.lineDisplacement);
                    }
                    else
                    {
                        aStream << L" +0x" << lowerHex(frame.symbolDisplacement);
                    }
                    // The symbol's bytes go in without length or terminator, followed by the low
                    // 32 bits of the displacement. Feeding anything else here would give known
                    // crash sites new hashes.
                    MD5Update(aMD5, frame.symbol.data(), frame.symbol.size());
                    feed(aMD5, static_cast<std::uint32_t>(frame.symbolDisplacement));
                    aStream << L"\n";
                }
                else
                {
                    aStream << HexValue{frame.pc, 8} << L"()\n";
                    aStream << L"[Frames below may be incorrect and/or missing, no symbols loaded for "
                            << HexValue{frame.pc, 8} << L"]\n";
                    feed(aMD5, moduleRelative(aCrash, frame.pc));
                }
            }
        }
    }

    std::wostream& operator<<(std::wostream& aStream, const HexValue& aHex)
    {
        // Base, case and fill would otherwise stay on the caller's stream and turn later decimal
        // output, such as line numbers, into hexadecimal. The width needs no restoring, as it
        // resets after one output.
        const auto flags = aStream.flags();
        const auto fill = aStream.fill();
        // The prefix goes out before setw, so the width counts digits alone: value 0x2A with 2
        // bytes prints 0x002A.
        aStream << L"0x" << std::hex << std::uppercase << std::setw(static_cast<int>(aHex.bytes * 2))
                << std::setfill(L'0') << aHex.value;
        aStream.flags(flags);
        aStream.fill(fill);
        return aStream;
    }

    void writeReportText(const CrashConfig& aConfig, std::wostream& aStream, MD5Context& aMD5)
    {
        const OS::CrashSnapshot* crash = aConfig.exceptionPointers;
        if (crash == nullptr)
        {
            // Nothing is fed on this path, so a freshly initialised context finishes as the digest
            // of empty input.
            aStream << L"No crash to report";
            return;
        }
        const OS::CrashRecord& record = crash->record;
        const std::uint32_t code = crashExceptionCode(record.signal, record.code);
        // The instruction that was executing, not the memory address it tried to reach.
        const std::uint64_t address = record.context.regs.rip;
        aStream << L"Exception: " << widen(crashExceptionName(code)) << L" (" << HexValue{code, 4} << L")\n";
        aStream << L"Address: " << moduleNameAt(*crash, address) << L"!" << HexValue{address, 8} << L"\n";
        aStream << L"\n";

        feed(aMD5, code);
        feed(aMD5, moduleRelative(*crash, address));
        writeRegisters(record.context.regs, aStream);
        aStream << L"\n";
        writeCallStack(*crash, aStream, aMD5);
        aStream << L"\n";

        aStream << L"Error history:\n";
        for (const ErrorHistoryEntry& entry : aConfig.errorHistory)
        {
            aStream << L"   " << entry.expression << L"\n";
            aStream << L"      " << entry.file << L"(" << entry.line << L")\n";
        }
        aStream << L"\n";
    }
}
