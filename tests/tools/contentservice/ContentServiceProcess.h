// arv-contentservice started for a test: on a free port of 127.0.0.1, its
// run folder given, stopped (SIGTERM, then waited for) when the object goes.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ContentServiceProcess;

// Starts the service on the sample records of aContent (its "ContentService"
// folder), working in aRun/"service", and names its port in aUser's engine
// ini with short time-outs, as the program reads it. False when it did not start.
bool StartServiceForProgram(ContentServiceProcess& aService, const std::string& aProgram, const std::string& aContent,
                            const std::string& aRun, const std::string& aUser);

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
