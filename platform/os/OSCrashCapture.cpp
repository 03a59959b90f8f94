#include "platform/os/OSCrashCapture.h"

#include "platform/os/OSCrashHelper.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace OS
{
    void CrashSink::Append(const void* aData, std::size_t aSize) noexcept
    {
        const std::size_t room = Capacity - mSize;
        const std::size_t taken = aSize < room ? aSize : room;
        std::memcpy(mBuffer + mSize, aData, taken);
        mSize += taken;
        mTruncated = mTruncated || taken < aSize;
    }

    namespace
    {
        constexpr int CaughtSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
        constexpr int CaughtCount = sizeof CaughtSignals / sizeof CaughtSignals[0];

        // The late hook runs on this stack too (log flushing, copying the
        // error history), so it is far larger than the handler alone needs.
        constexpr std::size_t AltStackSize = 256 * 1024;
        // How long the handler waits for the helper's snapshot, and for the
        // whole report: a hung helper must not keep a dead game alive.
        constexpr int SnapshotTimeoutMs = 30 * 1000;
        constexpr int ReportTimeoutMs = 120 * 1000;
        // Environment entries handed on to the helper (it needs TZ, HOME...).
        constexpr int MaxEnvironment = 255;

        struct sigaction GPrevious[CaughtCount];
        CrashHooks GHooks;
        int GExitCode = 1;
        std::atomic<bool> GInstalled{false};
        std::atomic<std::uint32_t> GCrashingThread{0};

        CrashRecord GRecord;
        CrashSink GEarlySink;
        CrashSink GLateSink;
        char GHelperEntry[64];
        char* GHelperEnvironment[MaxEnvironment + 2];
        char GHelperName[] = "arv-crash-helper";
        char* GHelperArguments[] = {GHelperName, nullptr};

        struct ThreadAltStack
        {
            void* mMemory = nullptr;
            ~ThreadAltStack()
            {
                if (mMemory == nullptr)
                    return;
                stack_t disable{};
                disable.ss_flags = SS_DISABLE;
                sigaltstack(&disable, nullptr);
                munmap(mMemory, AltStackSize);
            }
        };
        thread_local ThreadAltStack GThreadAltStack;

        std::uint32_t ThreadId()
        {
            return static_cast<std::uint32_t>(syscall(SYS_gettid));
        }

        bool SendAll(int aFd, const void* aData, std::size_t aSize)
        {
            const auto* bytes = static_cast<const char*>(aData);
            while (aSize > 0)
            {
                const ssize_t sent = send(aFd, bytes, aSize, MSG_NOSIGNAL);
                if (sent < 0 && errno == EINTR)
                    continue;
                if (sent <= 0)
                    return false;
                bytes += sent;
                aSize -= static_cast<std::size_t>(sent);
            }
            return true;
        }

        bool SendBlob(int aFd, const CrashSink& aSink)
        {
            const auto size = static_cast<std::uint32_t>(aSink.Size());
            return SendAll(aFd, &size, sizeof size) && SendAll(aFd, aSink.Data(), aSink.Size());
        }

        bool WaitForAck(int aFd)
        {
            pollfd entry{aFd, POLLIN, 0};
            int ready = 0;
            do
                ready = poll(&entry, 1, SnapshotTimeoutMs);
            while (ready < 0 && errno == EINTR);
            char ack = 0;
            return ready == 1 && recv(aFd, &ack, 1, 0) == 1;
        }

        // Decimal text of a non-negative number, without the C library.
        char* AppendNumber(char* aOut, unsigned aValue)
        {
            char digits[12];
            int count = 0;
            do
            {
                digits[count++] = static_cast<char>('0' + aValue % 10);
                aValue /= 10;
            } while (aValue != 0);
            while (count > 0)
                *aOut++ = digits[--count];
            *aOut = '\0';
            return aOut;
        }

        void PrepareHelperEnvironment(int aFd)
        {
            const std::size_t nameLength = std::strlen(CrashHelperVariable);
            std::memcpy(GHelperEntry, CrashHelperVariable, nameLength);
            GHelperEntry[nameLength] = '=';
            AppendNumber(GHelperEntry + nameLength + 1, static_cast<unsigned>(aFd));
            int count = 0;
            GHelperEnvironment[count++] = GHelperEntry;
            for (char** entry = environ; entry != nullptr && *entry != nullptr && count <= MaxEnvironment; ++entry)
            {
                if (std::strncmp(*entry, CrashHelperVariable, nameLength) != 0 || (*entry)[nameLength] != '=')
                    GHelperEnvironment[count++] = *entry;
            }
            GHelperEnvironment[count] = nullptr;
        }

        // The helper closes its end once the report is written.
        void WaitForHelperDone(int aFd)
        {
            pollfd entry{aFd, POLLIN, 0};
            for (int waited = 0; waited < ReportTimeoutMs; waited += 100)
            {
                const int ready = poll(&entry, 1, 100);
                char byte = 0;
                if (ready == 1 && recv(aFd, &byte, 1, 0) <= 0)
                    return;
                if (ready < 0 && errno != EINTR)
                    return;
            }
        }

        // Ends the process from the handler. _exit is declared noreturn, and
        // the address sanitizer puts a stack-unpoisoning hook before every
        // noreturn call; that hook takes the lock of the thread's attributes,
        // which the crash may have interrupted a holder of, and the process
        // would hang there. The raw system call is neither hooked nor
        // intercepted, and skips nothing _exit would run. It does not return;
        // it is not declared so, or the hook would come back with it.
        void EndProcess(int aCode)
        {
            syscall(SYS_exit_group, aCode);
        }

        void RunHelper()
        {
            int fds[2];
            if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
                return;
            PrepareHelperEnvironment(fds[1]);
            // _Fork runs no fork handlers, so a heap lock held by the crashed
            // thread cannot deadlock the child; the child only execs.
            const pid_t helper = _Fork();
            if (helper == 0)
            {
                close(fds[0]);
                fcntl(fds[1], F_SETFD, 0);
                execve("/proc/self/exe", GHelperArguments, GHelperEnvironment);
                EndProcess(127);
            }
            close(fds[1]);
            if (helper < 0)
            {
                close(fds[0]);
                return;
            }
            // Where a security module restricts tracing to ancestors, this
            // lets the helper (our child) read us; elsewhere it is a no-op.
            prctl(PR_SET_PTRACER, static_cast<unsigned long>(helper), 0, 0, 0);

            if (SendAll(fds[0], &GRecord, sizeof GRecord) && SendBlob(fds[0], GEarlySink) && WaitForAck(fds[0]))
            {
                GLateSink.Clear();
                if (GHooks.mWriteLate != nullptr)
                    GHooks.mWriteLate(GLateSink);
                SendBlob(fds[0], GLateSink);
            }
            shutdown(fds[0], SHUT_WR);
            WaitForHelperDone(fds[0]);
            close(fds[0]);
        }

        void FillRecord(int aSignal, const siginfo_t* aInfo, const ucontext_t* aContext, std::uint32_t aThread)
        {
            GRecord = CrashRecord{};
            GRecord.pid = static_cast<std::uint32_t>(getpid());
            GRecord.tid = aThread;
            GRecord.signal = aSignal;
            GRecord.code = aInfo != nullptr ? aInfo->si_code : 0;
            GRecord.faultAddress = aInfo != nullptr ? reinterpret_cast<std::uint64_t>(aInfo->si_addr) : 0;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            GRecord.timeSeconds = now.tv_sec;
            GRecord.timeMilliseconds = static_cast<std::uint32_t>(now.tv_nsec / 1000000);
            if (aContext == nullptr)
                return;

            const greg_t* g = aContext->uc_mcontext.gregs;
            user_regs_struct& r = GRecord.context.regs;
            r.r15 = static_cast<unsigned long long>(g[REG_R15]);
            r.r14 = static_cast<unsigned long long>(g[REG_R14]);
            r.r13 = static_cast<unsigned long long>(g[REG_R13]);
            r.r12 = static_cast<unsigned long long>(g[REG_R12]);
            r.rbp = static_cast<unsigned long long>(g[REG_RBP]);
            r.rbx = static_cast<unsigned long long>(g[REG_RBX]);
            r.r11 = static_cast<unsigned long long>(g[REG_R11]);
            r.r10 = static_cast<unsigned long long>(g[REG_R10]);
            r.r9 = static_cast<unsigned long long>(g[REG_R9]);
            r.r8 = static_cast<unsigned long long>(g[REG_R8]);
            r.rax = static_cast<unsigned long long>(g[REG_RAX]);
            r.rcx = static_cast<unsigned long long>(g[REG_RCX]);
            r.rdx = static_cast<unsigned long long>(g[REG_RDX]);
            r.rsi = static_cast<unsigned long long>(g[REG_RSI]);
            r.rdi = static_cast<unsigned long long>(g[REG_RDI]);
            r.rip = static_cast<unsigned long long>(g[REG_RIP]);
            r.rsp = static_cast<unsigned long long>(g[REG_RSP]);
            r.eflags = static_cast<unsigned long long>(g[REG_EFL]);
            // REG_CSGSFS packs cs, gs and fs as 16-bit fields.
            const auto segments = static_cast<unsigned long long>(g[REG_CSGSFS]);
            r.cs = segments & 0xFFFF;
            r.gs = (segments >> 16) & 0xFFFF;
            r.fs = (segments >> 32) & 0xFFFF;
            if (aContext->uc_mcontext.fpregs != nullptr)
            {
                static_assert(sizeof(*aContext->uc_mcontext.fpregs) == sizeof(user_fpregs_struct));
                std::memcpy(&GRecord.context.fpregs, aContext->uc_mcontext.fpregs, sizeof(user_fpregs_struct));
            }
        }

        void CrashSignalHandler(int aSignal, siginfo_t* aInfo, void* aContext)
        {
            const std::uint32_t self = ThreadId();
            std::uint32_t expected = 0;
            if (!GCrashingThread.compare_exchange_strong(expected, self))
            {
                // Another thread is reporting and will end the process; this
                // one must not run on with its fault.
                if (expected != self)
                    for (;;)
                        pause();
                EndProcess(GExitCode >= 0 ? GExitCode : 128 + aSignal);
            }

            FillRecord(aSignal, aInfo, static_cast<const ucontext_t*>(aContext), self);
            GEarlySink.Clear();
            if (GHooks.mWriteEarly != nullptr)
                GHooks.mWriteEarly(GEarlySink);
            RunHelper();

            if (GExitCode >= 0)
                EndProcess(GExitCode);
            // Back to the default action: returning re-runs the faulting
            // instruction (or abort's own re-raise) and the process ends with
            // the signal.
            signal(aSignal, SIG_DFL);
            raise(aSignal);
        }
    }

    bool PrepareThreadForCrashCapture()
    {
        if (GThreadAltStack.mMemory != nullptr)
            return true;
        void* memory = mmap(nullptr, AltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return false;
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = AltStackSize;
        if (sigaltstack(&stack, nullptr) != 0)
        {
            munmap(memory, AltStackSize);
            return false;
        }
        GThreadAltStack.mMemory = memory;
        return true;
    }

    bool InstallCrashCapture(const CrashHooks& aHooks, int aExitCode)
    {
        // The helper is this program run again without arguments: a program
        // whose own argument check comes before the helper's entry would
        // refuse to start as the helper, and every crash would go unreported.
        if (!CrashHelperEntryRan())
        {
            const char text[] = "crash capture: the crash helper's entry did not run first in main; not installed\n";
            [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
            return false;
        }
        if (GInstalled.load())
            UninstallCrashCapture();
        GHooks = aHooks;
        GExitCode = aExitCode;
        GCrashingThread.store(0);
        PrepareThreadForCrashCapture();

        struct sigaction action{};
        action.sa_sigaction = &CrashSignalHandler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (const int caught : CaughtSignals)
            sigaddset(&action.sa_mask, caught);
        for (int i = 0; i < CaughtCount; ++i)
        {
            if (sigaction(CaughtSignals[i], &action, &GPrevious[i]) != 0)
            {
                while (i-- > 0)
                    sigaction(CaughtSignals[i], &GPrevious[i], nullptr);
                return false;
            }
        }
        GInstalled.store(true);
        return true;
    }

    void UninstallCrashCapture()
    {
        if (!GInstalled.exchange(false))
            return;
        for (int i = 0; i < CaughtCount; ++i)
            sigaction(CaughtSignals[i], &GPrevious[i], nullptr);
    }

    bool IsCrashCaptureInstalled()
    {
        return GInstalled.load();
    }
}
