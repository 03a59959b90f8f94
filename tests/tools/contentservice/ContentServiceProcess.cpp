/*
 * Starts the content service as a child and learns its port from its output, so a test need not
 * fix one. start reads until the ready line or the end of the output; stop sends SIGTERM and
 * leaves the reaping to waitForExit. StartServiceForProgram hands the announced port on through an
 * ini file, which is why it writes that file last.
 */
#include "tests/tools/contentservice/ContentServiceProcess.h"

#include "tests/tools/SpawnWithOutput.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>

bool ContentServiceProcess::start(const std::string& aProgram, const std::string& aData, const std::string& aRunFolder,
                                  const std::vector<std::string>& aArguments)
{
    std::vector<std::string> arguments{aProgram, "--data", aData, "--run-folder", aRunFolder, "--max-seconds", "60"};
    arguments.insert(arguments.end(), aArguments.begin(), aArguments.end());
    const SpawnedProcess spawned = SpawnWithOutput(arguments, {}, false);
    if (spawned.pid < 0)
        return false;
    mPid = spawned.pid;
    FILE* out = fdopen(spawned.output, "r");
    char line[256];
    while (out != nullptr && std::fgets(line, sizeof(line), out) != nullptr)
    {
        // Other lines do not match and leave mPort alone. If a new object's child ends without a
        // port line, mPort is still 0 and start fails, but mPid stays set so that waitForExit can
        // fetch the exit status.
        std::sscanf(line, "arv-contentservice: service on 127.0.0.1:%d", &mPort);
        if (std::strstr(line, "arv-contentservice: ready") != nullptr)
            break;
    }
    if (out != nullptr)
        std::fclose(out);
    return mPort > 0;
}

void ContentServiceProcess::stop()
{
    if (mPid <= 0)
        return;
    kill(mPid, SIGTERM);
    waitForExit();
}

int ContentServiceProcess::waitForExit()
{
    if (mPid > 0)
    {
        int status = 0;
        waitpid(mPid, &status, 0);
        // A signal is reported as 128 plus its number, as shells do: SIGTERM, 15, gives 143.
        mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Later calls then return the kept status and do not wait for the child twice.
        mPid = -1;
    }
    return mStatus;
}

bool StartServiceForProgram(ContentServiceProcess& aService, const std::string& aProgram, const std::string& aContent,
                            const std::string& aRun, const std::string& aUser)
{
    if (!aService.start(aProgram, aContent + "/ContentService", aRun + "/service"))
        return false;
    std::filesystem::create_directories(aUser + "/Config");
    std::ofstream(aUser + "/Config/ARVEngine.ini")
        << "[ContentService]\nPort=" << aService.port()
        << "\nConnectTimeoutSeconds=2\nSendTimeoutSeconds=5\nReceiveTimeoutSeconds=10\n";
    return true;
}
