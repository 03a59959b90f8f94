/*
 * Checks what the engine does around start-up and exit: reading the command line, converting
 * UTF-8, layering configuration files, pumping messages and forgetting the loading screen. The
 * configuration tests write ini files into a temporary base and user folder, call appInitPaths and
 * then appInitConfig, and read the merged values from GConfig. Where warnings matter, the log is
 * opened before the configuration is read and closed before its text is searched. GConfig, the
 * exit flag and the message handler are global, and tests that change the latter two put them
 * back.
 */
#include "platform/engine/Core.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLoadingScreen.h"
#include "platform/engine/UnMessages.h"

#include <gtest/gtest.h>

#include "platform/engine/UnLog.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(CommandLine, SwitchesAndValues)
{
    // Mixes the accepted forms: a switch with a dash, with a slash or bare, and values with and
    // without quotes.
    const FString line = L"ARVGame -nosound DRXPROFILE SECONDS=2.5 BASEDIR=\"/tmp/a b\" /WXWINDOWS ABSLOG=x.log";
    // The refused names show that a switch must match a whole word: DRXPROF is merely a beginning,
    // sound merely an end, and SECONDS is a key with a value, not a switch.
    struct Case
    {
        const wchar_t* param;
        bool expected;
    } cases[] = {
        {L"nosound", true}, {L"NOSOUND", true}, {L"DRXPROFILE", true}, {L"WXWINDOWS", true},
        {L"DRXPROF", false}, {L"SECONDS", false}, {L"REMOTECONTROL", false}, {L"sound", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.param));
        EXPECT_EQ(ParseParam(line, c.param), c.expected);
    }

    double seconds = 0;
    // The key is asked for in lower case although the line has it in capitals, so keys match
    // without regard to case.
    ASSERT_TRUE(Parse(line, L"seconds=", seconds));
    EXPECT_DOUBLE_EQ(seconds, 2.5);
    FString value;
    ASSERT_TRUE(Parse(line, L"BASEDIR=", value));
    // The quotes are taken off and the space between them stays part of the value.
    EXPECT_EQ(value, L"/tmp/a b");
    ASSERT_TRUE(Parse(line, L"ABSLOG=", value));
    EXPECT_EQ(value, L"x.log");
    EXPECT_FALSE(Parse(line, L"USERDIR=", value));
    EXPECT_FALSE(Parse(line, L"LOG=", value)) << "LOG= must not match inside ABSLOG=";
}

TEST(CommandLine, BuildFromArgumentsKeepsUtf8AndQuotesSpaces)
{
    const char* argv[] = {"ARVGame", "SECONDS=1", "USERDIR=/tmp/with space", "caf\xC3\xA9"};
    const FString line = appBuildCmdLine(4, argv);
    // The program's name is dropped. Quotes go around the value alone, not around the whole
    // argument, so that Parse can still find the key directly before them.
    EXPECT_EQ(line, L"SECONDS=1 USERDIR=\"/tmp/with space\" caf\u00E9");
    FString value;
    ASSERT_TRUE(Parse(line, L"USERDIR=", value));
    EXPECT_EQ(value, L"/tmp/with space");
}

TEST(Utf8, RoundTripsAndReplacesMalformedBytes)
{
    // Characters of one, two, three and four bytes, one after another.
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const FString wide = appFromUTF8(text);
    // The last character is a single wchar_t here, which needs a wchar_t wider than 16 bits, since
    // 0x1F600 does not fit in 16.
    EXPECT_EQ(wide, FString(L"A\u00E9\u20AC") + static_cast<wchar_t>(0x1F600));
    EXPECT_EQ(appToUTF8(wide), text);

    // A malformed sequence becomes a single replacement character, however many of its bytes were
    // read, and decoding goes on with the next good byte: the z after the cut-off sequence
    // survives.
    struct Case
    {
        std::string input;
        FString expected;
    } cases[] = {
        {"\xC3", L"\uFFFD"},           // truncated sequence
        {"\xC0\xAF", L"\uFFFD"},       // overlong
        {"\xED\xA0\x80", L"\uFFFD"},   // surrogate
        {"a\x80z", L"a\uFFFDz"},       // stray continuation
        {"\xE2\x82z", L"\uFFFDz"},     // cut short before an ASCII byte
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(appFromUTF8(c.input), c.expected);
    }
}

