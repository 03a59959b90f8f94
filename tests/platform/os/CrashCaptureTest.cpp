#include "platform/os/OSCrashCapture.h"
#include "platform/os/OSCrashHelper.h"
#include "platform/os/OSMinidump.h"
#include "platform/os/OSStackWalk.h"
#include "tests/platform/os/DebuggerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
    // The folder the helper writes into; passed through the environment,
    // which the crash handler hands on to the helper.
    constexpr const char* OutputVariable = "ARV_TEST_CRASH_OUTPUT";

    void WriteFile(const fs::path& aPath, const std::string& aText)
    {
        std::ofstream(aPath, std::ios::binary) << aText;
    }

    std::string ReadFile(const fs::path& aPath)
    {
        std::ifstream file(aPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The helper side of this test program: the dump, the walked stack of
    // the crashing thread, and the two blobs as they arrived.
    int WriteTestReport(const OS::CrashHelperInput& aInput)
    {
        const char* folder = std::getenv(OutputVariable);
        if (folder == nullptr)
            return 10;
        const fs::path out(folder);
        if (!OS::WriteMinidump(aInput.snapshot, (out / "minidump.dmp").string(), OS::MinidumpType::Normal))
            return 11;
        std::ostringstream stack;
        for (const OS::StackFrame& frame : OS::WalkStack(aInput.snapshot, aInput.snapshot.record.tid, 100))
            stack << fs::path(frame.modulePath).filename().string() << "!" << frame.symbol << "\n";
        WriteFile(out / "stack.txt", stack.str());
        WriteFile(out / "early.txt", std::string(aInput.early.begin(), aInput.early.end()));
        WriteFile(out / "late.txt", std::string(aInput.late.begin(), aInput.late.end()));
        WriteFile(out / "record.txt", std::to_string(aInput.snapshot.record.signal) + " " +
                                          std::to_string(aInput.snapshot.threads.size()));
        return 0;
    }

    // In a helper start this never returns: it runs before the tests do.
    const bool GHelperChecked = (OS::RunCrashHelperIfRequested(&WriteTestReport), true);

    // A field of a null object: address 16, which no process maps. Built
    // from an integer so that neither the compiler nor the undefined
    // behaviour sanitizer turns the fault into something else.
    [[gnu::always_inline]] inline void writeNearNull()
    {
        volatile std::uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 42;
    }

    void EarlyHook(OS::CrashSink& aSink)
    {
        aSink.Append("early-data", 10);
    }

    void LateHook(OS::CrashSink& aSink)
    {
        aSink.Append("late-data", 9);
    }

    void CrashingLateHook(OS::CrashSink&)
    {
        writeNearNull();
    }

    void HangingLateHook(OS::CrashSink&)
    {
        for (;;)
            pause();
    }

    [[gnu::noinline]] void CrashByNullDereference()
    {
        writeNearNull();
    }

    volatile int GNeverDepth = -1;

    [[gnu::noinline]] int RecurseWithoutEnd(int aDepth)
    {
        volatile char frame[1024];
        frame[0] = static_cast<char>(aDepth);
        if (aDepth == GNeverDepth)
            return 0;
        return RecurseWithoutEnd(aDepth + 1) + frame[0];
    }

    [[gnu::noinline]] void CrashByStackOverflow()
    {
        RecurseWithoutEnd(0);
    }

    [[gnu::noinline]] void CrashByAbort()
    {
        std::abort();
    }

    [[gnu::noinline]] void CrashByIntegerDivision()
    {
        // In assembly: the sanitizer would report the division in C++ first.
        int value = 7;
        const int zero = 0;
        asm volatile("cltd\n\tidivl %[divisor]" : "+a"(value) : [divisor] "r"(zero) : "edx", "cc");
    }

    [[gnu::noinline]] void CrashByTrap()
    {
        __builtin_trap();
    }

    struct CrashRun
    {
        int exitCode = -1;
        fs::path folder;
    };

    // Forks a child that installs the capture, starts a second (waiting)
    // thread and crashes with aCrash; returns the child's exit code.
    CrashRun RunCrashingChild(void (*aCrash)(), OS::CrashHooks aHooks, const std::string& aName)
    {
        prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
        CrashRun run;
        run.folder = fs::temp_directory_path() / ("arv_os_crash_" + aName + "_" + std::to_string(getpid()));
        fs::remove_all(run.folder);
        fs::create_directories(run.folder);
        setenv(OutputVariable, run.folder.c_str(), 1);
        const pid_t child = fork();
        if (child == 0)
        {
            if (!OS::InstallCrashCapture(aHooks, 3))
                _exit(20);
            std::atomic<bool> started{false};
            std::thread waiter([&] {
                started = true;
                pause();
            });
            while (!started)
                std::this_thread::yield();
            // The threads the helper is to find: these two, and under
            // ThreadSanitizer its own background threads too.
            std::error_code error;
            const auto threads = std::distance(fs::directory_iterator("/proc/self/task", error), fs::directory_iterator());
            WriteFile(run.folder / "threads.txt", std::to_string(threads));
            aCrash();
            _exit(21);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A helper whose crashed parent died first goes on writing; as the
        // subreaper this process inherits it and waits for it too.
        while (waitpid(-1, nullptr, 0) > 0)
        {
        }
        unsetenv(OutputVariable);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        return run;
    }

}

TEST(CrashCapture, EachFatalSignalReachesTheHelperWithTheCrashSiteOnTheStack)
{
    struct Case
    {
        const char* name;
        void (*crash)();
        int signal;
        const char* function;
    };
    const Case cases[] = {
        {"segv", &CrashByNullDereference, SIGSEGV, "CrashByNullDereference"},
        {"abort", &CrashByAbort, SIGABRT, "CrashByAbort"},
        {"fpe", &CrashByIntegerDivision, SIGFPE, "CrashByIntegerDivision"},
        {"ill", &CrashByTrap, SIGILL, "CrashByTrap"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const CrashRun run = RunCrashingChild(entry.crash, {&EarlyHook, &LateHook}, entry.name);
        EXPECT_EQ(run.exitCode, 3) << "the capture ends the process with its exit code";
        EXPECT_EQ(ReadFile(run.folder / "record.txt"), std::to_string(entry.signal) + " " + ReadFile(run.folder / "threads.txt"))
            << "the signal, and every thread";
        EXPECT_EQ(ReadFile(run.folder / "early.txt"), "early-data");
        EXPECT_EQ(ReadFile(run.folder / "late.txt"), "late-data");
        const std::string stack = ReadFile(run.folder / "stack.txt");
        EXPECT_NE(stack.find(std::string("::") + entry.function + "\n"), std::string::npos) << stack;
        EXPECT_NE(stack.find("!main\n"), std::string::npos) << "unwound to main:\n" << stack;
        fs::remove_all(run.folder);
    }
}

// A late hook that crashes (a corrupt heap) must not cost the report.
TEST(CrashCapture, ACrashInTheLateHookStillLeavesTheReport)
{
    const CrashRun run = RunCrashingChild(&CrashByNullDereference, {&EarlyHook, &CrashingLateHook}, "late");
    EXPECT_EQ(run.exitCode, 100 + SIGSEGV) << "the second fault ends the process by the signal";
    EXPECT_TRUE(fs::exists(run.folder / "minidump.dmp"));
    EXPECT_EQ(ReadFile(run.folder / "early.txt"), "early-data");
    EXPECT_EQ(ReadFile(run.folder / "late.txt"), "");
    fs::remove_all(run.folder);
}

// A late hook that never returns (a lock the crash left taken) must neither
// cost the report nor leave the crashed process hanging.
TEST(CrashCapture, AHangingLateHookStillLeavesTheReportAndTheProcessEnds)
{
    const CrashRun run = RunCrashingChild(&CrashByNullDereference, {&EarlyHook, &HangingLateHook}, "hang");
    EXPECT_EQ(run.exitCode, 100 + SIGKILL) << "ended by the helper";
    EXPECT_TRUE(fs::exists(run.folder / "minidump.dmp"));
    EXPECT_EQ(ReadFile(run.folder / "early.txt"), "early-data");
    EXPECT_EQ(ReadFile(run.folder / "late.txt"), "");
    fs::remove_all(run.folder);
}

// The handler runs on the alternate stack: an exhausted stack still reports.
TEST(CrashCapture, AStackOverflowIsReportedFromTheAlternateStack)
{
    const CrashRun run = RunCrashingChild(&CrashByStackOverflow, {&EarlyHook, &LateHook}, "overflow");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(ReadFile(run.folder / "record.txt"), std::to_string(SIGSEGV) + " " + ReadFile(run.folder / "threads.txt"));
    EXPECT_EQ(ReadFile(run.folder / "late.txt"), "late-data");
    const std::string stack = ReadFile(run.folder / "stack.txt");
    EXPECT_EQ(stack.rfind("test_platform_os!(anonymous namespace)::RecurseWithoutEnd\n", 0), 0u) << stack.substr(0, 500);
    fs::remove_all(run.folder);
}

TEST(Minidump, LldbOpensTheDumpAndShowsTheCrashingThreadsStack)
{
    const CrashRun run = RunCrashingChild(&CrashByNullDereference, {}, "lldb");
    ASSERT_EQ(run.exitCode, 3);
    const fs::path dump = run.folder / "minidump.dmp";
    const std::string bytes = ReadFile(dump);
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(bytes.substr(0, 4), "MDMP");

    const std::string lldb = DebuggerTest::FindLldb();
    if (lldb.empty())
    {
        fs::remove_all(run.folder);
        GTEST_SKIP() << "lldb is not installed: the dump was written but not opened in a debugger";
    }
    const std::string output =
        DebuggerTest::RunCommand(lldb + " --batch -c " + dump.string() + " -o 'thread backtrace' 2>&1");
    EXPECT_NE(output.find("stop reason = signal SIGSEGV"), std::string::npos) << output;
    EXPECT_NE(output.find("CrashByNullDereference"), std::string::npos) << output;
    EXPECT_NE(output.find("RunCrashingChild"), std::string::npos) << "frames below the crash:\n" << output;
    fs::remove_all(run.folder);
}

TEST(StackWalk, ParameterListsAreCut)
{
    const std::pair<std::string, std::string> cases[] = {
        {"ns::Type::function(int, char const*) const", "ns::Type::function"},
        {"(anonymous namespace)::Run(void (*)())", "(anonymous namespace)::Run"},
        {"main", "main"},
        {"std::function<void ()>::operator()() const", "std::function<void ()>::operator()"},
    };
    for (const auto& [mangled, expected] : cases)
        EXPECT_EQ(OS::WithoutParameterList(mangled), expected) << mangled;
}
