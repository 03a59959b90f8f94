// UNetConnectionBase: one engine network connection of a net driver, as the
// engine's world sees it (its driver, state, address and URL). A game net
// driver that carries its own traffic fills the driver's server-connection
// slot with a connection of its own class, which answers these operations.
// Engine object: made by the object system, never deleted by code. Main
// thread only.
#pragma once

#include "platform/engine/UnObject.h"
#include "platform/engine/UnURL.h"

#include <cstdint>

class FSocket;
class UNetDriver;

enum EConnectionState : std::int32_t
{
    USOCK_Invalid = 0,
    USOCK_Closed = 1,
    USOCK_Pending = 2,
    USOCK_Open = 3,
};

// An IPv4 address as the socket layer gives it: family 2, port and address
// in network byte order.
struct FInternetAddr
{
    std::uint16_t Family = 2;
    std::uint16_t Port = 0;
    std::uint32_t Addr = 0;
};

class UNetConnectionBase : public UObject
{
    DECLARE_CLASS(UNetConnectionBase, UObject, CLASS_Transient | CLASS_Intrinsic, Engine)

    // Leaves its driver's server-connection slot when it is still there.
    ~UNetConnectionBase() override;

    // Sets every field from the arguments. aSocket may be null (a connection
    // that carries no engine traffic).
    virtual void InitConnection(UNetDriver* aDriver, FSocket* aSocket, const FInternetAddr& aRemoteAddr,
                                EConnectionState aState, bool aOpenedLocally, const FURL& aURL,
                                std::int32_t aMaxPacket, std::int32_t aPacketOverhead);

    virtual FString LowLevelGetRemoteAddress() { return FString(); }
    virtual FString LowLevelDescribe() { return FString(); }
    virtual void LowLevelSend(const void* aData, std::int32_t aCount)
    {
        static_cast<void>(aData);
        static_cast<void>(aCount);
    }
    // 1 when the connection can take more; 0 when saturated.
    virtual std::int32_t IsNetReady(bool aSaturate)
    {
        static_cast<void>(aSaturate);
        return 1;
    }
    // The state becomes closed.
    virtual void Close() { State = USOCK_Closed; }
    // Leaves the driver: the driver and the package map become null.
    virtual void Detach();

    // The connection's text for "Pending", "Open", "Closed", else "Invalid".
    static const wchar_t* StateText(EConnectionState aState);

    UNetDriver* Driver = nullptr;
    FSocket* Socket = nullptr;
    FInternetAddr RemoteAddr;
    EConnectionState State = USOCK_Invalid;
    bool bOpenedLocally = false;
    FURL URL;
    std::int32_t MaxPacket = 0;
    std::int32_t PacketOverhead = 0;
    // The engine's object-replication map; the game's connections have none.
    UObject* PackageMap = nullptr;

    // Keeps the driver alive while the connection is reached.
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
