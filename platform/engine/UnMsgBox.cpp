/*
 * Formats a message into a fixed buffer and passes the same text to the log and the observer.
 */
#include "platform/engine/UnMsgBox.h"

#include "platform/engine/UnLog.h"

#include <cstdarg>
#include <cstdio>

FMessageBoxObserver GMessageBoxObserver = nullptr;

void appMsgf(const char* aFormat, ...)
{
    char text[2048];
    va_list args;
    va_start(args, aFormat);
    // Longer text is cut at 2047 bytes plus the terminator.
    std::vsnprintf(text, sizeof(text), aFormat, args);
    va_end(args);

    debugf("Message", "%s", text);
    if (GMessageBoxObserver != nullptr)
        GMessageBoxObserver(text);
}