TEST(Config, UserFileLaysOverDefaultFile)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    const fs::path root = fs::temp_directory_path() / ("arv_config_" + std::to_string(::getpid()));
    fs::create_directories(root / "base" / "Config");
    fs::create_directories(root / "user" / "Config");
    // Besides plain keys this holds spaces around the equals sign, a quoted value, two + lines
    // that build an array, a comment and a line without an equals sign, which must not stop the
    // rest from loading.
    std::ofstream(root / "base" / "Config" / "DefaultEngine.ini")
        << "[Engine.Engine]\nMaxTickRate=30\nName = \"quoted\"\n+Paths=a\n+Paths=b\n; comment\nbroken line\n";
    // Section and key are written in lower case, so the override works only if names are matched
    // without regard to case.
    std::ofstream(root / "user" / "Config" / "ARVEngine.ini") << "[engine.engine]\nmaxtickrate=90\n";
    std::ofstream(root / "base" / "Config" / "Other.ini") << "[Server]\nMinSendInterval=0.2\n";

    appInitPaths((root / "base").string(), (root / "user").string());
    // The switch replaces the name of the local configuration's default file, so Other.ini is what
    // GARVLocalIni answers from below.
    appInitConfig(L"DEFARVLOCALINI=Other.ini");

    int rate = 0;
    ASSERT_TRUE(GConfig->GetInt(L"Engine.Engine", L"MaxTickRate", rate, GEngineIni));
    // The user's 90 replaces the default 30, while keys the user file does not mention keep their
    // default values.
    EXPECT_EQ(rate, 90);
    FString name;
    ASSERT_TRUE(GConfig->GetString(L"Engine.Engine", L"Name", name, GEngineIni));
    EXPECT_EQ(name, L"quoted");
    EXPECT_EQ(GConfig->GetArray(L"Engine.Engine", L"Paths", GEngineIni), (std::vector<FString>{L"a", L"b"}));
    double interval = 0;
    ASSERT_TRUE(GConfig->GetDouble(L"Server", L"MinSendInterval", interval, GARVLocalIni));
    EXPECT_DOUBLE_EQ(interval, 0.2);
    // A missing key is reported by the return value, not by a made-up number.
    EXPECT_FALSE(GConfig->GetDouble(L"Server", L"Missing", interval, GARVLocalIni));
    fs::remove_all(root);
}

