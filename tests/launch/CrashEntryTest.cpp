/*
 * Runs the scripted session as a child process, sends it SIGSEGV once its log says that the engine
 * is up, and checks that one zip package is left in its user folder. A local listener stands in
 * for the login endpoint and keeps the sign-in waiting, so the session cannot get as far as
 * playing a character. The test follows the child through its files and its exit status: the log
 * tells when to send the signal, and the status tells how the child ended.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace
{
    namespace fs = std::filesystem;

    // A file that cannot be opened reads as an empty string, so the wait below may poll the log
    // before the child has created it.
    std::string readFile(const fs::path& aPath)
    {
        std::ifstream file(aPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // A login endpoint that takes the connection and never answers, so the
    // session stays in its sign-in until the test ends it.
    class SilentListener
    {
    public:
        // The port stays zero in the address, so the kernel picks a free one and getsockname reads
        // it back. If a step fails, mPort remains 0, which the test asserts against before it
        // starts the child.
        SilentListener()
        {
            mSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof address;
            // Nothing calls accept: the kernel completes the connection for a listening socket by
            // itself, so the client connects and then waits for an answer.
            if (mSocket < 0 || bind(mSocket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
                listen(mSocket, 4) != 0 || getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
                return;
            mPort = ntohs(address.sin_port);
        }
        ~SilentListener()
        {
            if (mSocket >= 0)
                close(mSocket);
        }
        int port() const { return mPort; }

    private:
        int mSocket = -1;
        int mPort = 0;
    };
}

// A crash of the scripted session left no package: the crash helper, the
// program run again without arguments, stopped at the session's own argument check.
TEST(CrashEntry, ACrashOfTheScriptedSessionLeavesAPackage)
{
    // The process id keeps parallel runs apart. The folder is emptied first because a package left
    // under a reused id would spoil the count.
    const fs::path user = fs::temp_directory_path() / ("arv_autoplay_crash_" + std::to_string(::getpid()));
    fs::remove_all(user);
    SilentListener login;
    ASSERT_NE(login.port(), 0);

    // The first entry doubles as the path of the program to start. The 30 seconds of running time
    // outlast the 20 that the test waits for the engine, so the session does not end by itself
    // before the signal.
    std::vector<std::string> arguments = {ARV_AUTOPLAY_BINARY,
                                          "BASEDIR=" ARV_CONTENT_DIR,
                                          "USERDIR=" + user.string(),
                                          "SECONDS=30",
                                          "AUTOPLAY_SERVER=https://127.0.0.1:" + std::to_string(login.port()) + "/login",
                                          "AUTOPLAY_ACCOUNT=tester",
                                          "AUTOPLAY_WORLD=Local",
                                          "AUTOPLAY_CHARACTER=Nova"};
    // Holds pointers into the strings of arguments, which must therefore stay unchanged until the
    // child is started. The null at the end is required by posix_spawn, and envp below follows the
    // same rules.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The password is handed over in the environment and so stays off the command line. The
    // parent's own variables are copied in after it.
    std::vector<std::string> environment = {"ARV_AUTOPLAY_PASSWORD=secret"};
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Crash capture is installed before the engine initialises.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Looks at the log every 20 ms. Running into the deadline is no failure in itself: the signal
    // is sent anyway and the checks below decide.
    while (readFile(user / "Logs" / "Launch.log").find("Engine initialized") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(kill(child, SIGSEGV), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A process killed by the signal would not count as exited. Exit status 1 therefore shows that
    // the crash was caught and the process ended itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;

    std::vector<fs::path> packages;
    std::error_code error;
    // With the error code argument a missing folder gives an empty range instead of an exception,
    // so the count below fails and prints the log.
    for (const auto& entry : fs::directory_iterator(user / "CrashDumps", error))
        packages.push_back(entry.path());
    ASSERT_EQ(packages.size(), 1u) << readFile(user / "Logs" / "Launch.log");
    // The account is named once the scripted log-on has begun, which may come
    // before or after the crash; no character is played yet.
    const std::string name = packages[0].filename().string();
    EXPECT_TRUE(name.find("_unknown.unknown_") != std::string::npos || name.find("_tester.unknown_") != std::string::npos)
        << packages[0];
    EXPECT_EQ(packages[0].extension(), ".zip");
    fs::remove_all(user);
}
