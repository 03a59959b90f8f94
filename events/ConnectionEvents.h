// Plain events of the server connection, all without subject.
#pragma once

#include <cstdint>
#include <memory>
#include <sstream>

class ServerConnection;

// Queued owned by the net driver when log-on completed and the connection is
// online, before the entity manager and the engine are told.
struct Event_Net_Connected
{
};

// Queued owned by the net driver's tick when it finds the connection offline
// outside log-on, before the entity manager is told.
struct Event_Net_Disconnected
{
    // True when the client closed the connection itself (failed send,
    // transport exception, inactivity, the driver closing); false only when
    // the server logged the client off.
    bool mClientInitiated = false;
};

// Delivered at once by the net driver before it sends the log-on request:
// exactly one subscriber (the entity manager) writes the 16-byte digest of the
// entity definitions into the connection and sets mIsHandled, which the
// driver then requires.
struct Event_Net_GetProtocolDigest
{
    bool mIsHandled = false;
    ServerConnection* mConnection = nullptr; // not owned
};

// Queued owned by the entity manager for each proxy-data message. The event
// owns the stream, which goes with it after the broadcast: a subscriber that
// needs the bytes later copies them during delivery.
struct Event_Net_ProxyData
{
    std::int32_t mProxyDataId = 0; // the message's first byte
    std::unique_ptr<std::stringstream> mData; // the rest of the message
};
