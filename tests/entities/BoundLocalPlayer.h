// The local player as the entity manager sees it, bound to one entity that
// it controls and doing nothing else: for tests and benchmarks whose name
// plates, cameras or targets ask the game for the player's being.
#pragma once

#include "entities/LocalPlayerLink.h"

#include <cstdint>
#include <vector>

class BoundLocalPlayer final : public LocalPlayerLink
{
public:
    GameEntityBase* getEntity() const override { return mEntity; }
    GameEntityBase* getControlledEntity() const override { return mEntity; }
    void onEntityHidden(std::int32_t) override {}
    void applyLocalTarget(std::int32_t) override {}
    bool isHostile(const GameBeing&) const override { return false; }
    void addReferencedObjects(std::vector<UObject*>&) override {}
    void serializeReferences(FArchive&) override {}

    GameEntityBase* mEntity = nullptr;
};
