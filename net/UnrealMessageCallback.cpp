/*
 * Formats each platform message into a stack buffer and logs it at a level chosen by its priority.
 * A single object serves both of the filter's lists, so Install adds it twice and the destructor
 * removes it twice, once per base class.
 */
#include "net/UnrealMessageCallback.h"

#include "common/DRXLog.h"

#include <cstdio>
#include <cstring>

UnrealMessageCallback::UnrealMessageCallback() : mLogger(log4cxx::Logger::getLogger(LoggerName)) {}

UnrealMessageCallback::~UnrealMessageCallback()
{
    DebugFilter::instance().removeCallback(static_cast<DebugMessageCallback*>(this));
    DebugFilter::instance().removeCallback(static_cast<CriticalMessageCallback*>(this));
}

UnrealMessageCallback& UnrealMessageCallback::GetInstance()
{
    static UnrealMessageCallback instance;
    return instance;
}

void UnrealMessageCallback::Install()
{
    UnrealMessageCallback& instance = GetInstance();
    DebugFilter& filter = DebugFilter::instance();
    // Clearing before adding means a second Install leaves one entry in each list instead of two.
    filter.clearCriticalCallbacks();
    filter.clearMessageCallbacks();
    filter.addCriticalCallback(&instance);
    filter.addMessageCallback(&instance);
}

bool UnrealMessageCallback::handleMessage(int aComponentPriority, int aMessagePriority, const char* aFormat,
                                          va_list aArgs)
{
    static_cast<void>(aComponentPriority);
    char text[MessageBufferSize];
    const int written = std::vsnprintf(text, sizeof text, aFormat, aArgs);
    // After a formatting error the buffer's text cannot be relied on, so the message is dropped.
    if (written < 0)
        return true;
    // Measured afresh because written counts the uncut text: a 3000-byte message gives 3000 while
    // text holds 1023 bytes.
    const std::size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n')
        text[length - 1] = '\0';
    switch (aMessagePriority)
    {
    case MESSAGE_PRIORITY_TRACE:
        DRX_LOG_TRACE(mLogger, text);
        break;
    case MESSAGE_PRIORITY_DEBUG:
        DRX_LOG_DEBUG(mLogger, text);
        break;
    case MESSAGE_PRIORITY_INFO:
    case MESSAGE_PRIORITY_NOTICE:
        DRX_LOG_INFO(mLogger, text);
        break;
    case MESSAGE_PRIORITY_WARNING:
        DRX_LOG_WARN(mLogger, text);
        break;
    case MESSAGE_PRIORITY_ERROR:
        DRX_LOG_ERROR(mLogger, text);
        break;
    // A priority without a case above is logged as fatal.
    default:
        DRX_LOG_FATAL(mLogger, text);
        break;
    }
    return true;
}

void UnrealMessageCallback::handleCritical(const char* aMessage)
{
    static_cast<void>(aMessage);
}
