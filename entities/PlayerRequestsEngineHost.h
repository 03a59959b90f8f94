// PlayerRequestsEngineHost: the local player's requests on the engine
// stand-in: entity types from the game entity manager's definitions, the
// persistent level of GWorld. The chat is not built yet: a feedback line is
// logged as such and shown nowhere. Game thread only.
#pragma once

#include "entities/PlayerRequestsHost.h"

class PlayerRequestsEngineHost : public PlayerRequestsHost
{
public:
    std::uint16_t entityTypeIdOfName(std::string_view aTypeName) const override;
    ULevel* getCurrentLevel() const override;
    void writeLocalFeedback(const std::wstring& aText) override;
};
