#include "LocalServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace
{
    constexpr const char* AddressPrefix = "arv-localserver: game server on ";
}

LocalServerProcess::LocalServerProcess(std::uint32_t aKey, const std::string& aTicket,
                                       const std::vector<std::string>& aArguments, int aWaitSeconds)
{
    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> environment;
    for (char** each = environ; *each != nullptr; ++each)
    {
        if (std::strncmp(*each, "ARV_LOCALSERVER_", 16) != 0)
            environment.emplace_back(*each);
    }
    environment.push_back("ARV_LOCALSERVER_LOGIN_KEY=" + std::to_string(aKey));
    environment.push_back("ARV_LOCALSERVER_TICKET=" + aTicket);
    std::vector<char*> envp;
    for (std::string& each : environment)
        envp.push_back(each.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments{ARV_LOCALSERVER_PROGRAM};
    arguments.insert(arguments.end(), aArguments.begin(), aArguments.end());
    std::vector<char*> argv;
    for (std::string& each : arguments)
        argv.push_back(each.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const int spawned = ::posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    mOutput = pipeEnds[0];
    if (spawned != 0)
    {
        mPid = -1;
        return;
    }

    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(aWaitSeconds);
    while (std::chrono::steady_clock::now() < deadline && line.find('\n') == std::string::npos)
    {
        pollfd ready{mOutput, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t count = ::read(mOutput, buffer, sizeof buffer);
        if (count <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(count));
    }
    const std::size_t at = line.find(AddressPrefix);
    const std::size_t end = line.find('\n');
    if (at != std::string::npos && end != std::string::npos)
        Mercury::Address::parse(line.substr(at + std::strlen(AddressPrefix), end - at - std::strlen(AddressPrefix)), mAddress);
}

LocalServerProcess::~LocalServerProcess()
{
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
    do
    {
        int status = 0;
        if (::waitpid(mPid, &status, WNOHANG) == mPid)
        {
            mPid = -1;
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
    if (status < 0 && mPid > 0)
    {
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
    return status;
}
