#include "net/IARVEntityManager.h"

namespace
{
    IARVEntityManager* gInstance = nullptr;
}

IARVEntityManager* IARVEntityManager::GetInstance()
{
    return gInstance;
}

void IARVEntityManager::SetInstance(IARVEntityManager* aManager)
{
    gInstance = aManager;
}
