// UBWConnection: the engine connection object that fills the net driver's
// server-connection slot while a UBWNetDriver is logging on or online, so the
// engine's world sees an ordinary client connection ("IpDrv.BWConnection").
// It carries no traffic: the server platform's connection does. It is made
// pending by UBWNetDriver::InitConnect and stays pending until it is closed
// and detached when the connection ends. Main thread only.
#pragma once

#include "platform/engine/UnNetConnection.h"

class UBWConnection : public UNetConnectionBase
{
    DECLARE_CLASS(UBWConnection, UNetConnectionBase, CLASS_Transient, IpDrv)

    // Always empty: the engine has no address for the server.
    FString LowLevelGetRemoteAddress() override { return FString(); }
    // "<URL host> <remote address> state: Pending|Open|Closed|Invalid".
    FString LowLevelDescribe() override;
    // Does nothing: there is no engine traffic.
    void LowLevelSend(const void* aData, std::int32_t aCount) override;
    std::int32_t IsNetReady(bool aSaturate) override;
    // With a driver: closed, and the driver's CloseServerConnection; then Detach.
    void Close() override;
    // Leaves the driver's slot, which must hold this connection (check
    // "Driver->ServerConnection == this"; another one stays where it is);
    // the driver and the package map become null.
    void Detach() override;
};
