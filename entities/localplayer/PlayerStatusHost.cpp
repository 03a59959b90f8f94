/*
 * Supplies the player status with live engine data: clocks, connection figures, server options,
 * chat output and Kismet plays. Most calls forward directly; the connection is the exception,
 * being looked up anew on each request and handed out through the one Link member, which converts
 * its figures to the report's types.
 */
#include "entities/localplayer/PlayerStatusHost.h"

#include "entities/LevelScriptEvents.h"

#include "entities/GameEntity.h"

#include "entities/localplayer/LocalChat.h"
#include "input/SystemOptionManager.h"
#include "net/UBWNetDriver.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"
#include "platform/os/OSTime.h"
#include "platform/server/ServerConnection.h"

double PlayerStatusEngineHost::getSeconds() const
{
    return OS::Seconds();
}

std::uint32_t PlayerStatusEngineHost::getTickCount() const
{
    // Milliseconds, wrapping like the system tick count.
    return static_cast<std::uint32_t>(OS::PerformanceCounter() / 1000000u);
}

const PerformanceReport::Connection* PlayerStatusEngineHost::getServerConnection()
{
    // A missing world, a missing driver and a driver of another class all end up as null here.
    auto* driver = GWorld != nullptr ? dynamic_cast<UBWNetDriver*>(GWorld->NetDriver) : nullptr;
    const ServerConnection* connection = driver != nullptr ? driver->GetServerConnection() : nullptr;
    if (connection == nullptr || !connection->online())
        return nullptr;
    // The same Link is reused, so a later call can redirect a pointer returned earlier; callers
    // should fetch it again rather than keep it.
    mLink.mConnection = connection;
    return &mLink;
}

double PlayerStatusEngineHost::getServerTime() const
{
    return UBWNetDriver::GetServerTime();
}

void PlayerStatusEngineHost::writeLocalFeedback(const std::wstring& aText)
{
    LocalChat::writeFeedback(aText);
}

DRX::TypedPropertyList PlayerStatusEngineHost::collectServerOptions()
{
    DRX::TypedPropertyList options;
    SystemOptionManager::GetInstance().collectServerOptions(options);
    return options;
}

void PlayerStatusEngineHost::playKismetSequence(GameEntity& aBeing, std::int32_t aSequenceId)
{
    LevelScriptEvents::playEntityEvent(aBeing, aSequenceId);
}

float PlayerStatusEngineHost::Link::roundTripTime() const
{
    return static_cast<float>(mConnection->latency());
}

PerformanceReport::Counters PlayerStatusEngineHost::Link::counters() const
{
    // The casts keep the low 32 bits, so a total of 4294967301 bytes is reported as 5.
    return PerformanceReport::Counters{static_cast<std::uint32_t>(mConnection->bytesReceived()),
                                       static_cast<std::uint32_t>(mConnection->bytesSent()),
                                       static_cast<std::uint32_t>(mConnection->packetsReceived()),
                                       static_cast<std::uint32_t>(mConnection->packetsSent())};
}
