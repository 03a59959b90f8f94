/*
 * Provides what the web login tests share: a temporary folder, recorders for events and log text,
 * a driver for the client, and a server that accepts connections without answering. The driver
 * runs the connection on a manual clock and without a network thread, so the test's own ticks move
 * it forward. Each tick also broadcasts the events, which is how results reach the event recorder.
 * The recorders and the driver register with program-wide objects on construction and undo that on
 * destruction, so their lifetimes matter.
 */
#include "WebLoginTestSupport.h"

#include "common/DRXLog.h"
#include "events/ARVEventManager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>

namespace WebLoginTest
{
    RunFolder::RunFolder()
    {
        // The process id keeps parallel test programs apart, and the counter keeps folders within
        // one process apart.
        static std::atomic<int> counter{0};
        mPath = std::filesystem::path(::testing::TempDir()) /
                ("weblogin-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(mPath);
    }

    RunFolder::~RunFolder()
    {
        // With an error code remove_all reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }

    // The hub is given this object's address, so the three connections must be undone before the
    // object goes.
    LoginEvents::LoginEvents()
    {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        hub.Connect(this, &LoginEvents::OnAccountLogin);
        hub.Connect(this, &LoginEvents::OnServerSelect);
        hub.Connect(this, &LoginEvents::OnFailure);
    }

    LoginEvents::~LoginEvents()
    {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        hub.Disconnect(this, &LoginEvents::OnAccountLogin);
        hub.Disconnect(this, &LoginEvents::OnServerSelect);
        hub.Disconnect(this, &LoginEvents::OnFailure);
    }

    // The counter adds up over events, while the properties hold what the latest event brought.
    void LoginEvents::OnAccountLogin(const Event_NetIn_AccountLoginSuccess* aEvent, void*)
    {
        ++mAccountLogins;
        aEvent->getProperty("ExpireDate", mExpireDate);
        aEvent->getProperty("AccountNVP", mAccountValues);
        aEvent->getProperty("ShardList", mShards);
    }

    void LoginEvents::OnFailure(const Event_NetIn_LoginFailure* aEvent, void*)
    {
        Failure failure;
        aEvent->getProperty("ErrorStr", failure.text);
        aEvent->getProperty("ErrorNum", failure.number);
        mFailures.push_back(failure);
    }

    // Log text comes from two sources: the capture takes the logger's events down to trace level,
    // and the callback takes the messages of DebugFilter.
    LogRecorder::LogRecorder() : mCapture(DRX::Log::common(), log4cxx::Level::getTrace())
    {
        DebugFilter::instance().addMessageCallback(this);
    }

    LogRecorder::~LogRecorder()
    {
        DebugFilter::instance().clearMessageCallbacks();
    }

    bool LogRecorder::handleMessage(int, int, const char* aFormat, va_list aArgs)
    {
        if (aFormat == nullptr)
            return true;
        char line[4096];
        // Writes at most 4095 characters and a terminator, so a longer message is cut. Formatting
        // happens before the lock, which covers just the shared list.
        std::vsnprintf(line, sizeof line, aFormat, aArgs);
        std::lock_guard lock(mMutex);
        mPlatformLines.emplace_back(line);
        return true;
    }

    // Logger events come first and platform lines after them, so the order is not that of time.
    // That is enough for searching.
    std::string LogRecorder::text()
    {
        std::string all;
        for (const CapturedLogEvent& event : mCapture.appender().events())
            all += event.level + " " + event.message + "\n";
        std::lock_guard lock(mMutex);
        for (const std::string& line : mPlatformLines)
            all += line;
        return all;
    }

    namespace
    {
        Mercury::NubOptions manualOptions(Mercury::ManualClock& aClock)
        {
            Mercury::NubOptions options;
            // The connection keeps using the driver's clock through this pointer, so the clock
            // must outlive the connection.
            options.pClock = &aClock;
            options.startNetworkThread = false;
            return options;
        }
    }

    LoginDriver::LoginDriver(const LoginReplyHandler::Options& aOptions)
        : mConnection("127.0.0.1", manualOptions(mClock)), mStarter(aOptions)
    {
        // The starter is set for the class and not for one connection, so two drivers must not be
        // alive at once: the second would replace the first one's starter.
        ServerConnection::setLogOnStarter(&mStarter);
    }

    LoginDriver::~LoginDriver()
    {
        // The log-on is released while the starter is still set; the starter is a member of this
        // driver and must not stay registered after it.
        mLogin.reset();
        ServerConnection::setLogOnStarter(nullptr);
        // Events the test did not wait for go with the test.
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    void LoginDriver::begin(const std::string& aBaseUrl, const std::string& aAccount, const std::string& aPassword,
                            const std::string& aCaCertPath)
    {
        mLogin = mConnection.logOnBegin(aBaseUrl, aAccount, aPassword, aCaCertPath);
    }

    // The order lets one tick carry a result all the way: time moves, the connection handles what
    // is due, and the events raised by that reach the test before its condition is checked again.
    void LoginDriver::tick()
    {
        mClock.advanceMicroseconds(LoginReplyHandler::TimerIntervalMicros);
        mConnection.processInput();
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    // The condition is tested before the first tick, so one that already holds costs nothing.
    // After 15 seconds of real time the result is false, whatever the manual clock says.
    bool LoginDriver::pumpUntil(const std::function<bool()>& aDone)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!aDone())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            tick();
            // The transfer's network I/O runs in real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void LoginDriver::pumpFor(int aTicks)
    {
        for (int tick = 0; tick < aTicks; ++tick)
        {
            // The loop variable hides the method of the same name, hence the explicit this.
            this->tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    SilentServer::SilentServer(Mode aMode) : mMode(aMode)
    {
        mListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed address asks for port 0, so the system picks a free one and getsockname reads
        // it back. The calls run left to right and stop at the first failure; in that case no
        // thread is started.
        if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(mListener, 8) != 0 || getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            ADD_FAILURE() << "SilentServer: no listener";
            return;
        }
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { run(); });
    }

    SilentServer::~SilentServer()
    {
        // The thread must be joined before the sockets are closed, since it polls the listener and
        // adds to mHeld.
        mStop = true;
        if (mThread.joinable())
            mThread.join();
        for (const int held : mHeld)
            close(held);
        if (mListener >= 0)
            close(mListener);
    }

    void SilentServer::run()
    {
        while (!mStop)
        {
            pollfd waiting{mListener, POLLIN, 0};
            // The wait of 20 ms bounds how long the destructor waits for mStop to be noticed; a
            // blocking accept might not return at all.
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = accept(mListener, nullptr, nullptr);
            if (connection < 0)
                continue;
            if (mMode == Mode::Close)
                close(connection);
            else
                mHeld.push_back(connection);
        }
    }
}
