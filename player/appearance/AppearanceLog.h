// The appearance log: what the appearance pipeline did for each entity.
//
// Every job collects its text in an EntityAppearanceLog; the finished text
// of each, and single timestamped lines, are published as
// ARVAppearanceLog::LogEvent. The device owns "Appearance.log" in the user
// folder's Logs and writes one entry per published event. All descriptive
// text is gated by GAppearanceLogging (off); the manager's per-job timing
// line is published whatever it says. Game thread only, but for the
// device's writing, which is whole lines under a lock.
//
// The switch is the option "appearanceLogging" of the group "internal": the
// device follows its change event (Event_Property_AppearanceLogging, whose
// "value" is the new boolean), and start-up copies its saved value once.
#pragma once

#include "common/DRXCountedBase.h"
#include "common/DRXDateTime.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

extern bool GAppearanceLogging;

class Event_Property_AppearanceLogging;

class ARVAppearanceLog
{
public:
    struct LogEvent
    {
        std::wstring mText;
    };

    // Created on the first call (its file opened and the time-zone header
    // written) and never deleted.
    static ARVAppearanceLog& GetInstance();

    // One "Log: " entry, flushed.
    void write(const std::wstring& aText);
    void flush();
    const std::string& path() const { return mPath; }

    void onLogEvent(const LogEvent* aEvent, void* aSubject);
    // Sets GAppearanceLogging to the event's "value"; an event without a
    // boolean value leaves it as it is.
    void onLoggingChanged(const Event_Property_AppearanceLogging* aEvent, void* aSubject);

private:
    explicit ARVAppearanceLog(std::string aPath);

    std::mutex mMutex;
    std::string mPath;
    std::ofstream mFile;
};

// Publishes aEvent's text at once, without a subject.
void PublishAppearanceLog(const std::wstring& aText);

// hh:mm:ss.mmm of aTime in the local zone.
void writeTimeOfDay(std::wostream& aStream, const DRX::DateTime& aTime);

// When GAppearanceLogging is on: publishes the local time of day + ": " + aText.
void logAppearanceLine(const std::wstring& aText);

class EntityAppearanceLog : public DRX::CountedBase
{
public:
    static DRX::RefCountedObj<EntityAppearanceLog> create(std::int32_t aEntityId);
    ~EntityAppearanceLog();
    EntityAppearanceLog(const EntityAppearanceLog&) = delete;
    EntityAppearanceLog& operator=(const EntityAppearanceLog&) = delete;

    // The stream the pipeline writes its lines into, only while
    // GAppearanceLogging is on.
    std::wostringstream& text() { return mText; }
    // One line (text and end of line) when logging is on.
    void line(const std::wstring& aText);

private:
    explicit EntityAppearanceLog(std::int32_t aEntityId);

    std::wostringstream mText;
    DRX::DateTime mStarted;
};
