/*
 * Stands in the driver's connection slot without moving data, and passes a close on to the driver.
 */
#include "net/UBWConnection.h"

#include "platform/engine/UnNetDriver.h"

FString UBWConnection::LowLevelDescribe()
{
    return URL.Host + L" " + LowLevelGetRemoteAddress() + L" state: " + StateText(State);
}

void UBWConnection::LowLevelSend(const void* aData, std::int32_t aCount)
{
    static_cast<void>(aData);
    static_cast<void>(aCount);
}

std::int32_t UBWConnection::IsNetReady(bool aSaturate)
{
    static_cast<void>(aSaturate);
    return 1;
}

void UBWConnection::Close()
{
    if (Driver != nullptr)
    {
        // The driver is called before Detach, which clears the pointer to it.
        State = USOCK_Closed;
        Driver->CloseServerConnection();
    }
    Detach();
}

void UBWConnection::Detach()
{
    if (Driver != nullptr && Driver->ServerConnection != nullptr)
    {
        const bool ours = Driver->ServerConnection == this;
        checkMsg(ours, "Driver->ServerConnection == this");
        // An empty slot skips this block, so a second Detach does no harm.
        if (ours)
            Driver->ServerConnection = nullptr;
    }
    Driver = nullptr;
    PackageMap = nullptr;
}
