/*
 * Holds the link between a connection and its driver, which point at each other, and takes it
 * apart from the connection's side.
 */
#include "platform/engine/UnNetConnection.h"

#include "platform/engine/UnNetDriver.h"

UNetConnectionBase::~UNetConnectionBase()
{
    // The slot may already hold another connection, which must stay.
    if (Driver != nullptr && Driver->ServerConnection == this)
        Driver->ServerConnection = nullptr;
}

void UNetConnectionBase::InitConnection(UNetDriver* aDriver, FSocket* aSocket, const FInternetAddr& aRemoteAddr,
                                        EConnectionState aState, bool aOpenedLocally, const FURL& aURL,
                                        std::int32_t aMaxPacket, std::int32_t aPacketOverhead)
{
    Driver = aDriver;
    Socket = aSocket;
    RemoteAddr = aRemoteAddr;
    State = aState;
    bOpenedLocally = aOpenedLocally;
    URL = aURL;
    MaxPacket = aMaxPacket;
    PacketOverhead = aPacketOverhead;
}

void UNetConnectionBase::Detach()
{
    // With the driver forgotten, the destructor no longer touches its slot; the slot itself is
    // left for the driver to clear.
    Driver = nullptr;
    PackageMap = nullptr;
}

const wchar_t* UNetConnectionBase::StateText(EConnectionState aState)
{
    switch (aState)
    {
    case USOCK_Pending:
        return L"Pending";
    case USOCK_Open:
        return L"Open";
    case USOCK_Closed:
        return L"Closed";
    default:
        return L"Invalid";
    }
}

void UNetConnectionBase::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // Passing through AddReferencedObject also drops a null driver.
    AddReferencedObject(aObjects, Driver);
}
