#include "ui/ARVInterfaceLogger.h"

#include <cstdio>
#include <iterator>

std::string ARVInterfaceLogger::FormatLine(const std::tm& aTime, CEGUI::LoggingLevel aLevel,
                                           const std::string& aMessage)
{
    // The library's codes, by level from Errors to Insane.
    static constexpr const char* Codes[] = {"(Error)\t", "(Warn)\t", "(Std) \t", "(Info) \t", "(Insan)\t"};
    const auto level = static_cast<std::size_t>(aLevel);
    const char* code = level < std::size(Codes) ? Codes[level] : "(Unkwn)\t";
    // "dd/mm/yyyy hh:mm:ss " and the code: 29 characters with the terminator
    // (room for fields of any int's width, which a tm never holds).
    char prefix[96];
    std::snprintf(prefix, sizeof(prefix), "%02d/%02d/%04d %02d:%02d:%02d %s", aTime.tm_mday, aTime.tm_mon + 1,
                  aTime.tm_year + 1900, aTime.tm_hour, aTime.tm_min, aTime.tm_sec, code);
    std::string line(prefix);
    line += aMessage;
    line += '\n';
    return line;
}

const std::tm& ARVInterfaceLogger::now()
{
    const std::time_t second = std::time(nullptr);
    if (second != mSecond)
    {
        mSecond = second;
        localtime_r(&second, &mTime);
    }
    return mTime;
}

void ARVInterfaceLogger::logEvent(const CEGUI::String& aMessage, CEGUI::LoggingLevel aLevel)
{
    if (aLevel > getLoggingLevel())
        return;
    std::string line = FormatLine(now(), aLevel, aMessage.c_str());
    if (mNamed)
        write(line, aLevel);
    else if (mEarly.size() < MaxEarlyEvents)
        mEarly.emplace_back(std::move(line), aLevel);
}

void ARVInterfaceLogger::setLogFilename(const CEGUI::String& aFileName, bool aAppend)
{
    if (mFile.is_open())
        mFile.close();
    mFile.clear();
    mFile.open(aFileName.c_str(), aAppend ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
    mNamed = true;
    // The early events, as far as the level set since lets them through.
    for (const auto& [line, level] : std::exchange(mEarly, {}))
    {
        if (level <= getLoggingLevel())
            write(line, level);
    }
}

void ARVInterfaceLogger::write(const std::string& aLine, CEGUI::LoggingLevel aLevel)
{
    if (!mFile.is_open())
        return;
    mFile << aLine;
    // Errors and warnings reach the file at once, with all before them: a
    // crash report packs the log. The many standard lines of a start (an
    // image, a window each) go out with the stream's buffer, or at flush.
    if (aLevel <= CEGUI::Warnings)
        mFile.flush();
}

void ARVInterfaceLogger::flush()
{
    if (mFile.is_open())
        mFile.flush();
}
