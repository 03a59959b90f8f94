// The platform's development messages: what the server platform's own code
// (the server connection, the log-on stages) says about its work, by
// priority. The game decides where they go by installing callbacks (its
// UnrealMessageCallback sends them to the log); a message no callback takes
// goes to standard error.
//
// The transport and the resource manager write theirs as stream expressions
// (MF_INFO, MF_WARNING, MF_ERROR: one line each, the newline added).
// Callbacks are installed at start-up, before other threads run; messages
// may come from any thread, and a callback must be thread-safe.
#pragma once

#include <cstdarg>
#include <mutex>
#include <sstream>
#include <vector>

enum DebugMessagePriority : int
{
    MESSAGE_PRIORITY_TRACE,
    MESSAGE_PRIORITY_DEBUG,
    MESSAGE_PRIORITY_INFO,
    MESSAGE_PRIORITY_NOTICE,
    MESSAGE_PRIORITY_WARNING,
    MESSAGE_PRIORITY_ERROR,
    MESSAGE_PRIORITY_CRITICAL,
};

class DebugMessageCallback
{
public:
    virtual ~DebugMessageCallback() = default;
    // True when the message was dealt with: no later callback and no default
    // output sees it. aArgs is the callback's own copy.
    virtual bool handleMessage(int aComponentPriority, int aMessagePriority, const char* aFormat, va_list aArgs) = 0;
};

class CriticalMessageCallback
{
public:
    virtual ~CriticalMessageCallback() = default;
    // A critical message, formatted. The platform goes on after it.
    virtual void handleCritical(const char* aMessage) = 0;
};

class DebugFilter
{
public:
    // Created on first use, never destroyed.
    static DebugFilter& instance();

    // Callbacks are not owned; each must stay until it is cleared.
    void addMessageCallback(DebugMessageCallback* aCallback);
    void addCriticalCallback(CriticalMessageCallback* aCallback);
    void clearMessageCallbacks();
    void clearCriticalCallbacks();
    // Removes every installation of aCallback (one that goes away).
    void removeCallback(const void* aCallback);

    void message(int aMessagePriority, const char* aFormat, ...) __attribute__((format(printf, 3, 4)));
    void vmessage(int aMessagePriority, const char* aFormat, va_list aArgs);
    // Goes to the message callbacks at MESSAGE_PRIORITY_CRITICAL, then to every
    // critical callback.
    void critical(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));

private:
    DebugFilter() = default;

    std::mutex mMutex;
    std::vector<DebugMessageCallback*> mMessageCallbacks;
    std::vector<CriticalMessageCallback*> mCriticalCallbacks;
};

#define TRACE_MSG(...) DebugFilter::instance().message(MESSAGE_PRIORITY_TRACE, __VA_ARGS__)
#define DEBUG_MSG(...) DebugFilter::instance().message(MESSAGE_PRIORITY_DEBUG, __VA_ARGS__)
#define INFO_MSG(...) DebugFilter::instance().message(MESSAGE_PRIORITY_INFO, __VA_ARGS__)
#define NOTICE_MSG(...) DebugFilter::instance().message(MESSAGE_PRIORITY_NOTICE, __VA_ARGS__)
#define WARNING_MSG(...) DebugFilter::instance().message(MESSAGE_PRIORITY_WARNING, __VA_ARGS__)
#define ERROR_MSG(...) DebugFilter::instance().message(MESSAGE_PRIORITY_ERROR, __VA_ARGS__)
#define CRITICAL_MSG(...) DebugFilter::instance().critical(__VA_ARGS__)

// One message written as a stream expression, e.g. MF_WARNING("dropped " << n).
#define MF_STREAM_MSG_(aPriority, aMessage)                                                 \
    do                                                                                      \
    {                                                                                       \
        std::ostringstream mfText_;                                                         \
        mfText_ << aMessage << '\n';                                                        \
        DebugFilter::instance().message(aPriority, "%s", mfText_.str().c_str());            \
    } while (false)
#define MF_INFO(aMessage) MF_STREAM_MSG_(MESSAGE_PRIORITY_INFO, aMessage)
#define MF_WARNING(aMessage) MF_STREAM_MSG_(MESSAGE_PRIORITY_WARNING, aMessage)
#define MF_ERROR(aMessage) MF_STREAM_MSG_(MESSAGE_PRIORITY_ERROR, aMessage)
