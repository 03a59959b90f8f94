/*
 * Tests the parts of crash reporting that need no real crash: validation and file naming of the
 * config, the report text without a crash, hex output, the mapping of signals to exception names,
 * and the current account and character names. The config tests start from one complete config
 * with an existing target folder and change only what a case is about, so a failure points at that
 * field. The names are shared by the whole process, so their test expects them unset at its start
 * and resets them at its end.
 */
#include "common/DRXCrashConfig.h"
#include "common/DRXCrashExceptionCodes.h"
#include "common/DRXCrashNames.h"
#include "common/DRXCrashPackage.h"
#include "common/DRXCrashReportText.h"
#include "common/DRXException.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
    // Collects what print writes, for the message that carries a path; the fixed messages are
    // compared through what() instead.
    std::string printed(const DRX::Exception& aError)
    {
        std::ostringstream text;
        aError.print(text);
        return text.str();
    }

    // 7 March 2008, 14:05:09 UTC.
    DRX::DateTime crashTime()
    {
        // The seconds count from the Unix epoch: 1204898709 is 13945 whole days plus 50709
        // seconds, and 50709 seconds are 14:05:09.
        DRX::DateTime time(DRX::DateTime::unixEpochDay, 0);
        time.addSeconds(1204898709);
        return time;
    }

    // Passes validate as long as aTarget exists. The symbol path stays unset, which validate
    // accepts. Sku, user, version and time reappear in the expected package names, so changing
    // them here breaks those cases.
    DRX::CrashConfig completeConfig(const fs::path& aTarget)
    {
        DRX::CrashConfig config;
        config.reportType = 1;
        config.targetDir = aTarget.wstring();
        config.sku = L"ARV";
        config.buildConfig = L"ship";
        config.version = L"1.2.3.4";
        config.userName = L"acct.hero";
        config.time = crashTime();
        return config;
    }

    // Creates the target folder for real, because validate rejects a folder that does not exist.
    class CrashConfigTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mTarget = fs::temp_directory_path() / ("arv_crashconfig_" + std::to_string(::getpid()));
            fs::create_directories(mTarget);
        }
        void TearDown() override { fs::remove_all(mTarget); }
        fs::path mTarget;
    };
}

TEST_F(CrashConfigTest, ValidateNamesTheFirstMissingField)
{
    struct Case
    {
        void (*change)(DRX::CrashConfig&);
        const char* message;
    };
    // The first case also clears the SKU but still expects the message about the report type:
    // validate checks in a fixed order and stops at the first problem.
    const Case cases[] = {
        {[](DRX::CrashConfig& c) { c.reportType = 0; c.sku.clear(); }, "CrashConfig: No report type specified"},
        {[](DRX::CrashConfig& c) { c.targetDir.clear(); }, "CrashConfig: No target directory specified"},
        {[](DRX::CrashConfig& c) { c.sku.clear(); }, "CrashConfig: No SKU name specified"},
        {[](DRX::CrashConfig& c) { c.version.clear(); }, "CrashConfig: No version string specified"},
        {[](DRX::CrashConfig& c) { c.userName.clear(); }, "CrashConfig: No user name specified"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.message);
        DRX::CrashConfig config = completeConfig(mTarget);
        entry.change(config);
        try
        {
            config.validate();
            ADD_FAILURE() << "no exception";
        }
        catch (const DRX::Exception& aError)
        {
            EXPECT_STREQ(aError.what(), entry.message);
        }
    }
    EXPECT_NO_THROW(completeConfig(mTarget).validate());
    // The lambda, called at once, turns several statements into the single expression checked
    // here.
    EXPECT_NO_THROW([&] {
        DRX::CrashConfig config = completeConfig(mTarget);
        config.buildConfig.clear();
        config.symbolPath.clear();
        config.validate();
    }()) << "build configuration and symbol path are not checked";
}

TEST_F(CrashConfigTest, AMissingTargetFolderIsNamedInTheMessage)
{
    DRX::CrashConfig config = completeConfig(mTarget / "gone");
    try
    {
        config.validate();
        FAIL() << "no exception";
    }
    catch (const DRX::Exception& aError)
    {
        EXPECT_EQ(printed(aError), "CrashConfig: Target directory '" + (mTarget / "gone").string() + " does not exist");
    }
}

TEST_F(CrashConfigTest, PackageNameSortsByProductAndTimeAndCarriesUserAndVersion)
{
    struct Case
    {
        const wchar_t* user;
        const wchar_t* version;
        const wchar_t* expected;
    };
    // The date is written month first, so 7 March becomes 03.07.2008. Characters such as / : < >
    // are dropped and not replaced: "ann/bob:x" becomes "annbobx" and version "1:2/3" becomes
    // "123".
    const Case cases[] = {
        {L"acct.hero", L"1.2.3.4", L"ARV_03.07.2008_14.05.09_acct.hero_1.2.3.4.crash.zip"},
        {L"ann/bob:x.hero", L"1:2/3", L"ARV_03.07.2008_14.05.09_annbobx.hero_123.crash.zip"},
        {L"<unknown>.<unknown>", L"0.0.0.0", L"ARV_03.07.2008_14.05.09_unknown.unknown_0.0.0.0.crash.zip"},
        // Names come from the server: control characters do not reach the file name.
        {L"ac\nct.he\tro", L"1.0", L"ARV_03.07.2008_14.05.09_acct.hero_1.0.crash.zip"},
    };
    for (const Case& entry : cases)
    {
        DRX::CrashConfig config = completeConfig(mTarget);
        config.userName = entry.user;
        config.version = entry.version;
        const fs::path path(config.makePackagePath(L"crash.zip"));
        EXPECT_EQ(path.filename().wstring(), entry.expected);
        // The folder part comes back absolute, whatever form the target had.
        EXPECT_EQ(path.parent_path(), fs::absolute(mTarget));
    }
}

