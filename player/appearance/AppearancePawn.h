// AppearancePawn: what a composited appearance asks of the game pawn it
// dresses. The game pawn (built with the player character, above this
// library) derives from it; the proxy finds it on its pawn by a cross cast,
// and a pawn that is none simply wears the mesh. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

class GameBeing;
class UBodyComponent;
class UBodySet;

class AppearancePawn
{
public:
    // What the job dressed the pawn with: the body set and the loaded body
    // components, in load order (the loader's cache keeps them alive).
    virtual void SetBodySet(UBodySet* aBodySet, const std::vector<UBodyComponent*>& aComponents) = 0;
    virtual UBodySet* GetBodySet() const = 0;
    // Animation selector 3: the appearance's weapon stance (4 melee).
    virtual void SetWeaponStance(std::uint8_t aStance) = 0;

    // The body-set steps, which the composited proxy calls in this order
    // with the mesh's update deferred: the component slot data, the
    // attached meshes of the body components' sockets, the animation sets
    // for aBeing (none: the defaults), the tree's named nodes, and the mesh
    // at the bottom of the collision cylinder.
    virtual void BuildComponentSlotData() = 0;
    virtual void CollectAttachedMeshes() = 0;
    virtual void ApplyBodySetAnimSets(const GameBeing* aBeing) = 0;
    virtual void CollectAnimNodes() = 0;
    virtual void AlignMeshToCylinder() = 0;

protected:
    ~AppearancePawn() = default;
};
