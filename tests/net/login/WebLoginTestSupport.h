// Pieces of the web login tests: a connection that logs on under a manual
// clock, a recorder of the login results on the hub, a recorder of every
// log line, servers that misbehave, and a temporary run folder.
#pragma once

#include "../../common/LogCapture.h"
#include "net/events/NetworkEvents.h"
#include "net/login/WebLoginStarter.h"
#include "platform/server/DebugFilter.h"
#include "platform/server/MercuryClock.h"
#include "platform/server/ServerConnection.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WebLoginTest
{
    // A folder of its own under the test's temporary folder, removed after.
    class RunFolder
    {
    public:
        RunFolder();
        ~RunFolder();
        const std::filesystem::path& path() const { return mPath; }

    private:
        std::filesystem::path mPath;
    };

    // The login results the hub delivers, copied out.
    class LoginEvents
    {
    public:
        struct Failure
        {
            std::string text;
            std::int32_t number = 0;
        };

        LoginEvents();
        ~LoginEvents();

        void OnAccountLogin(const Event_NetIn_AccountLoginSuccess* aEvent, void*);
        void OnServerSelect(const Event_NetIn_ServerSelectSuccess*, void*) { ++mSelections; }
        void OnFailure(const Event_NetIn_LoginFailure* aEvent, void*);

        int mAccountLogins = 0;
        int mSelections = 0;
        std::vector<Failure> mFailures;
        std::int64_t mExpireDate = 0;
        DRX::TypedPropertyTree mAccountValues;
        DRX::TypedPropertyList mShards;
    };

    // Every line of the common logger (at TRACE) and of the platform's
    // messages, for searching.
    class LogRecorder : public DebugMessageCallback
    {
    public:
        LogRecorder();
        ~LogRecorder() override;
        bool handleMessage(int aComponentPriority, int aMessagePriority, const char* aFormat, va_list aArgs) override;
        // Every line recorded so far, one after the other.
        std::string text();

    private:
        ScopedLogCapture mCapture;
        std::mutex mMutex;
        std::vector<std::string> mPlatformLines;
    };

    // A server connection under a manual clock, with the web login as its
    // first stage; pump() plays the net driver's ticks.
    class LoginDriver
    {
    public:
        explicit LoginDriver(const LoginReplyHandler::Options& aOptions = {});
        ~LoginDriver();

        void begin(const std::string& aBaseUrl, const std::string& aAccount, const std::string& aPassword,
                   const std::string& aCaCertPath);
        // Ticks (100 ms of the manual clock each: the connection's drain,
        // then the hub's broadcast) until aDone holds; false when it still
        // does not after 15 s of real time (the transfer's I/O is real).
        bool pumpUntil(const std::function<bool()>& aDone);
        // Ticks a few times more, for what must not happen.
        void pumpFor(int aTicks);

        ServerConnection& connection() { return mConnection; }
        LoginReplyHandler& handler() { return static_cast<LoginReplyHandler&>(*mLogin); }
        const LoginHandlerPtr& login() const { return mLogin; }
        void release() { mLogin.reset(); }

    private:
        void tick();

        Mercury::ManualClock mClock;
        ServerConnection mConnection;
        WebLoginStarter mStarter;
        LoginHandlerPtr mLogin;
    };

    // A TCP listener on 127.0.0.1 that closes every connection at once
    // (Close) or keeps it open without a word (Hold).
    class SilentServer
    {
    public:
        enum class Mode
        {
            Close,
            Hold,
        };
        explicit SilentServer(Mode aMode);
        ~SilentServer();
        std::uint16_t port() const { return mPort; }

    private:
        void run();

        Mode mMode;
        int mListener = -1;
        std::uint16_t mPort = 0;
        std::atomic<bool> mStop{false};
        std::vector<int> mHeld;
        std::thread mThread;
    };
}
