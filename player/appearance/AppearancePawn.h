// AppearancePawn: what a composited appearance asks of the game pawn it
// dresses. The game pawn (built with the player character, above this
// library) derives from it; a job finds it on its pawn by a cross cast, and
// a pawn that is none simply wears the mesh. Game thread only.
#pragma once

class GameBeing;
class UBodySet;

class AppearancePawn
{
public:
    // After the composited mesh is on the pawn's mesh: the pawn takes the
    // body set, plays its animation sets for aBeing's state (none: the
    // defaults) and files its tree's named nodes.
    virtual void applyBodySet(UBodySet& aBodySet, const GameBeing* aBeing) = 0;

protected:
    ~AppearancePawn() = default;
};
