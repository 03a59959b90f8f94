// IARVEntityManager: what the server transport needs of the client entity
// manager, which lives in a higher subsystem (entities/). The manager
// implements it and plugs itself in with SetInstance when it is made; the
// server-message queue replays its records onto it, and the net driver
// connects, disconnects and ticks it.
//
// Without a manager (SetInstance never called, or called with null) the
// records are dropped unreplayed and the net driver processes the
// connection's input itself. Game thread only.
#pragma once

#include "platform/server/ServerMessageHandler.h"

class ServerConnection;
class UBWNetDriver;

class IARVEntityManager : public ServerMessageHandler
{
public:
    // The manager's own reset, which every platform reset is replayed as
    // (with aDestroyClientEntities false). A manager class that overrides
    // only one of the two resets names the other with
    // "using IARVEntityManager::onEntitiesReset;".
    using ServerMessageHandler::onEntitiesReset;
    virtual void onEntitiesReset(bool aKeepPlayerOnBase, bool aDestroyClientEntities) = 0;

    // From now on the manager's tick processes aConnection's input, sends
    // movement by aDriver's intervals and flushes the connection. Neither is
    // owned; both stay until disconnected().
    virtual void connected(ServerConnection& aConnection, UBWNetDriver& aDriver) = 0;
    // Forgets the connection and the driver, clears the entity world and
    // sends CALLBACK_ResumeServerMessages.
    virtual void disconnected() = 0;
    virtual void tick(double aDeltaSeconds) = 0;
    // True between connected() and disconnected().
    virtual bool hasServerConnection() const = 0;

    // The plugged-in manager, or null. Not owned.
    static IARVEntityManager* GetInstance();
    static void SetInstance(IARVEntityManager* aManager);
};
