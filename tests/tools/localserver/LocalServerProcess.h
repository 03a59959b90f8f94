// The local server as the end-to-end tests run it: a child process started
// with a login key and ticket in its environment, whose address is read from
// its first line of output, and which is stopped (SIGTERM) and reaped when the
// test is done.
#pragma once

#include "platform/server/MercuryAddress.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class LocalServerProcess
{
public:
    // Starts ARV_LOCALSERVER_PROGRAM with aArguments; aKey and aTicket go into
    // its environment. Waits (at most aWaitSeconds) for its address line.
    LocalServerProcess(std::uint32_t aKey, const std::string& aTicket, const std::vector<std::string>& aArguments = {},
                       int aWaitSeconds = 20);
    // Stops and reaps the server when it still runs.
    ~LocalServerProcess();
    LocalServerProcess(const LocalServerProcess&) = delete;
    LocalServerProcess& operator=(const LocalServerProcess&) = delete;

    bool started() const { return !mAddress.isNone(); }
    const Mercury::Address& address() const { return mAddress; }
    pid_t pid() const { return mPid; }

    // Sends SIGTERM and waits up to aWaitSeconds; the exit status, or -1 when
    // it did not end (it is then killed).
    int stop(int aWaitSeconds = 10);
    // Waits up to aWaitSeconds for the server to end by itself; its exit
    // status, or -1 when it still runs.
    int waitForExit(int aWaitSeconds);

private:
    pid_t mPid = -1;
    int mOutput = -1;
    Mercury::Address mAddress;
};
