/*
 * Forks the test program, crashes the child on purpose and checks the zip package left behind. The
 * child sets folders, version, names and an error history, installs the crash reporter and runs
 * the crash function it was given. The parent waits for the child and for any process the child
 * leaves behind, and only then opens the package with libzip and compares it with the values set
 * in the child. The helper check runs during static initialisation, so a helper start ends before
 * gtest gets control.
 */
#include "common/DRXCrashNames.h"
#include "common/DRXCrashReporter.h"
#include "common/ErrorHistory.h"
#include "platform/engine/UnOutputDeviceError.h"
#include "tests/platform/os/DebuggerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace
{
    // A crash helper start of this test program writes the package and ends
    // here, before any test runs.
    const bool GHelperChecked = (DRX::CrashReporter::RunHelperIfRequested(), true);

    // A field of a null object: address 16, which no process maps. Built
    // from an integer so that neither the compiler nor the undefined
    // behaviour sanitizer turns the fault into something else.
    [[gnu::always_inline]] inline void writeNearNull()
    {
        // Volatile forces a read at run time, so the compiler cannot treat the store as one to a
        // known constant address.
        volatile std::uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 42;
    }

    // Kept out of line because the test looks for this name in the report's stack and in the
    // debugger's backtrace. The faulting store is inlined into it, so the fault lies in this
    // frame.
    [[gnu::noinline]] void CrashByNullDereference()
    {
        writeNearNull();
    }

    // Also kept out of line: the second test searches the stack for this name and expects the
    // formatted text as the newest entry of the error history.
    [[gnu::noinline]] void StopOnCriticalError()
    {
        InstallFailAssertHandler();
        appErrorf("Object %s is broken", "Package.Object");
    }

    // A folder that cannot be opened sets the error code and gives an empty list instead of an
    // exception, so the caller's size check reports the failure.
    std::vector<fs::path> packagesIn(const fs::path& aFolder)
    {
        std::vector<fs::path> packages;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(aFolder, error))
            packages.push_back(entry.path());
        return packages;
    }

    struct ZipEntry
    {
        std::string name;
        std::string contents;
    };

    // Returns the members in archive order, which the tests rely on when they pick entries by
    // index. An archive that cannot be opened gives an empty list.
    std::vector<ZipEntry> readZip(const fs::path& aPath)
    {
        std::vector<ZipEntry> entries;
        int error = 0;
        zip_t* archive = zip_open(aPath.c_str(), ZIP_RDONLY, &error);
        if (archive == nullptr)
            return entries;
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        {
            zip_stat_t stat;
            zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
            // The string gets its full uncompressed size first, because zip_fread writes straight
            // into its buffer.
            ZipEntry entry{stat.name, std::string(stat.size, '\0')};
            if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0))
            {
                zip_fread(file, entry.contents.data(), stat.size);
                zip_fclose(file);
            }
            entries.push_back(std::move(entry));
        }
        zip_close(archive);
        return entries;
    }


    class CrashPackageTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The process id keeps test programs running side by side apart; remove_all clears
            // what an earlier process with the same id may have left. Only Logs is created here,
            // so CrashDumps has to appear during the crash run.
            mRoot = fs::temp_directory_path() / ("arv_crashpackage_" + std::to_string(::getpid()));
            fs::remove_all(mRoot);
            fs::create_directories(mRoot / "Logs");
            std::ofstream(mRoot / "Logs" / "Launch.log") << "Init: launch log\n";
            std::ofstream(mRoot / "Logs" / "Interface.log") << "interface log\n";
        }
        void TearDown() override { fs::remove_all(mRoot); }

        // Crashes a child set up as the game sets itself up; returns its
        // exit code once the helper is done too.
        int crashChild(void (*aCrash)() = &CrashByNullDereference)
        {
            // Lets this process adopt orphaned descendants, so a helper that outlives the child
            // can still be waited for. Without it the loop below could end before the package is
            // written.
            prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
            const pid_t child = fork();
            if (child == 0)
            {
                DRX::CrashReporter::SetFolders((mRoot / "CrashDumps").wstring(), (mRoot / "Logs").wstring());
                DRX::CrashReporter::SetVersion(L"1.2.3.4");
                SetCurrentAccountName(L"acct");
                SetCurrentCharacterName(L"hero");
                ErrorHistory::GetInstance().Clear();
                // One entry more than the report is expected to show: 11 must come first, 2 last,
                // and 1 must be gone.
                for (int i = 1; i <= 11; ++i)
                    FailAssert(("check " + std::to_string(i)).c_str(), "Checks.cpp", i);
                // Codes 20 and 21 tell a failed install and a crash function that returned apart
                // from the expected 1. _exit skips the exit handlers and stream flushing inherited
                // from the parent.
                if (!DRX::CrashReporter::Install())
                    _exit(20);
                GIsGuarded = true;
                aCrash();
                _exit(21);
            }
            int status = 0;
            waitpid(child, &status, 0);
            // Runs until waitpid fails because no child is left, adopted ones included; from then
            // on the package can be read.
            while (waitpid(-1, nullptr, 0) > 0)
            {
            }
            // Death by a signal is moved above 100, so SIGSEGV gives 111 and cannot pass for exit
            // code 1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        }

        // The child inherits this path through fork, so both processes mean the same folders.
        fs::path mRoot;
    };
}

