/*
 * Keeps the map from entity type id to creator object, and makes entities by looking the id up and
 * calling its creator.
 */
#include "entities/GameEntityFactory.h"

#include "platform/engine/Core.h"

GameEntityFactory& GameEntityFactory::GetInstance()
{
    static GameEntityFactory factory;
    return factory;
}

void GameEntityFactory::registerCreator(std::uint16_t aTypeId, std::unique_ptr<RegisterBase> aCreator)
{
    const std::uint16_t typeId = aTypeId;
    const bool fresh = 0 == mTypeRegistry.count(typeId);
    checkMsg(fresh, "0 == mTypeRegistry.count( typeId )");
    // The first binding wins; a refused creator is destroyed when this call returns, as the
    // parameter owns it.
    if (fresh)
        mTypeRegistry.emplace(typeId, std::move(aCreator));
}

std::unique_ptr<GameEntityBase> GameEntityFactory::create(std::uint16_t aTypeId) const
{
    const auto found = mTypeRegistry.find(aTypeId);
    checkMsg(found != mTypeRegistry.end(), "FALSE");
    if (found == mTypeRegistry.end())
        return nullptr;
    return found->second->create();
}
