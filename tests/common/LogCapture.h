// Test helper: records what one logger receives while in scope.
#pragma once

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>

#include <mutex>
#include <string>
#include <vector>

struct CapturedLogEvent
{
    std::string level;
    std::string message;
    std::string file;
    int line = 0;
};

namespace LogCaptureDetail
{
    // log4cxx's class macros name its namespaces unqualified.
    using namespace log4cxx;

class LogCaptureAppender : public log4cxx::AppenderSkeleton
{
public:
    DECLARE_LOG4CXX_OBJECT(LogCaptureAppender)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(LogCaptureAppender)
    LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
    END_LOG4CXX_CAST_MAP()

    void close() override {}
    bool requiresLayout() const override { return false; }

    std::vector<CapturedLogEvent> events() const;
    bool contains(const std::string& aLevel, const std::string& aMessage) const;

protected:
    void append(const log4cxx::spi::LoggingEventPtr& aEvent, log4cxx::helpers::Pool& aPool) override;

private:
    mutable std::mutex mMutex;
    std::vector<CapturedLogEvent> mEvents;
};
}
using LogCaptureDetail::LogCaptureAppender;

// Attaches a capture appender to aLogger at aLevel; restores both on exit.
class ScopedLogCapture
{
public:
    explicit ScopedLogCapture(const log4cxx::LoggerPtr& aLogger, const log4cxx::LevelPtr& aLevel);
    ~ScopedLogCapture();

    LogCaptureAppender& appender() { return *mAppender; }

private:
    log4cxx::LoggerPtr mLogger;
    log4cxx::LevelPtr mOldLevel;
    std::shared_ptr<LogCaptureAppender> mAppender;
};
