/*
 * Maps random tokens to signed-in accounts under one mutex. Opening a session first sweeps out
 * expired ones, then makes room, then inserts; a lookup also drops the entry it finds expired.
 */
#include "tools/localserver/weblogin/WebLoginSessions.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

std::string WebLoginSessions::open(const std::string& aAccountName)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("WebLoginSessions: no random token");
    static constexpr char Digits[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes)
    {
        token.push_back(Digits[byte >> 4]);
        token.push_back(Digits[byte & 0x0F]);
    }

    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mMutex);
    // Age runs from the sign-in, as a lookup never renews opened: at 600 seconds a session still
    // lives, past that it goes.
    std::erase_if(mSessions, [now](const auto& aEntry) { return now - aEntry.second.opened > SessionSeconds; });
    // The map is ordered by token, not by age, so the oldest is found by a full scan.
    if (mSessions.size() >= MaxSessions)
        mSessions.erase(std::min_element(mSessions.begin(), mSessions.end(), [](const auto& aLeft, const auto& aRight) {
            return aLeft.second.opened < aRight.second.opened;
        }));
    mSessions[token] = Session{aAccountName, now};
    return token;
}

std::optional<std::string> WebLoginSessions::accountOf(const std::string& aToken)
{
    std::lock_guard lock(mMutex);
    const auto found = mSessions.find(aToken);
    if (found == mSessions.end())
        return std::nullopt;
    if (std::chrono::steady_clock::now() - found->second.opened > SessionSeconds)
    {
        mSessions.erase(found);
        return std::nullopt;
    }
    return found->second.account;
}
