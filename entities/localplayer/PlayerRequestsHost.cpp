#include "entities/localplayer/PlayerRequestsHost.h"

#include "entities/GameEntityManager.h"

#include "common/DRXLogText.h"
#include "common/DRXString.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"

std::uint16_t PlayerRequestsEngineHost::entityTypeIdOfName(std::string_view aTypeName) const
{
    const GameEntityManager* manager = GameEntityManager::Instance();
    return manager != nullptr ? manager->typeIdOfName(aTypeName) : INVALID_ENTITY_TYPE_ID;
}

ULevel* PlayerRequestsEngineHost::getCurrentLevel() const
{
    return ULevel::GetCurrent();
}

void PlayerRequestsEngineHost::writeLocalFeedback(const std::wstring& aText)
{
    debugf("Chat", "Local feedback not shown (chat not built yet): %s", DRX::logText(aText).c_str());
}