// Regression: a user ini that was a FIFO blocked start-up for ever, and one
// that was endless was read until memory ran out, with no line naming it.
TEST(Config, RefusesWhatIsNotABoundedRegularFileNamesItAndKeepsTheDefaults)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("arv_config_bounds_" + std::to_string(::getpid()));
    fs::create_directories(root / "base" / "Config");
    fs::create_directories(root / "user" / "Config");
    std::ofstream(root / "base" / "Config" / "DefaultEngine.ini") << "[Engine.Engine]\nMaxTickRate=30\n";
    const fs::path user = root / "user" / "Config" / "ARVEngine.ini";
    const fs::path log = root / "Launch.log";

    // Each entry puts something unsuitable where the user's ini belongs and gives the reason the
    // log should state.
    struct Case
    {
        const char* what;
        void (*make)(const fs::path& aPath);
        const char* reason;
    } cases[] = {
        {"a FIFO", [](const fs::path& aPath) { ASSERT_EQ(mkfifo(aPath.c_str(), 0600), 0); }, "not a regular file"},
        {"an endless device", [](const fs::path& aPath) { fs::create_symlink("/dev/zero", aPath); }, "not a regular file"},
        {"a folder", [](const fs::path& aPath) { fs::create_directory(aPath); }, "not a regular file"},
        {"a file past the cap",
         [](const fs::path& aPath) {
             std::ofstream file(aPath);
             // The filler alone is as long as the cap, so the lines before it push the file over.
             // The rate of 90 comes first, so a reader that took just the beginning of the file
             // would be caught by the check for 30.
             file << "[Engine.Engine]\nMaxTickRate=90\n;" << std::string(MaxConfigFileBytes, 'x') << "\n";
         },
         "larger than 4194304 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears what the previous case made; for the symbolic link this removes the link and not
        // the device behind it.
        fs::remove_all(user);
        c.make(user);
        appOpenLog(log.string());
        appInitPaths((root / "base").string(), (root / "user").string());
        // Runs on another thread because opening a FIFO without a writer can block for good; the
        // wait of ten seconds turns that into a failure instead of a hanging test.
        auto loading = std::async(std::launch::async, [] { appInitConfig(L""); });
        if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        {
            // Let the blocked reader go before failing.
            const int writer = ::open(user.c_str(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            // Opening the FIFO for writing lets the blocked open return, and closing it gives the
            // reader its end of file, so this wait can finish.
            loading.wait();
            ADD_FAILURE() << "start-up blocked on the file";
            continue;
        }
        // Closed before the file is read below, so that the log's text is complete on disk.
        appCloseLog();
        int rate = 0;
        EXPECT_TRUE(GConfig->GetInt(L"Engine.Engine", L"MaxTickRate", rate, GEngineIni));
        EXPECT_EQ(rate, 30) << "the defaults stay";
        std::ifstream written(log);
        std::stringstream text;
        text << written.rdbuf();
        // The warning must hold the full path and the reason, so that a user can tell which file
        // was ignored.
        EXPECT_NE(text.str().find("Warning: Configuration file " + user.string() + " ignored (" + c.reason + ")"),
                  std::string::npos)
            << text.str();
    }
    fs::remove_all(root);
}

TEST(MessagePump, QuitRequestsExitAndHandlerSeesEveryMessage)
{
    // The flag is global and is cleared first, so that finding it set later proves the quit
    // message did it.
    GIsRequestingExit = false;
    int seen = 0;
    appSetMessageHandler([&](const FWindowMessage&) { ++seen; });
    appPostMessage({0x100, 65, 0});
    appPostQuitMessage();
    // The quit request travels as a message too, so the pump handles two and the handler sees
    // both.
    EXPECT_EQ(appPumpMessages(), 2);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(GIsRequestingExit);
    EXPECT_EQ(appPumpMessages(), 0);
    // The handler refers to a local variable, so it must be removed before the test returns.
    appSetMessageHandler(nullptr);
    GIsRequestingExit = false;
}

// Fault pinned down: hostile settings were taken silently: a frame rate of 0
// or "1e9" ran the frame loop free at full CPU, "6<NUL>0" ran it at 6, a
// byte-order mark lost the first section and a UTF-16 file read as nothing.
TEST(Config, HostileSettingsAreClampedRefusedOrSkippedWithAWarningNamingThem)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("arv_config_hostile_" + std::to_string(::getpid()));
    fs::create_directories(root / "base" / "Config");
    fs::create_directories(root / "user");
    const fs::path ini = root / "base" / "Config" / "DefaultEngine.ini";
    const fs::path log = root / "Launch.log";
    std::ofstream(root / "base" / "Config" / "DefaultARVLocal.ini") << "[Server]\n";
    // Writes the byte-order mark FF FE and then a zero byte after each character, which is UTF-16,
    // low byte first, for plain ASCII text.
    const auto utf16 = [](const std::string& aText) {
        std::string wide = "\xFF\xFE";
        for (const char c : aText)
            wide += std::string{c, '\0'};
        return wide;
    };
    const std::string section = "[Engine.Engine]\nMaxTickRate=";
    // Numbers out of range are moved to the nearer bound, even 1e400, which no double can hold.
    // Text that is not wholly a number is ignored and the engine's own 60 applies, as it does when
    // the whole file is refused. The NUL case passes a length of 3, since a string made from the
    // bare literal would end at the NUL.
    struct Case
    {
        const char* what;
        std::string text;
        float rate;
        std::string warning; // "": none
    } cases[] = {
        {"a sane rate", section + "30\n", 30, ""},
        {"zero", section + "0\n", 1, "Config value MaxTickRate in [Engine.Engine] is outside 1 to 1000; 1 is used"},
        {"negative", section + "-5\n", 1, "is outside 1 to 1000; 1 is used"},
        {"huge", section + "1e9\n", 1000, "is outside 1 to 1000; 1000 is used"},
        {"past a double", section + "1e400\n", 1000, "is outside 1 to 1000; 1000 is used"},
        {"not a number", section + "fast\n", 60, "Config value MaxTickRate=fast in [Engine.Engine] is not a number; ignored"},
        {"NaN", section + "nan\n", 60, "Config value MaxTickRate=nan in [Engine.Engine] is not a number; ignored"},
        {"trailing text", section + "30fps\n", 60, "Config value MaxTickRate=30fps in [Engine.Engine] is not a number"},
        {"a NUL inside", section + std::string("6\0" "0\n", 3), 60,
         "[Engine.Engine] MaxTickRate holds a NUL character; the value is ignored"},
        {"a byte-order mark", "\xEF\xBB\xBF" + section + "30\n", 30, ""},
        {"UTF-16", utf16(section + "30\n"), 60, ini.string() + " ignored (UTF-16 text; save it as UTF-8)"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\xC3\x28", 10) + section + "30\n", 60,
         ini.string() + " ignored (not UTF-8 text)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Binary mode writes the bytes unchanged, and truncation removes the text of the previous
        // case.
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.text;
        appOpenLog(log.string());
        appInitPaths((root / "base").string(), (root / "user").string());
        appInitConfig(L"");
        // A minimal engine: its Tick does nothing, since just the start-up and the resulting rate
        // are tested.
        struct Engine : UEngine
        {
            void Tick(float) override {}
        } engine;
        engine.Init();
        // Closing the log before the rate is asked for means the warning has to come from start-up
        // itself, not from the later call.
        appCloseLog();
        EXPECT_FLOAT_EQ(engine.GetMaxTickRate(0), c.rate);
        std::ifstream written(log);
        std::stringstream text;
        text << written.rdbuf();
        // A case without a warning must log none at all, so that good settings stay quiet.
        if (c.warning.empty())
            EXPECT_EQ(text.str().find("Warning"), std::string::npos) << text.str();
        else
            EXPECT_NE(text.str().find(c.warning), std::string::npos) << text.str();
    }
    // Removes the last case's settings, which would otherwise stay in the global configuration.
    GConfig->Clear();
    fs::remove_all(root);
}

// The installed loading screen outlived the engine's exit, and the next start read the freed object.
TEST(LoadingScreen, TheInstalledScreenIsForgottenWhenTheObjectsGo)
{
    auto* screen = ConstructObject<ULoadingScreenManager>(ULoadingScreenManager::StaticClass());
    SetGameLoadingScreen(screen);
    ASSERT_EQ(GetGameLoadingScreen(), screen);
    // Destroys the objects, the screen among them, so the screen pointer must not be used after
    // this; the getter has to answer null rather than the old address.
    UObject::StaticExit();
    EXPECT_EQ(GetGameLoadingScreen(), nullptr);
}
