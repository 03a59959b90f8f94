// PlayerRequestsHost: what the local player's requests and debug displays
// need beyond the entity model: the entity type names of the loaded
// definitions, the engine level the debug actors are spawned in, and the
// chat. Every operation has a neutral default, so this class is itself a
// host that does nothing. PlayerRequestsEngineHost implements it on the
// engine; tests give their own. Game thread only.
#pragma once

#include "platform/server/ServerMessageHandler.h"

#include <cstdint>
#include <string>
#include <string_view>

class ULevel;

class PlayerRequestsHost
{
public:
    virtual ~PlayerRequestsHost() = default;

    // The loaded definitions' type id of an entity type name, or
    // INVALID_ENTITY_TYPE_ID when they do not define it.
    virtual std::uint16_t entityTypeIdOfName(std::string_view aTypeName) const
    {
        (void)aTypeName;
        return INVALID_ENTITY_TYPE_ID;
    }
    // The current level, where the debug actors are spawned and searched;
    // null while there is none.
    virtual ULevel* getCurrentLevel() const { return nullptr; }
    // A line of local feedback in the chat output.
    virtual void writeLocalFeedback(const std::wstring& aText) { (void)aText; }
};

// PlayerRequestsEngineHost: the local player's requests on the engine
// stand-in: entity types from the game entity manager's definitions, the
// persistent level of GWorld, feedback lines through the chat communicator.
// Game thread only.
class PlayerRequestsEngineHost : public PlayerRequestsHost
{
public:
    std::uint16_t entityTypeIdOfName(std::string_view aTypeName) const override;
    ULevel* getCurrentLevel() const override;
    void writeLocalFeedback(const std::wstring& aText) override;
};
