// UBWNetDriver: the engine net driver ("IpDrv.BWNetDriver") that puts the
// engine's world on the server platform's connection. It carries none of
// the engine's replication: it owns the platform's ServerConnection and the
// server-message queue, starts the log-on the player asks for, pumps the
// transport's game-thread side once per engine tick, completes the log-on
// and hands the connection to the entity manager, reports connection and
// loss of connection (Event_Net_Connected / Event_Net_Disconnected, queued
// on the hub; "BWWELCOME" / "BWFAILURE REASON=\"...\"" to the world), and
// answers the server clock for the rest of the game.
//
// States: idle (no log-on started) -> logging on (PendingLogOn set) ->
// connected (status LOGGED_ON, connection online) -> idle again on loss of
// connection or a failed log-on. A driver starts one log-on only; a new
// log-in makes a new driver (Connect), and the garbage collector destroys
// the drivers that ReleaseDrivers let go.
//
// Engine object: made by the object system and destroyed by its collector;
// Destroy (from the destructor) deletes the connection and the queue. Main
// thread only; the network thread's work reaches it only through the drain.
#pragma once

#include "platform/engine/UnNetDriver.h"
#include "platform/server/LogOnStatus.h"
#include "platform/server/LoginHandler.h"

class ARVMessageQueue;
class ServerConnection;

class UBWNetDriver : public UNetDriver
{
    DECLARE_CLASS(UBWNetDriver, UNetDriver, CLASS_Transient, IpDrv)

    // The lowest of the three intervals, seconds: the entity manager's tick
    // cannot usefully send more often than the frames it runs in.
    static constexpr float MinimumInterval = 0.05f;
    // The highest, seconds: a client that sends more seldom than this is
    // taken for gone by the server's inactivity check (30 s by default).
    static constexpr float MaximumInterval = 10.0f;

    UBWNetDriver();
    ~UBWNetDriver() override;

    // Names both engine classes ("IpDrv.BWNetDriver", "IpDrv.BWConnection")
    // so they can be found by name; start-up calls it, and Connect does.
    static void RegisterClasses();

    // The game's way of logging on (the player's proxy for "accountLogin"):
    // releases the old drivers, makes a driver of "IpDrv.BWNetDriver",
    // installs it as GWorld's net driver (rooted, notifying the world) and
    // starts its log-on.
    static void Connect(const FString& aServer, const FString& aAccountName, const FString& aPassword);
    // Lets every driver go to the garbage collector. Their held server
    // records are dropped: they belong to a session that is over.
    static void ReleaseDrivers();
    // Starts aDriver's log-on: reads the intervals and the inactivity
    // time-out, clears the entity world, makes the engine connection object,
    // gets the entity definitions' digest (check "digestEvent.isHandled") and
    // begins the log-on. Nothing when aDriver started one already. Without a
    // digest the log-on fails at once: Event_NetIn_LoginFailure with
    // NoProtocolDigestText and NoProtocolDigestNumber, and the next tick
    // reports the failure and the loss of connection as for any other.
    static constexpr const char* NoProtocolDigestText =
        "The entity definitions gave no protocol digest; the client cannot log on.";
    static constexpr std::int32_t NoProtocolDigestNumber = -6;
    static void InitConnect(UBWNetDriver* aDriver, const FString& aServer, const FString& aAccountName,
                            const FString& aPassword);
    // Passes the world name to the pending log-on of GWorld's driver.
    static void SelectServer(const FString& aServerName);
    // The server clock, seconds: 0 without a UBWNetDriver in GWorld.
    static double GetServerTime();
    // Client seconds since the server of GWorld's driver was last heard
    // from: -1 without a UBWNetDriver in GWorld or while it is offline.
    static double GetServerSilence();
    // aSpan in units of the last server tick interval (client seconds);
    // 0 without a UBWNetDriver, aSpan itself when the interval is unknown.
    static double ScaleToServerTick(double aSpan);

    // The key of a failed status's text: "LoginMessage_<key>" for the
    // statuses of LogOnStatus.h, else "LoginMessage_UnknownFailure".
    static FString LogOnFailureKey(LogOnStatusValue aStatus);
    // The localised text of that key ("Errors" of the "Engine" localisation);
    // the unknown-failure text gets the status number for its "%d".
    static FString LogOnFailureText(LogOnStatusValue aStatus);

    void TickDispatch(float aDeltaTime) override;
    virtual void LogOnSucceeded();
    virtual void LogOnFailed(LogOnStatusValue aStatus);

    void Destroy() override;
    void CloseServerConnection() override;
    // "a.b.c.d:port" of the connection's endpoint.
    FString GetNetworkAddress() override;
    bool Listen(FNetworkNotify* aNotify, const FURL& aURL, FString& aError) override;
    // The engine's current time without a connection, else its server time.
    double ServerTime() const override;

    // The platform's connection (the engine's slot ServerConnection holds
    // the UBWConnection object).
    ::ServerConnection* GetServerConnection() const { return BWServerConnection; }
    ARVMessageQueue* GetMessageQueue() const { return MessageQueue; }
    bool IsLogOnStarted() const { return bLogOnStarted; }
    bool IsLogOnPending() const { return static_cast<bool>(PendingLogOn); }

    // Seconds, from [Server] of "ARVLocal.ini", clamped into
    // MinimumInterval..MaximumInterval with a warning.
    float MinMoveUpdateInterval = 0.05f;
    float MaxMoveUpdateInterval = 3.0f;
    float MinSendInterval = 0.05f;

private:
    // Queues Event_NetIn_LoginFailure {"ErrorStr", "ErrorNum"}.
    static void QueueLogOnFailure(const char* aText, std::int32_t aNumber);
    // Reports aText to the notify as received on the connection object.
    void Report(const FString& aText);

    ::ServerConnection* BWServerConnection = nullptr;
    LoginHandlerPtr PendingLogOn;
    ARVMessageQueue* MessageQueue = nullptr;
    bool bLogOnStarted = false;
};
