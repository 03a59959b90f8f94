// LocalAccess: who may use the game masters' commands on the local server.
// A game-master method is one that the entity type "ARVGmPlayer" declares
// and its parent type does not; only a session whose log-on carries the
// right may call one. Without it the call is not played, and the client is
// told on its player-communication method (channel 8, the server's) that it
// has no access.
//
// The right comes with the log-on credentials: for an account of the web
// login, its value "GameMaster" set to 1 in the accounts file; for the
// credentials of the environment, ARV_LOCALSERVER_GAME_MASTER set to 1.
#pragma once

#include "tools/localserver/LocalWorld.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace LocalAccess
{
    // The type that holds the game masters' methods.
    inline constexpr const char* GameMasterType = "ARVGmPlayer";
    // What the refused client is told.
    inline constexpr const char* Refusal = "You do not have access to that command.";

    bool IsGameMasterMethod(const EntityDescriptionMap& aDefinitions, const EntityDescription& aTarget,
                            const MethodDescription& aMethod);

    // The refusal as a call of aTarget's "onPlayerCommunication"; none when
    // the type has no such client method.
    std::optional<LocalCall> RefusalCall(const EntityDescription& aTarget);

    // The names of the accounts of aAccountsFile with the right; none when
    // the file cannot be read (the web login reports that itself).
    std::set<std::string> GameMasterAccounts(const std::filesystem::path& aAccountsFile);
}