TEST_F(CrashConfigTest, AnUnknownDumpTypeFailsAndLeavesNoPackage)
{
    DRX::CrashConfig config = completeConfig(mTarget);
    // Report type 1 selects the normal dump and 2 the full memory dump; 3 has no dump type, so
    // writePackage throws and the folder must still be empty afterwards.
    EXPECT_EQ(config.dumpType(), OS::MinidumpType::Normal);
    config.reportType = 2;
    EXPECT_EQ(config.dumpType(), OS::MinidumpType::FullMemory);
    config.reportType = 3;
    try
    {
        DRX::writePackage(config);
        FAIL() << "no exception";
    }
    catch (const DRX::Exception& aError)
    {
        EXPECT_STREQ(aError.what(), "Unknown dump type specified");
    }
    EXPECT_TRUE(fs::is_empty(mTarget)) << "no partial package";
}

TEST(CrashReportText, WithoutACrashThereIsNothingToReport)
{
    // A default config carries no crash, so the text is this one sentence with no headings or
    // stack.
    DRX::CrashConfig config;
    std::wostringstream text;
    DRX::MD5Context md5;
    DRX::MD5Init(md5);
    DRX::writeReportText(config, text, md5);
    EXPECT_EQ(text.str(), L"No crash to report");
}

TEST(CrashReportText, HexValuesAreZeroFilledUpperCase)
{
    // The second number is the width in bytes, and each byte prints as two digits: 4 gives eight
    // digits, 8 gives sixteen.
    const std::pair<DRX::HexValue, const wchar_t*> cases[] = {
        {{0xC0000005u, 4}, L"0xC0000005"},
        {{0x1Fu, 4}, L"0x0000001F"},
        {{0xABCDu, 8}, L"0x000000000000ABCD"},
        {{0, 4}, L"0x00000000"},
    };
    for (const auto& [value, expected] : cases)
    {
        std::wostringstream text;
        // The 10 shows whether the stream was left in hex mode, in which case it would print as A.
        text << value << L" " << 10;
        EXPECT_EQ(text.str(), std::wstring(expected) + L" 10") << "and the stream's own format is kept";
    }
}

TEST(CrashReportText, SignalsMapToTheExceptionTable)
{
    struct Case
    {
        int signal;
        int code;
        const char* name;
    };
    // The signal alone is not enough: SIGBUS and SIGFPE give different names depending on the
    // code. SIGABRT has no entry of its own and falls back to the unknown name.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, "ACCESS_VIOLATION"},
        {SIGBUS, BUS_ADRERR, "IN_PAGE_ERROR"},
        {SIGBUS, BUS_ADRALN, "DATATYPE_MISALIGNMENT"},
        {SIGILL, ILL_ILLOPN, "ILLEGAL_INSTRUCTION"},
        {SIGILL, ILL_PRVOPC, "PRIV_INSTRUCTION"},
        {SIGFPE, FPE_INTDIV, "INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTDIV, "FLT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTINV, "FLT_INVALID_OPERATION"},
        {SIGABRT, 0, "UNKNOWN EXCEPTION"},
    };
    for (const Case& entry : cases)
        EXPECT_STREQ(DRX::crashExceptionName(DRX::crashExceptionCode(entry.signal, entry.code)), entry.name)
            << entry.signal << "/" << entry.code;
    // Looked up by exception code directly, as none of the signal cases above leads to this entry.
    EXPECT_STREQ(DRX::crashExceptionName(0xC00000FDu), "STACK_OVERFLOW");
    EXPECT_STREQ(DRX::crashExceptionName(0x12345678u), "UNKNOWN EXCEPTION");
}

TEST(CrashNames, UnknownUntilSetAndCutToTheirBuffer)
{
    // Holds only while nothing earlier in this process has set the names.
    EXPECT_EQ(CurrentAccountName(), L"<unknown>");
    EXPECT_EQ(CurrentCharacterName(), L"<unknown>");
    SetCurrentAccountName(L"acct");
    // 300 characters go in and 255 come back: a long name is cut, not refused.
    SetCurrentCharacterName(std::wstring(300, L'h'));
    EXPECT_EQ(CurrentAccountName(), L"acct");
    EXPECT_EQ(CurrentCharacterName(), std::wstring(255, L'h'));
    // Log-off resets both with empty names: a later crash names no one.
    SetCurrentAccountName(L"");
    SetCurrentCharacterName(L"");
    EXPECT_EQ(CurrentAccountName(), L"<unknown>");
    EXPECT_EQ(CurrentCharacterName(), L"<unknown>");
}
