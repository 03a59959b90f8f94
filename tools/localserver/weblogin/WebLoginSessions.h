// The signed-in sessions of the local web login service: the cookie a login
// reply sets names the account a later server selection is for.
//
// Tokens are 128 random bits; a session lasts SessionSeconds and at most
// MaxSessions are kept (the oldest goes first), so repeated sign-ins cannot
// grow the table. Thread-safe: the service's worker threads share it.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class WebLoginSessions
{
public:
    static constexpr std::size_t MaxSessions = 256;
    static constexpr std::chrono::seconds SessionSeconds{600};

    // A new session of aAccountName; its token (32 hexadecimal characters).
    // Throws std::runtime_error when no random token can be made.
    std::string open(const std::string& aAccountName);
    // The account of a live session, none for an unknown or expired token.
    std::optional<std::string> accountOf(const std::string& aToken);

private:
    struct Session
    {
        std::string account;
        std::chrono::steady_clock::time_point opened;
    };

    std::mutex mMutex;
    std::map<std::string, Session> mSessions;
};
