/*
 * Collects the text about each entity's appearance and carries it to the log file by way of
 * events. An EntityAppearanceLog gathers lines in memory and publishes them as one block when its
 * last reference goes, while logAppearanceLine publishes single stamped lines. Both go through
 * PublishAppearanceLog, whose event the device receives and writes. The device subscribes in its
 * constructor, so text published before the first GetInstance call does not reach the file.
 */
#include "player/appearance/AppearanceLog.h"

#include "common/DRXString.h"
#include "entities/AppearanceBackend.h"
#include "entities/EntityManager.h"
#include "entities/GameBeing.h"
#include "events/ARVEventManager.h"
#include "events/FrameworkEvents.h"
#include "platform/engine/Core.h"

#include <filesystem>
#include <iomanip>

bool GAppearanceLogging = false;

namespace
{
    const wchar_t* const Rule = L"//----------------------------------------------------------------------------";
}

ARVAppearanceLog::ARVAppearanceLog(std::string aPath) : mPath(std::move(aPath))
{
    // A failure here is not reported: if the file then cannot be opened, write returns without
    // doing anything.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(mPath).parent_path(), ignored);
    // Truncates, so the file holds the entries of the current run only.
    mFile.open(mPath, std::ios::out | std::ios::trunc);
    ARVEventManager::GetInstance().Connect(this, &ARVAppearanceLog::onLogEvent);
    ARVEventManager::GetInstance().Connect(this, &ARVAppearanceLog::onLoggingChanged);
}

ARVAppearanceLog& ARVAppearanceLog::GetInstance()
{
    static ARVAppearanceLog* device = [] {
        auto* made = new ARVAppearanceLog(appUserDir() + "/Logs/Appearance.log");
        made->write(L"Local time zone: " + DRX::widen(DRX::DateTime::timeZoneName()));
        return made;
    }();
    return *device;
}

void ARVAppearanceLog::write(const std::wstring& aText)
{
    // Held over both the write and the flush, so entries from different threads cannot mix. A
    // block of several lines gets one prefix, on its first line.
    std::lock_guard lock(mMutex);
    if (!mFile.is_open())
        return;
    mFile << "Log: " << DRX::narrow(aText) << '\n';
    mFile.flush();
}

void ARVAppearanceLog::flush()
{
    std::lock_guard lock(mMutex);
    if (mFile.is_open())
        mFile.flush();
}

void ARVAppearanceLog::onLogEvent(const LogEvent* aEvent, void*)
{
    if (aEvent != nullptr)
        write(aEvent->mText);
}

void ARVAppearanceLog::onLoggingChanged(const Event_Property_AppearanceLogging* aEvent, void*)
{
    bool on = false;
    if (aEvent != nullptr && aEvent->getProperty("value", on))
        GAppearanceLogging = on;
}

void PublishAppearanceLog(const std::wstring& aText)
{
    const ARVAppearanceLog::LogEvent event{aText};
    ARVEventManager::GetInstance().EmitImmediate(&event);
}

void writeTimeOfDay(std::wostream& aStream, const DRX::DateTime& aTime)
{
    const DRX::DateTimeParts parts = aTime.splitLocal();
    // The width applies to the next field only, but the fill character stays on the stream, so the
    // caller's is put back at the end. Five past nine comes out as 09:05:00.000.
    const wchar_t fill = aStream.fill(L'0');
    aStream << std::setw(2) << parts.hour << L':' << std::setw(2) << parts.minute << L':' << std::setw(2)
            << parts.second << L'.' << std::setw(3) << parts.millisecond;
    aStream.fill(fill);
}

void logAppearanceLine(const std::wstring& aText)
{
    if (!GAppearanceLogging)
        return;
    DRX::DateTime now;
    now.now();
    std::wostringstream line;
    writeTimeOfDay(line, now);
    line << L": " << aText;
    PublishAppearanceLog(line.str());
}

DRX::RefCountedObj<EntityAppearanceLog> EntityAppearanceLog::create(std::int32_t aEntityId)
{
    return DRX::RefCountedObj<EntityAppearanceLog>(new EntityAppearanceLog(aEntityId));
}

EntityAppearanceLog::EntityAppearanceLog(std::int32_t aEntityId)
{
    // Taken before the flag is tested, so the elapsed time has a valid start even if logging is
    // switched on later.
    mStarted.now();
    if (!GAppearanceLogging)
        return;
    mText << Rule << L'\n';
    writeTimeOfDay(mText, mStarted);
    mText << L"\n  Beginning appearnace log for entity: " << aEntityId << L"  -  ";
    const GameEntityBase* entity = EntityManager::FindEntity(aEntityId, true);
    if (entity == nullptr)
        mText << L"[Entity not in client AOI]";
    else
    {
        mText << L'[' << AppearanceClassName(*entity) << L"] ";
        if (const auto* being = dynamic_cast<const GameBeing*>(entity))
            mText << L" '" << (being->getBeingName().empty() ? std::wstring(L"<no name>") : being->getBeingName())
                  << L'\'';
    }
    mText << L'\n';
}

EntityAppearanceLog::~EntityAppearanceLog()
{
    // The flag is read again here: text gathered earlier is discarded if logging has been switched
    // off since.
    if (!GAppearanceLogging)
        return;
    DRX::DateTime now;
    now.now();
    const DRX::DateTime elapsed = now - mStarted;
    mText << L"  End of entity appearance log\n  Elapsed time: " << elapsed.timeOfDay() << L" ms\n" << Rule;
    PublishAppearanceLog(mText.str());
}

void EntityAppearanceLog::line(const std::wstring& aText)
{
    if (GAppearanceLogging)
        mText << aText << L'\n';
}
