// The GUI library's event log ("Interface.log"), in the library's own line
// format ("dd/mm/yyyy hh:mm:ss (Std) <tab><message>").
//
// The library's default logger formats every event, the many informative
// ones below its level included, with a time-zone look-up each (a stat of
// the zone file), before it decides not to write it: a state change of the
// interface logs thousands of them. This one drops an event above its level
// before anything is made of it. Events that come before the file is named
// are kept (at most MaxEarlyEvents) and written when it is. Standard and
// finer lines are buffered (a start writes hundreds), errors and warnings
// flushed at once.
//
// Made and named before the GUI system and deleted after it by the one who
// made it (the library uses a logger that exists and leaves it alone, its
// file and level included). Game thread.
#pragma once

#include <CEGUI/Logger.h>

#include <cstddef>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class ARVInterfaceLogger final : public CEGUI::Logger
{
public:
    // What the library logs before the file is named: its banner and a
    // few lines of start-up.
    static constexpr std::size_t MaxEarlyEvents = 256;

    ARVInterfaceLogger() = default;
    ~ARVInterfaceLogger() override = default;

    void logEvent(const CEGUI::String& aMessage, CEGUI::LoggingLevel aLevel = CEGUI::Standard) override;
    void setLogFilename(const CEGUI::String& aFileName, bool aAppend = false) override;
    // Writes out the lines still buffered (the owner calls it when a start
    // of the interface is over and after each frame).
    void flush();

    // The line an event is written as (its time as given), end of line
    // included.
    static std::string FormatLine(const std::tm& aTime, CEGUI::LoggingLevel aLevel, const std::string& aMessage);

private:
    void write(const std::string& aLine, CEGUI::LoggingLevel aLevel);
    const std::tm& now();

    std::ofstream mFile;
    bool mNamed = false;
    std::vector<std::pair<std::string, CEGUI::LoggingLevel>> mEarly;
    // The local time of the second last asked for, looked up once a second.
    std::time_t mSecond = -1;
    std::tm mTime{};
};
