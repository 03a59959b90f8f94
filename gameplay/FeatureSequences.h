// Plays one entry of a cooked Kismet event set for the gameplay features
// (missions, dialogs): the entry of aSequenceId bound to aOwner, with
// aTarget (when not null) added as a primary target, then fired with output
// selector 0. Nothing happens without a set, an owner or such an entry.
#pragma once

#include "common/DRXCountedBase.h"

#include <cstdint>

class AActor;
class GameEntity;

namespace FeatureSequences
{
    void Play(const DRX::RefCountedObj<DRX::CountedBase>& aSet, std::int32_t aSequenceId, AActor* aOwner,
              AActor* aTarget);
    // The local player's entity when it is a game entity with an actor.
    GameEntity* LocalPlayerEntity();
    AActor* ActorOf(const GameEntity* aEntity);
}