TEST_F(CrashPackageTest, ANullDereferenceLeavesACompletePackage)
{
    ASSERT_EQ(crashChild(), 1) << "the crashed game ends with error level 1";

    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(mRoot / "CrashDumps"))
        packages.push_back(entry.path());
    ASSERT_EQ(packages.size(), 1u);
    const std::string name = packages[0].filename().string();
    // Date and time are matched by shape only; account, character and version must be those set in
    // crashChild.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(ARV_\d\d\.\d\d\.\d{4}_\d\d\.\d\d\.\d\d_acct\.hero_1\.2\.3\.4\.crash\.zip)")))
        << name;

    EXPECT_EQ(fs::status(packages[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "the dump holds the game's memory: for its owner only";

    const std::vector<ZipEntry> entries = readZip(packages[0]);
    std::vector<std::string> names;
    for (const ZipEntry& entry : entries)
        names.push_back(entry.name);
    // Appearance.log and Network.log do not exist and are left out.
    ASSERT_EQ(names, (std::vector<std::string>{"minidump.dmp", "report.txt", ".manifest.xml", ".upload.sentinel",
                                               "Interface.log", "Launch.log"}));
    EXPECT_EQ(entries[0].contents.substr(0, 4), "MDMP");
    EXPECT_TRUE(entries[3].contents.empty());
    EXPECT_EQ(entries[5].contents, "Init: launch log\n");

    const std::string& report = entries[1].contents;
    // rfind with position 0 only matches at the very start, which makes this a prefix test.
    EXPECT_EQ(report.rfind("Exception: ACCESS_VIOLATION (0xC0000005)\nAddress: test_common!0x", 0), 0u) << report;
    EXPECT_NE(report.find("\nRegisters:\nRAX = 0x"), std::string::npos) << report;
    EXPECT_TRUE(std::regex_search(report, std::regex(R"(\n   test_common!\(anonymous namespace\)::CrashByNullDereference\(\)   \S*CrashPackageTest\.cpp Line \d+)")))
        << report;
    const std::size_t history = report.find("\nError history:\n   check 11\n      Checks.cpp(11)\n");
    ASSERT_NE(history, std::string::npos) << report;
    EXPECT_NE(report.find("   check 2\n      Checks.cpp(2)\n\n", history), std::string::npos) << "the ten newest";
    // The line break matters: "check 1" alone would also be found in "check 10" and "check 11".
    EXPECT_EQ(report.find("check 1\n"), std::string::npos) << "the oldest was dropped";

    const std::string& manifest = entries[2].contents;
    for (const char* element : {"<userName>acct.hero</userName>", "<sku>ARV</sku>", "<buildConfig>ship</buildConfig>",
                                "<version>1.2.3.4</version>", "<timeStamp>", "<hash>"})
        EXPECT_NE(manifest.find(element), std::string::npos) << element << "\n" << manifest;
    EXPECT_TRUE(std::regex_search(manifest, std::regex("<hash>[0-9a-f]{32}</hash></CrashReport>"))) << manifest;
    EXPECT_LT(manifest.find("<userName>"), manifest.find("<timeStamp>")) << "elements in order";

    // Everything above has been checked by now, so a missing debugger skips only the backtrace
    // part.
    const std::string lldb = DebuggerTest::FindLldb();
    if (lldb.empty())
        GTEST_SKIP() << "lldb is not installed: the minidump was written but not opened in a debugger";
    const fs::path dump = mRoot / "minidump.dmp";
    // The temporary stream closes at the end of this statement, so the dump is complete on disk
    // before lldb opens it.
    std::ofstream(dump, std::ios::binary) << entries[0].contents;
    const std::string output =
        DebuggerTest::RunCommand(lldb + " --batch -c " + dump.string() + " -o 'thread backtrace' 2>&1");
    EXPECT_NE(output.find("stop reason = signal SIGSEGV"), std::string::npos) << output;
    EXPECT_NE(output.find("CrashByNullDereference"), std::string::npos) << output;
}

TEST_F(CrashPackageTest, ACriticalErrorInsideTheCrashFrameLeavesAPackageAndErrorLevelOne)
{
    ASSERT_EQ(crashChild(&StopOnCriticalError), 1);

    const std::vector<fs::path> packages = packagesIn(mRoot / "CrashDumps");
    ASSERT_EQ(packages.size(), 1u) << "a crash package is written before the program ends";
    const std::vector<ZipEntry> entries = readZip(packages[0]);
    ASSERT_GE(entries.size(), 2u);
    ASSERT_EQ(entries[1].name, "report.txt");
    const std::string& report = entries[1].contents;
    // The error stands before check 11 because the history lists the newest entry first. The line
    // breaks after "broken" are part of the recorded message.
    EXPECT_NE(report.find("\nError history:\n   Object Package.Object is broken\r\n\r\n\n      .\\Src\\UnOutputDevices(638)\n"
                          "   check 11\n"),
              std::string::npos)
        << report;
    EXPECT_TRUE(std::regex_search(report, std::regex(R"(\n   test_common!\(anonymous namespace\)::StopOnCriticalError\(\))")))
        << "the stack is the one of the error\n" << report;
}
