#include "entities/GameAccount.h"

#include "entities/BaseAppearanceJob.h"

GameAccount::GameAccount() = default;

GameAccount::~GameAccount() = default;

DRX::RefCountedObj<BaseAppearanceJob> GameAccount::createAppearanceJob(AppearanceBackend&)
{
    return {};
}
