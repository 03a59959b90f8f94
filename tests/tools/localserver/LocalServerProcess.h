// The local server as the end-to-end tests run it: a child process started
// with (or without) a login key and ticket in its environment, whose game
// server address, web login base URL and CA file are read from its output up
// to its "ready" line, and which is stopped (SIGTERM) and reaped when the test
// is done.
#pragma once

#include "platform/server/MercuryAddress.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class LocalServerProcess
{
public:
    // Starts ARV_LOCALSERVER_PROGRAM with aArguments; aKey and aTicket (and
    // aSessionKey's bytes, when not empty) go into its environment, with the
    // game masters' right when aGameMaster. Waits (at most aWaitSeconds) for
    // its address line.
    LocalServerProcess(std::uint32_t aKey, const std::string& aTicket, const std::vector<std::string>& aArguments = {},
                       int aWaitSeconds = 20, const std::string& aSessionKey = {}, bool aGameMaster = false);
    // The same without a key and ticket: only the web login's are accepted.
    // aWithStandardError: the server's log (standard error) comes to the pipe
    // too, for readOutput.
    explicit LocalServerProcess(const std::vector<std::string>& aArguments, int aWaitSeconds = 20,
                                bool aWithStandardError = false);
    // Stops and reaps the server when it still runs.
    ~LocalServerProcess();
    LocalServerProcess(const LocalServerProcess&) = delete;
    LocalServerProcess& operator=(const LocalServerProcess&) = delete;

    // True once the server said it was ready with all three places.
    bool started() const { return !mAddress.isNone() && !mWebLoginUrl.empty() && !mCaCertPath.empty(); }
    const Mercury::Address& address() const { return mAddress; }
    // "https://127.0.0.1:<port>", the client's log-on server.
    const std::string& webLoginUrl() const { return mWebLoginUrl; }
    // The web login's authority certificate: the client's CACertPath.
    const std::string& caCertPath() const { return mCaCertPath; }
    pid_t pid() const { return mPid; }

    // Sends SIGTERM and waits up to aWaitSeconds; the exit status, or -1 when
    // it did not end (it is then killed).
    int stop(int aWaitSeconds = 10);
    // Waits up to aWaitSeconds for the server to end by itself; its exit
    // status, or -1 when it still runs.
    int waitForExit(int aWaitSeconds);
    // Everything the server wrote to the pipe so far, reading what arrives
    // within aWaitMilliseconds.
    const std::string& readOutput(int aWaitMilliseconds);

private:
    void start(const std::vector<std::string>& aEnvironment, const std::vector<std::string>& aArguments, int aWaitSeconds,
               bool aWithStandardError = false);

    pid_t mPid = -1;
    int mOutput = -1;
    Mercury::Address mAddress;
    std::string mWebLoginUrl;
    std::string mCaCertPath;
    std::string mOutputText;
};
