#include "entities/GameEntityServices.h"

#include "entities/WorldMovementConstants.h"

namespace
{
    GameEntityServices* GInstalled = nullptr;
}

GameEntityServices& GameEntityServices::Get()
{
    static GameEntityServices neutral;
    return GInstalled != nullptr ? *GInstalled : neutral;
}

void GameEntityServices::Install(GameEntityServices* aServices)
{
    GInstalled = aServices;
}

const WorldMovementConstants& GameEntityServices::getWorldConstants() const
{
    static const WorldMovementConstants none;
    return none;
}
