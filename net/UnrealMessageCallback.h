// UnrealMessageCallback: takes over the server platform's development and
// critical messages (DebugFilter.h) and writes them to the log under the
// logger "BigWorld", at the level of each message's priority, so the
// platform prints nothing of its own. One process-wide instance, made by the
// first Install and destroyed at process exit (leaving the platform's lists).
#pragma once

#include "platform/server/DebugFilter.h"

#include <log4cxx/logger.h>

class UnrealMessageCallback : public DebugMessageCallback, public CriticalMessageCallback
{
public:
    // The logger the platform's messages go to.
    static constexpr const char* LoggerName = "BigWorld";
    // A formatted message is cut to this many bytes less one: a message is a
    // line of the log, not a data dump.
    static constexpr int MessageBufferSize = 1024;

    // Replaces every message and critical callback of the platform with the
    // one instance (critical list first). Called when the game or editor
    // engine initialises; calling it again changes nothing more.
    static void Install();
    static UnrealMessageCallback& GetInstance();

    // Formats, cuts, drops one trailing newline, logs; always true.
    bool handleMessage(int aComponentPriority, int aMessagePriority, const char* aFormat, va_list aArgs) override;
    // Nothing: the platform hands every critical message to handleMessage
    // first, which has logged it.
    void handleCritical(const char* aMessage) override;

private:
    UnrealMessageCallback();
    // Leaves the platform's lists, which outlive it.
    ~UnrealMessageCallback() override;

    log4cxx::LoggerPtr mLogger;
};
