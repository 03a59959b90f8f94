#include "platform/server/DebugFilter.h"

#include <cstdio>
#include <string>

namespace
{
    // Room for one message of the default output; longer ones are cut.
    constexpr int MaxDefaultMessage = 1024;

    std::string Format(const char* aFormat, va_list aArgs)
    {
        char buffer[MaxDefaultMessage];
        va_list copy;
        va_copy(copy, aArgs);
        const int written = std::vsnprintf(buffer, sizeof buffer, aFormat, copy);
        va_end(copy);
        return written < 0 ? std::string() : std::string(buffer);
    }
}

DebugFilter& DebugFilter::instance()
{
    // Never destroyed: messages may come during static destruction.
    static auto* filter = new DebugFilter;
    return *filter;
}

void DebugFilter::addMessageCallback(DebugMessageCallback* aCallback)
{
    std::lock_guard lock(mMutex);
    if (aCallback != nullptr)
        mMessageCallbacks.push_back(aCallback);
}

void DebugFilter::addCriticalCallback(CriticalMessageCallback* aCallback)
{
    std::lock_guard lock(mMutex);
    if (aCallback != nullptr)
        mCriticalCallbacks.push_back(aCallback);
}

void DebugFilter::clearMessageCallbacks()
{
    std::lock_guard lock(mMutex);
    mMessageCallbacks.clear();
}

void DebugFilter::clearCriticalCallbacks()
{
    std::lock_guard lock(mMutex);
    mCriticalCallbacks.clear();
}

void DebugFilter::removeCallback(const void* aCallback)
{
    std::lock_guard lock(mMutex);
    std::erase_if(mMessageCallbacks, [aCallback](DebugMessageCallback* aEach) { return aEach == aCallback; });
    std::erase_if(mCriticalCallbacks, [aCallback](CriticalMessageCallback* aEach) { return aEach == aCallback; });
}

void DebugFilter::message(int aMessagePriority, const char* aFormat, ...)
{
    va_list args;
    va_start(args, aFormat);
    vmessage(aMessagePriority, aFormat, args);
    va_end(args);
}

void DebugFilter::vmessage(int aMessagePriority, const char* aFormat, va_list aArgs)
{
    std::vector<DebugMessageCallback*> callbacks;
    {
        std::lock_guard lock(mMutex);
        callbacks = mMessageCallbacks;
    }
    for (DebugMessageCallback* callback : callbacks)
    {
        va_list copy;
        va_copy(copy, aArgs);
        const bool handled = callback->handleMessage(0, aMessagePriority, aFormat, copy);
        va_end(copy);
        if (handled)
            return;
    }
    std::fputs(Format(aFormat, aArgs).c_str(), stderr);
}

void DebugFilter::critical(const char* aFormat, ...)
{
    va_list args;
    va_start(args, aFormat);
    const std::string text = Format(aFormat, args);
    va_end(args);
    message(MESSAGE_PRIORITY_CRITICAL, "%s", text.c_str());
    std::vector<CriticalMessageCallback*> callbacks;
    {
        std::lock_guard lock(mMutex);
        callbacks = mCriticalCallbacks;
    }
    for (CriticalMessageCallback* callback : callbacks)
        callback->handleCritical(text.c_str());
}
