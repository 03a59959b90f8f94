// PlayerStatusHost: what the local player's status needs beyond the entity
// model: the clocks, the server connection's lag and traffic, the server
// clock, the chat, the server-synchronised options and the Kismet sequences.
// Every operation has a neutral default, so this class is itself a host that
// does nothing. PlayerStatusEngineHost implements it on the engine; tests
// record the calls. Game thread only.
#pragma once

#include "common/DRXPropertyList.h"
#include "entities/localplayer/PerformanceReport.h"

#include <cstdint>
#include <string>

class GameEntity;

class PlayerStatusHost
{
public:
    virtual ~PlayerStatusHost() = default;

    // The high-resolution clock, seconds.
    virtual double getSeconds() const { return 0.0; }
    // The system tick count, milliseconds (it wraps).
    virtual std::uint32_t getTickCount() const { return 0; }
    // The connection to the server while the world's net driver is the
    // server's and it is connected; null otherwise. Valid until the next
    // call.
    virtual const PerformanceReport::Connection* getServerConnection() { return nullptr; }
    // The server clock, seconds.
    virtual double getServerTime() const { return 0.0; }
    // A line of local feedback in the chat output.
    virtual void writeLocalFeedback(const std::wstring& aText) { (void)aText; }
    // A new list of the server-synchronised options ({"name", "value"}
    // trees); empty when there are none.
    virtual DRX::TypedPropertyList collectServerOptions() { return DRX::TypedPropertyList(); }
    // Plays the sequence aSequenceId of aBeing's Kismet event set and, when
    // that yields a sequence, fires its event kind 4 with aSequenceId, then
    // releases the sequence.
    virtual void playKismetSequence(GameEntity& aBeing, std::int32_t aSequenceId)
    {
        (void)aBeing;
        (void)aSequenceId;
    }
};

// PlayerStatusEngineHost: the local player's status on the engine stand-in:
// the operating system's clocks, the server connection of GWorld's net
// driver when that is the server's driver (UBWNetDriver) and connected, and
// its server clock, the option manager's server options, and feedback lines
// through the chat communicator, and the being's event-set plays through
// the level scripts (LevelScriptEvents). Game thread only.
class ServerConnection;

class PlayerStatusEngineHost : public PlayerStatusHost
{
public:
    double getSeconds() const override;
    std::uint32_t getTickCount() const override;
    const PerformanceReport::Connection* getServerConnection() override;
    double getServerTime() const override;
    void writeLocalFeedback(const std::wstring& aText) override;
    // The option manager's server-synchronised options.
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
