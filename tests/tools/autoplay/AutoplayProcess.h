// arv-autoplay as the end-to-end tests run it: a child process whose
// standard output and error (the engine log) are collected, with waits for a
// text in its output and for its end. Killed and reaped when the test is done.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class AutoplayProcess
{
public:
    // Starts ARV_AUTOPLAY_PROGRAM with aArguments and this process's
    // environment plus aEnvironment ("NAME=value").
    AutoplayProcess(const std::vector<std::string>& aArguments, const std::vector<std::string>& aEnvironment);
    ~AutoplayProcess();
    AutoplayProcess(const AutoplayProcess&) = delete;
    AutoplayProcess& operator=(const AutoplayProcess&) = delete;

    bool started() const { return mPid > 0; }
    pid_t pid() const { return mPid; }
    // True once aText appeared in the output (at most aWaitSeconds).
    bool waitFor(const std::string& aText, int aWaitSeconds);
    // The exit status, or -1 when the program did not end in aWaitSeconds
    // (it is then killed); -2 when it ended by a signal.
    int waitForExit(int aWaitSeconds);
    const std::string& output() const { return mOutput; }

private:
    // Reads what is there, waiting at most aMilliseconds for more.
    void pump(int aMilliseconds);

    pid_t mPid = -1;
    int mPipe = -1;
    int mStatus = -1;
    std::string mOutput;
};
