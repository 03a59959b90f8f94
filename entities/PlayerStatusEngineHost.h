// PlayerStatusEngineHost: the local player's status on the engine stand-in:
// the operating system's clocks, the server connection of GWorld's net
// driver when that is the server's driver (UBWNetDriver) and connected, and
// its server clock. The chat, the option manager and the Kismet sequences
// are not built yet: their steps log what they would have done and do
// nothing else. Game thread only.
#pragma once

#include "entities/PlayerStatusHost.h"

class ServerConnection;

class PlayerStatusEngineHost : public PlayerStatusHost
{
public:
    double getSeconds() const override;
    std::uint32_t getTickCount() const override;
    const PerformanceReport::Connection* getServerConnection() override;
    double getServerTime() const override;
    void writeLocalFeedback(const std::wstring& aText) override;
    // Logs that no option is collected and returns an empty list.
    DRX::TypedPropertyList collectServerOptions() override;
    void playKismetSequence(GameEntity& aBeing, std::int32_t aSequenceId) override;

private:
    // The platform connection seen through PerformanceReport's interface;
    // the counters are reported as 32-bit values, as the report keeps them.
    class Link final : public PerformanceReport::Connection
    {
    public:
        float roundTripTime() const override;
        PerformanceReport::Counters counters() const override;

        const ServerConnection* mConnection = nullptr;
    };

    Link mLink;
};
