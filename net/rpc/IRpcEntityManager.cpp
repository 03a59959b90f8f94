/*
 * Keeps one process-wide pointer to the entity manager, null until SetInstance is called; it is
 * borrowed and never deleted here.
 */
#include "net/rpc/IRpcEntityManager.h"

namespace ARVNetworkManager
{
    namespace
    {
        IRpcEntityManager* gEntityManager = nullptr;
    }

    IRpcEntityManager* IRpcEntityManager::GetInstance() { return gEntityManager; }

    void IRpcEntityManager::SetInstance(IRpcEntityManager* aManager) { gEntityManager = aManager; }
}
