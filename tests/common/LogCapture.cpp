#include "LogCapture.h"

namespace LogCaptureDetail
{
    IMPLEMENT_LOG4CXX_OBJECT(LogCaptureAppender)
}

void LogCaptureDetail::LogCaptureAppender::append(const ::log4cxx::spi::LoggingEventPtr& aEvent, ::log4cxx::helpers::Pool&)
{
    std::string level;
    aEvent->getLevel()->toString(level);
    const auto& location = aEvent->getLocationInformation();
    std::lock_guard lock(mMutex);
    mEvents.push_back({level, aEvent->getRenderedMessage(), location.getFileName(), location.getLineNumber()});
}

std::vector<CapturedLogEvent> LogCaptureAppender::events() const
{
    std::lock_guard lock(mMutex);
    return mEvents;
}

bool LogCaptureAppender::contains(const std::string& aLevel, const std::string& aMessage) const
{
    std::lock_guard lock(mMutex);
    for (const auto& event : mEvents)
        if (event.level == aLevel && event.message == aMessage)
            return true;
    return false;
}

ScopedLogCapture::ScopedLogCapture(const log4cxx::LoggerPtr& aLogger, const log4cxx::LevelPtr& aLevel)
    : mLogger(aLogger), mOldLevel(aLogger->getLevel()), mAppender(std::make_shared<LogCaptureAppender>())
{
    mLogger->setLevel(aLevel);
    mLogger->addAppender(mAppender);
}

ScopedLogCapture::~ScopedLogCapture()
{
    mLogger->removeAppender(mAppender);
    mLogger->setLevel(mOldLevel);
}
