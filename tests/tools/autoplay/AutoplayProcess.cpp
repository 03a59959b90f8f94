/*
 * Runs a child program and collects its output through one pipe, which is read only while a caller
 * waits. Both waits call pump in short turns until their condition or a steady-clock deadline is
 * met, so the child can keep writing meanwhile. A pipe of -1 means there is no more output to
 * read; a status of -1 beside a positive pid means the child is still to be reaped.
 */
#include "AutoplayProcess.h"
#include "tests/tools/SpawnWithOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace
{
    // The whole session logs a few hundred lines; a runaway client is cut off.
    constexpr std::size_t MaxOutputBytes = 8 * 1024 * 1024;
}

AutoplayProcess::AutoplayProcess(const std::vector<std::string>& aArguments, const std::vector<std::string>& aEnvironment)
{
    std::vector<std::string> environment;
    for (char** each = environ; *each != nullptr; ++each)
        environment.emplace_back(*each);
    environment.insert(environment.end(), aEnvironment.begin(), aEnvironment.end());
    std::vector<std::string> arguments{ARV_AUTOPLAY_PROGRAM};
    arguments.insert(arguments.end(), aArguments.begin(), aArguments.end());
    const SpawnedProcess spawned = SpawnWithOutput(arguments, environment, true);
    mPid = spawned.pid;
    mPipe = spawned.output;
}

AutoplayProcess::~AutoplayProcess()
{
    // A reaped child has its status set, so its pid, which the system may have given to another
    // process, is not signalled.
    if (mPid > 0 && mStatus == -1)
    {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
    }
    if (mPipe >= 0)
        ::close(mPipe);
}

void AutoplayProcess::pump(int aMilliseconds)
{
    if (mPipe < 0)
        return;
    pollfd poller{mPipe, POLLIN, 0};
    if (::poll(&poller, 1, aMilliseconds) <= 0)
        return;
    char buffer[4096];
    const ssize_t got = ::read(mPipe, buffer, sizeof buffer);
    if (got <= 0)
    {
        ::close(mPipe);
        mPipe = -1;
        return;
    }
    // Past the limit the bytes are still read but dropped, so the child does not block on a full
    // pipe.
    if (mOutput.size() < MaxOutputBytes)
        mOutput.append(buffer, static_cast<std::size_t>(got));
}

bool AutoplayProcess::waitFor(const std::string& aText, int aWaitSeconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(aWaitSeconds);
    // Searches the whole output, so text that came before the call counts even with a wait of 0.
    while (mOutput.find(aText) == std::string::npos)
    {
        if (mPipe < 0 || std::chrono::steady_clock::now() >= until)
            return false;
        pump(100);
    }
    return true;
}

int AutoplayProcess::waitForExit(int aWaitSeconds)
{
    if (mPid <= 0)
        return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(aWaitSeconds);
    while (mStatus == -1)
    {
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid)
        {
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            break;
        }
        if (std::chrono::steady_clock::now() >= until)
        {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
            mStatus = -1;
            mPid = -1;
            return -1;
        }
        pump(100);
    }
    // The child may end with text still in the pipe; reading to its end makes output() complete.
    while (mPipe >= 0)
        pump(100);
    return mStatus;
}
