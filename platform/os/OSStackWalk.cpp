#include "platform/os/OSStackWalk.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>
#include <elfutils/libdwfl.h>

namespace OS
{
    namespace
    {
        struct WalkState
        {
            const CrashSnapshot* mSnapshot = nullptr;
            std::size_t mNextThread = 0;
        };

        struct FrameSink
        {
            Dwfl* mDwfl = nullptr;
            std::size_t mMaxFrames = 0;
            std::vector<StackFrame>* mFrames = nullptr;
        };

        pid_t NextThread(Dwfl*, void* aState, void** aThreadArgument)
        {
            auto* state = static_cast<WalkState*>(aState);
            if (state->mNextThread >= state->mSnapshot->threads.size())
                return 0;
            const CrashThread& thread = state->mSnapshot->threads[state->mNextThread++];
            *aThreadArgument = const_cast<CrashThread*>(&thread);
            return static_cast<pid_t>(thread.tid);
        }

        bool GetThread(Dwfl*, pid_t aTid, void* aState, void** aThreadArgument)
        {
            auto* state = static_cast<WalkState*>(aState);
            for (const CrashThread& thread : state->mSnapshot->threads)
            {
                if (static_cast<pid_t>(thread.tid) == aTid)
                {
                    *aThreadArgument = const_cast<CrashThread*>(&thread);
                    return true;
                }
            }
            return false;
        }

        bool MemoryRead(Dwfl*, Dwarf_Addr aAddress, Dwarf_Word* aResult, void* aState)
        {
            return static_cast<WalkState*>(aState)->mSnapshot->ReadMemory(aAddress, aResult, sizeof *aResult);
        }

        bool SetInitialRegisters(Dwfl_Thread* aThread, void* aThreadArgument)
        {
            const user_regs_struct& r = static_cast<const CrashThread*>(aThreadArgument)->context.regs;
            // DWARF register numbers of x86-64: rax rdx rcx rbx rsi rdi rbp
            // rsp r8..r15, then the return-address column (rip).
            const Dwarf_Word registers[17] = {r.rax, r.rdx, r.rcx, r.rbx, r.rsi, r.rdi, r.rbp, r.rsp, r.r8,
                                              r.r9,  r.r10, r.r11, r.r12, r.r13, r.r14, r.r15, r.rip};
            return dwfl_thread_state_registers(aThread, 0, 17, registers);
        }

        void Detach(Dwfl*, void*) {}

        const Dwfl_Thread_Callbacks ThreadCallbacks = {
            &NextThread, &GetThread, &MemoryRead, &SetInitialRegisters, &Detach, nullptr,
        };

        std::string Demangle(const char* aName)
        {
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(aName, nullptr, nullptr, &status),
                                                                  &std::free);
            return status == 0 && demangled ? WithoutParameterList(demangled.get()) : std::string(aName);
        }

        void Describe(Dwfl* aDwfl, StackFrame& aFrame, Dwarf_Addr aLookup)
        {
            Dwfl_Module* module = dwfl_addrmodule(aDwfl, aLookup);
            if (module == nullptr)
                return;
            Dwarf_Addr start = 0;
            const char* name = dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
            aFrame.modulePath = name != nullptr ? name : "";
            aFrame.moduleBase = start;

            GElf_Off offset = 0;
            GElf_Sym symbol{};
            const char* symbolName =
                dwfl_module_addrinfo(module, aLookup, &offset, &symbol, nullptr, nullptr, nullptr);
            Dwarf_Addr functionStart = 0;
            if (symbolName != nullptr)
            {
                aFrame.hasSymbol = true;
                aFrame.symbol = Demangle(symbolName);
                aFrame.symbolDisplacement = offset + (aFrame.pc - aLookup);
                functionStart = aLookup - offset;
            }
            if (Dwfl_Line* line = dwfl_module_getsrc(module, aLookup))
            {
                Dwarf_Addr lineAddress = 0;
                int lineNumber = 0;
                const char* file = dwfl_lineinfo(line, &lineAddress, &lineNumber, nullptr, nullptr, nullptr);
                // Code without line information (a library built without
                // debug information) gets the nearest line of some other
                // function: a line before the function's start is not its own.
                if (file != nullptr && lineAddress >= functionStart)
                {
                    aFrame.hasLine = true;
                    aFrame.sourceFile = file;
                    aFrame.line = lineNumber;
                    aFrame.lineDisplacement = aFrame.pc - lineAddress;
                }
            }
        }

        int OnFrame(Dwfl_Frame* aState, void* aSink)
        {
            auto* sink = static_cast<FrameSink*>(aSink);
            Dwarf_Addr pc = 0;
            bool activation = false;
            if (!dwfl_frame_pc(aState, &pc, &activation))
                return DWARF_CB_ABORT;
            StackFrame frame;
            frame.pc = pc;
            // A return address points after the call; the call itself is
            // what belongs to the caller's function and line.
            const Dwarf_Addr lookup = activation || pc == 0 ? pc : pc - 1;
            Describe(sink->mDwfl, frame, lookup);
            sink->mFrames->push_back(std::move(frame));
            return sink->mFrames->size() >= sink->mMaxFrames || pc == 0 ? DWARF_CB_ABORT : DWARF_CB_OK;
        }
    }

    std::string WithoutParameterList(const std::string& aName)
    {
        const std::size_t close = aName.rfind(')');
        if (close == std::string::npos)
            return aName;
        int depth = 0;
        for (std::size_t i = close + 1; i-- > 0;)
        {
            if (aName[i] == ')')
                ++depth;
            else if (aName[i] == '(' && --depth == 0)
                return i == 0 ? aName : aName.substr(0, i);
        }
        return aName;
    }

    std::vector<StackFrame> WalkStack(const CrashSnapshot& aSnapshot, std::uint32_t aTid, std::size_t aMaxFrames)
    {
        std::vector<StackFrame> frames;
        char* debugInfoPath = nullptr;
        const Dwfl_Callbacks callbacks = {&dwfl_linux_proc_find_elf, &dwfl_standard_find_debuginfo, nullptr,
                                          &debugInfoPath};
        std::unique_ptr<Dwfl, decltype(&dwfl_end)> dwfl(dwfl_begin(&callbacks), &dwfl_end);
        if (!dwfl || aMaxFrames == 0)
            return frames;

        std::FILE* maps = fmemopen(const_cast<char*>(aSnapshot.maps.data()), aSnapshot.maps.size(), "r");
        if (maps == nullptr)
            return frames;
        dwfl_report_begin(dwfl.get());
        const int reported = dwfl_linux_proc_maps_report(dwfl.get(), maps);
        std::fclose(maps);
        if (reported != 0 || dwfl_report_end(dwfl.get(), nullptr, nullptr) != 0)
            return frames;

        WalkState state{&aSnapshot, 0};
        if (!dwfl_attach_state(dwfl.get(), nullptr, static_cast<pid_t>(aSnapshot.record.pid), &ThreadCallbacks, &state))
            return frames;
        FrameSink sink{dwfl.get(), aMaxFrames, &frames};
        dwfl_getthread_frames(dwfl.get(), static_cast<pid_t>(aTid), &OnFrame, &sink);
        return frames;
    }
}
