// LocalPlayerLink: what the entity model asks of the local player, which
// lives above it (entities/localplayer/): the bound and controlled entity
// (PlayerProxyState), the target handed over by the local player's being,
// the hostility of beings, the notice of a hidden entity and the engine
// objects the collector hook must keep.
//
// The game entity manager owns the one link, made by the maker that the
// program installs (setLocalPlayerMaker); without one, the model answers as
// if nobody played. Game thread only.
#pragma once

#include "entities/PlayerProxyState.h"

#include <cstdint>
#include <vector>

class FArchive;
class GameBeing;
class UObject;

class LocalPlayerLink : public PlayerProxyState
{
public:
    virtual ~LocalPlayerLink() = default;

    virtual void onEntityHidden(std::int32_t aEntityId) = 0;
    virtual void applyLocalTarget(std::int32_t aEntityId) = 0;
    virtual bool isHostile(const GameBeing& aBeing) const = 0;
    // The collector hook: the local player's engine objects that the current
    // collection would reclaim.
    virtual void addReferencedObjects(std::vector<UObject*>& aObjects) = 0;
    // The collector hook's serialize route: the local player's engine object
    // references through aArchive (which collects references).
    virtual void serializeReferences(FArchive& aArchive) = 0;
};
