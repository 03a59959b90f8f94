// arv-contentservice started for a test: on a free port of 127.0.0.1, its
// run folder given, stopped (SIGTERM, then waited for) when the object goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ContentServiceProcess
{
public:
    ContentServiceProcess() = default;
    ~ContentServiceProcess() { stop(); }
    ContentServiceProcess(const ContentServiceProcess&) = delete;
    ContentServiceProcess& operator=(const ContentServiceProcess&) = delete;

    // False when the program did not start or announce its port.
    bool start(const std::string& aProgram, const std::string& aData, const std::string& aRunFolder,
               const std::vector<std::string>& aArguments = {});
    void stop();
    // The program's exit status after stop() or exitStatus(); -1 while running.
    int waitForExit();

    int port() const { return mPort; }
    pid_t pid() const { return mPid; }

private:
    pid_t mPid = -1;
    int mPort = 0;
    int mStatus = -1;
};
