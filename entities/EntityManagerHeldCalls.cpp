// Method calls for entities the client does not have yet: held in arrival
// order, replayed once the entity exists, dropped when it leaves first.
#include "entities/EntityManager.h"

#include "net/rpc/RpcRegistry.h"

#include <algorithm>
#include <utility>

void EntityManager::dispatchMethod(GameEntityBase& aEntity, std::int32_t aMessageId, BinaryIStream& aArguments) const
{
    const ARVNetworkManager::RpcRegistry& registry =
        mRpcRegistry != nullptr ? *mRpcRegistry : ARVNetworkManager::RpcRegistry::GetInstance();
    registry.DispatchIncoming(aEntity.getEntityId(), aEntity.getEntityTypeId(), aMessageId, aArguments);
}

bool EntityManager::replayHeldCalls(GameEntityBase* aEntity)
{
    if (aEntity == nullptr)
        return false;
    const auto found = mHeldCalls.find(aEntity->getEntityId());
    if (found == mHeldCalls.end())
        return false;
    // Out of the map first: a replay only queues events, but nothing of the
    // list may be reached through the map while it is being replayed.
    std::vector<HeldCall> calls = std::move(found->second);
    mHeldCalls.erase(found);
    mNumHeldCalls -= std::min(mNumHeldCalls, calls.size());
    for (HeldCall& call : calls)
    {
        dispatchMethod(*aEntity, call.mMessageId, *call.mArguments);
        call.mArguments.reset();
    }
    return !calls.empty();
}

void EntityManager::dropHeldCalls(EntityID aId)
{
    if (const auto found = mHeldCalls.find(aId); found != mHeldCalls.end())
    {
        mNumHeldCalls -= std::min(mNumHeldCalls, found->second.size());
        mHeldCalls.erase(found);
    }
    mPendingEnters.erase(aId);
}

void EntityManager::clearHeldCalls()
{
    mHeldCalls.clear();
    mNumHeldCalls = 0;
}

std::size_t EntityManager::numHeldCalls(EntityID aId) const
{
    const auto found = mHeldCalls.find(aId);
    return found != mHeldCalls.end() ? found->second.size() : 0;
}

std::int32_t EntityManager::getPendingEnters(EntityID aId) const
{
    const auto found = mPendingEnters.find(aId);
    return found != mPendingEnters.end() ? found->second : 0;
}
