/*
 * Runs a program through posix_spawn and returns its pid with the read end of its output pipe.
 */
#include "SpawnWithOutput.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

SpawnedProcess SpawnWithOutput(const std::vector<std::string>& aArguments, const std::vector<std::string>& aEnvironment,
                               bool aWithStandardError)
{
    SpawnedProcess spawned;
    int pipeEnds[2] = {-1, -1};
    // O_CLOEXEC keeps the original pipe ends out of the program; the dup2 copies made below
    // survive the exec.
    if (aArguments.empty() || ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return spawned;
    std::vector<std::string> environment = aEnvironment;
    std::vector<char*> envp;
    for (std::string& each : environment)
        envp.push_back(each.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = aArguments;
    std::vector<char*> argv;
    for (std::string& each : arguments)
        argv.push_back(each.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (aWithStandardError)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    // After a failed spawn pid is -1 but output is still an open descriptor to close.
    if (::posix_spawn(&spawned.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        spawned.pid = -1;
    // The parent's write end must close too, or the reader would never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    spawned.output = pipeEnds[0];
    return spawned;
}
