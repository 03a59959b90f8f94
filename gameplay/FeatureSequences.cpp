/*
 * Plays a cooked event sequence on an actor and finds the actors to play it on. Play narrows the
 * generic set to the Kismet type, has the manager bind the entry to its owner, then activates it.
 */
#include "gameplay/FeatureSequences.h"

#include "cooked/CookedKismetEvents.h"
#include "entities/GameEntity.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "platform/engine/UnPawn.h"
#include "world/SequenceManager.h"

void FeatureSequences::Play(const DRX::RefCountedObj<DRX::CountedBase>& aSet, std::int32_t aSequenceId,
                            AActor* aOwner, AActor* aTarget)
{
    if (aOwner == nullptr)
        return;
    DRX::RefCountedObj<CookedKismetEventSetData> set(dynamic_cast<CookedKismetEventSetData*>(aSet.get()));
    if (set.get() == nullptr)
        return;
    SequenceManager& manager = SequenceManager::GetInstance();
    ActionSequenceHandle handle = manager.playEventSequence(set, aSequenceId, aOwner);
    if (!handle)
        return;
    // The target is added before activation, so the sequence already has it when it fires.
    if (aTarget != nullptr)
        handle.get()->addTarget(aTarget, true);
    manager.activateEvent(*handle.get(), aSequenceId, 0);
}

GameEntity* FeatureSequences::LocalPlayerEntity()
{
    const GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    auto* entity = proxy != nullptr ? dynamic_cast<GameEntity*>(proxy->getEntity()) : nullptr;
    // An entity without a pawn counts as none, so callers can use its actor directly.
    return ActorOf(entity) != nullptr ? entity : nullptr;
}

AActor* FeatureSequences::ActorOf(const GameEntity* aEntity)
{
    return aEntity != nullptr ? aEntity->getPawn() : nullptr;
}
