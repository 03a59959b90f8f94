/*
 * Answers each host query by forwarding it to the engine or chat at the moment of the call;
 * nothing is cached here.
 */
#include "entities/localplayer/PlayerRequestsHost.h"

#include "entities/GameEntityManager.h"

#include "entities/localplayer/LocalChat.h"
#include "platform/engine/UnLevel.h"

std::uint16_t PlayerRequestsEngineHost::entityTypeIdOfName(std::string_view aTypeName) const
{
    const GameEntityManager* manager = GameEntityManager::Instance();
    // With no manager, the caller gets the same invalid id as for an undefined name.
    return manager != nullptr ? manager->typeIdOfName(aTypeName) : INVALID_ENTITY_TYPE_ID;
}

ULevel* PlayerRequestsEngineHost::getCurrentLevel() const
{
    return ULevel::GetCurrent();
}

void PlayerRequestsEngineHost::writeLocalFeedback(const std::wstring& aText)
{
    LocalChat::writeFeedback(aText);
}
