// GameProxyPlayerHosts: the hosts of the local player proxy and its parts,
// what each needs outside the entity model. The game gives the engine's
// (GameProxyPlayerEngineHosts, in LocalPlayer.h); tests give recording or neutral ones. Each
// host outlives the proxy.
#pragma once

class GameProxyPlayerHost;
class PlayerMapTravelHost;
class PlayerRequestsHost;
class PlayerStatusHost;
class PlayerTargetingHost;

struct GameProxyPlayerHosts
{
    GameProxyPlayerHost& core;
    PlayerMapTravelHost& travel;
    PlayerTargetingHost& targeting;
    PlayerStatusHost& status;
    PlayerRequestsHost& requests;
};
