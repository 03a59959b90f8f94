/*
 * Runs the server as a child process and learns where it listens from what it prints. Both
 * constructors prepare an environment and hand over to start, which spawns the program and reads
 * its pipe until the ready line, the time limit or the end of the output. Only a complete
 * announcement fills in the address, URL and CA file, so a failed start shows as empty values and
 * not as an exception. The process id is the shared state: it is positive while the child is still
 * to be reaped and -1 afterwards, which lets the stopping and waiting methods be called in any
 * order.
 */
#include "LocalServerProcess.h"
#include "tests/tools/SpawnWithOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace
{
    constexpr const char* ServerPrefix = "arv-localserver: game server on ";
    constexpr const char* WebLoginPrefix = "arv-localserver: web login on ";
    constexpr const char* CaFilePrefix = "arv-localserver: web login CA file ";
    // Includes the line end, so a half-read line is not taken for the announcement's end.
    constexpr const char* ReadyLine = "arv-localserver: ready\n";
    // The announcement is four short lines; more output than this means the
    // server is not the one these tests expect.
    constexpr std::size_t MaxAnnouncementBytes = 4096;

    // The rest of the line of aOutput that starts with aPrefix; empty when none.
    std::string lineAfter(const std::string& aOutput, const char* aPrefix)
    {
        const std::size_t at = aOutput.find(aPrefix);
        // The prefix must begin a line: at the very start or right after a line end.
        if (at == std::string::npos || (at != 0 && aOutput[at - 1] != '\n'))
            return std::string();
        const std::size_t from = at + std::strlen(aPrefix);
        const std::size_t end = aOutput.find('\n', from);
        // A line whose end has not arrived counts as missing, so a cut-off address is never used.
        return end == std::string::npos ? std::string() : aOutput.substr(from, end - from);
    }

    // This process's environment without any ARV_LOCALSERVER_ variable.
    std::vector<std::string> inheritedEnvironment()
    {
        std::vector<std::string> environment;
        for (char** each = environ; *each != nullptr; ++each)
        {
            // The prefix is 16 characters long. Settings from the shell running the tests would
            // otherwise reach the server and change what it accepts.
            if (std::strncmp(*each, "ARV_LOCALSERVER_", 16) != 0)
                environment.emplace_back(*each);
        }
        return environment;
    }
}

LocalServerProcess::LocalServerProcess(std::uint32_t aKey, const std::string& aTicket,
                                       const std::vector<std::string>& aArguments, int aWaitSeconds,
                                       const std::string& aSessionKey, bool aGameMaster)
{
    std::vector<std::string> environment = inheritedEnvironment();
    if (aGameMaster)
        environment.push_back("ARV_LOCALSERVER_GAME_MASTER=1");
    environment.push_back("ARV_LOCALSERVER_LOGIN_KEY=" + std::to_string(aKey));
    environment.push_back("ARV_LOCALSERVER_TICKET=" + aTicket);
    if (!aSessionKey.empty())
    {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (const char byte : aSessionKey)
        {
            // A plain char can be negative, which would give a negative index into the digits. The
            // byte 0xAF becomes "af".
            const auto value = static_cast<unsigned char>(byte);
            hex += digits[value >> 4];
            hex += digits[value & 15];
        }
        environment.push_back("ARV_LOCALSERVER_SESSION_KEY=" + hex);
    }
    start(environment, aArguments, aWaitSeconds);
}

LocalServerProcess::LocalServerProcess(const std::vector<std::string>& aArguments, int aWaitSeconds,
                                       bool aWithStandardError)
{
    start(inheritedEnvironment(), aArguments, aWaitSeconds, aWithStandardError);
}

void LocalServerProcess::start(const std::vector<std::string>& aEnvironment, const std::vector<std::string>& aArguments,
                               int aWaitSeconds, bool aWithStandardError)
{
    std::vector<std::string> arguments{ARV_LOCALSERVER_PROGRAM};
    arguments.insert(arguments.end(), aArguments.begin(), aArguments.end());
    const SpawnedProcess spawned = SpawnWithOutput(arguments, aEnvironment, aWithStandardError);
    mPid = spawned.pid;
    mOutput = spawned.output;
    if (mPid < 0)
        return;

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(aWaitSeconds);
    while (std::chrono::steady_clock::now() < deadline && output.find(ReadyLine) == std::string::npos &&
           output.size() < MaxAnnouncementBytes)
    {
        pollfd ready{mOutput, POLLIN, 0};
        // Polls in steps of 100 ms so that the loop comes back to check the deadline even when the
        // server prints nothing.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t count = ::read(mOutput, buffer, sizeof buffer);
        if (count <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    // Kept even when the server never got ready, so a test can still show what it said.
    mOutputText = output;
    if (output.find(ReadyLine) == std::string::npos)
        return;
    Mercury::Address::parse(lineAfter(output, ServerPrefix), mAddress);
    mWebLoginUrl = lineAfter(output, WebLoginPrefix);
    mCaCertPath = lineAfter(output, CaFilePrefix);
}

LocalServerProcess::~LocalServerProcess()
{
    // The server is stopped before the pipe closes, so it can still write while shutting down.
    if (mPid > 0)
        stop();
    if (mOutput != -1)
        ::close(mOutput);
}

int LocalServerProcess::waitForExit(int aWaitSeconds)
{
    if (mPid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(aWaitSeconds);
    // The check comes before the deadline test, so a wait of 0 seconds still looks once.
    do
    {
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid)
        {
            // Once reaped, the number may go to another process and must not be signalled again.
            mPid = -1;
            // A death by signal is told as 128 plus its number: 143 for SIGTERM, which is 15.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

int LocalServerProcess::stop(int aWaitSeconds)
{
    if (mPid <= 0)
        return -1;
    ::kill(mPid, SIGTERM);
    const int status = waitForExit(aWaitSeconds);
    // Still running after the wait: it is killed and reaped here, but the result stays -1.
    if (status < 0 && mPid > 0)
    {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
    return status;
}

const std::string& LocalServerProcess::readOutput(int aWaitMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(aWaitMilliseconds);
    while (mOutput != -1)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{mOutput, POLLIN, 0};
        // Never below 0, because poll takes a negative time as waiting without end. At 0 it still
        // picks up output that is already there.
        if (::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(0, left.count()))) <= 0)
            break;
        char buffer[4096];
        const ssize_t count = ::read(mOutput, buffer, sizeof buffer);
        if (count <= 0)
            break;
        mOutputText.append(buffer, static_cast<std::size_t>(count));
    }
    return mOutputText;
}
