// UNetDriver: the engine's network driver, the world's way to its peers.
// The engine ticks the world's driver once a frame (TickDispatch, inside the
// world's tick). This engine carries no replication of its own: a game
// driver (the server platform's, UBWNetDriver) does all of the work in the
// hooks below.
//
// The driver's server-connection slot holds the connection object that the
// world treats as its link to the server; the driver keeps it alive for the
// garbage collector, and whichever of the two is destroyed first unlinks the
// other. Engine object: made by the object system, destroyed by its garbage
// collector. Main thread only.
#pragma once

#include "platform/engine/UnNetConnection.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnURL.h"

class FNetworkNotify;

class UNetDriver : public UObject
{
    DECLARE_CLASS(UNetDriver, UObject, CLASS_Transient | CLASS_Intrinsic, Engine)

    // Runs Destroy when nothing ran it yet.
    ~UNetDriver() override;

    // The per-frame dispatch of what the network delivered.
    virtual void TickDispatch(float aDeltaTime) { static_cast<void>(aDeltaTime); }
    // The final destruction: detaches the server connection object (its
    // Detach) and closes the low-level connection (CloseServerConnection).
    // A derived driver extends it and runs it from its own destructor, so
    // that its own hooks are still there; it runs once.
    virtual void Destroy();
    // The low-level close.
    virtual void CloseServerConnection() {}
    // This end's network address as text.
    virtual FString GetNetworkAddress() { return FString(); }
    // Starts accepting connections; false with aError when it cannot.
    virtual bool Listen(FNetworkNotify* aNotify, const FURL& aURL, FString& aError)
    {
        static_cast<void>(aNotify);
        static_cast<void>(aURL);
        aError = L"This driver does not listen";
        return false;
    }

    // The server's clock, seconds, for engine code that cannot name the
    // game's driver; this engine's own drivers have none (0).
    virtual double ServerTime() const { return 0.0; }

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    UNetConnectionBase* ServerConnection = nullptr;
    // Receives the driver's reports (text received on a connection); not owned.
    FNetworkNotify* Notify = nullptr;

protected:
    bool IsDestroyed() const { return mDestroyed; }

private:
    bool mDestroyed = false;
};

// Who hears what a net driver reports: the engine world.
class FNetworkNotify
{
public:
    virtual ~FNetworkNotify() = default;
    // Text that arrived on aConnection (the log-on reports, for instance).
    virtual void NotifyReceivedText(UNetConnectionBase* aConnection, const FString& aText) = 0;
};
