/*
 * Keeps two independent global pointers, the installed services and the world constants, and
 * substitutes a default object when either is null.
 */
#include "entities/GameEntityServices.h"

#include "entities/WorldMovementConstants.h"

namespace
{
    GameEntityServices* GInstalled = nullptr;
    const WorldMovementConstants* GWorldConstants = nullptr;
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

void GameEntityServices::InstallWorldConstants(const WorldMovementConstants* aConstants)
{
    GWorldConstants = aConstants;
}

// Reads the constants' own pointer, so installing or removing services does not change the answer.
const WorldMovementConstants& GameEntityServices::getWorldConstants() const
{
    static const WorldMovementConstants none;
    return GWorldConstants != nullptr ? *GWorldConstants : none;
}
