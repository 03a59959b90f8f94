// The platform's messages, formatted, while a recorder lives: for the tests
// of what the server connection logs.
#pragma once

#include "platform/server/DebugFilter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace PlatformServerTest
{
    // Registers its own address with the filter for as long as it lives, which is why it cannot be
    // copied: a copy would never have been registered. Lines pile up in order of arrival and are
    // not cleared between queries.
    class PlatformLog : public DebugMessageCallback
    {
    public:
        // Alone: the callbacks installed before are dropped (not restored) and
        // the recorder is the only one while it lives.
        enum Callbacks
        {
            Added,
            Alone,
        };

        explicit PlatformLog(Callbacks aCallbacks = Added)
        {
            // Clearing has to come before adding, or the recorder would drop itself.
            if (aCallbacks == Alone)
                DebugFilter::instance().clearMessageCallbacks();
            DebugFilter::instance().addMessageCallback(this);
        }
        ~PlatformLog() override { DebugFilter::instance().removeCallback(this); }
        PlatformLog(const PlatformLog&) = delete;
        PlatformLog& operator=(const PlatformLog&) = delete;

        bool handleMessage(int, int, const char* aFormat, va_list aArgs) override
        {
            if (aFormat == nullptr)
                return true;
            // Longer messages are cut to 1023 characters and the closing zero. Formatting touches
            // only locals, so the lock is taken afterwards, just for the append.
            char line[1024];
            std::vsnprintf(line, sizeof line, aFormat, aArgs);
            std::lock_guard lock(mMutex);
            mLines.emplace_back(line);
            return true;
        }

        // How many lines are aLine whole.
        int count(const std::string& aLine)
        {
            // The comparison is exact, so a message logged with a newline at its end matches only
            // if aLine has it too.
            std::lock_guard lock(mMutex);
            return static_cast<int>(std::count(mLines.begin(), mLines.end(), aLine));
        }
        bool has(const std::string& aPart)
        {
            std::lock_guard lock(mMutex);
            return std::any_of(mLines.begin(), mLines.end(),
                               [&](const std::string& aLine) { return aLine.find(aPart) != std::string::npos; });
        }
        std::vector<std::string> containing(const std::string& aPart)
        {
            std::lock_guard lock(mMutex);
            std::vector<std::string> found;
            std::copy_if(mLines.begin(), mLines.end(), std::back_inserter(found),
                         [&](const std::string& aLine) { return aLine.find(aPart) != std::string::npos; });
            // Copies, so the caller can read them without the lock while more lines arrive.
            return found;
        }

    private:
        std::mutex mMutex;
        std::vector<std::string> mLines;
    };
}
