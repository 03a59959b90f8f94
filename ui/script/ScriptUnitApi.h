// Script functions of units, cover and effects: what unit frames, target
// displays, cover indicators and effect icons ask about entities.
//
// Scripts name entities by unit number (Unit.Player, Unit.Target, ...). Each
// call resolves its units afresh through the game entity manager, so a
// script always sees the current target; a unit that is not bound, an entity
// the manager does not hold or one of the wrong class gives the function's
// neutral result, never an error. Cover lives in the local player's
// CoverInfo, effects in the entity's effect list. Indexes are 1-based in
// Lua. Game thread only, inside a Lua call.
#pragma once

#include "platform/engine/UnMath.h"

#include <string>

struct lua_State;

namespace ARVScript
{
    std::string unitName(int aUnit);
    // The name of the being with entity id aEntityId (a crafting machine's,
    // say); "" when no such being is in the world.
    std::string entityName(int aEntityId);
    // Two unbound units are equal (both stand for no entity).
    bool unitsEqual(int aUnitA, int aUnitB);
    bool unitExists(int aUnit);
    int unitLevel(int aUnit);
    std::string unitArchetype(int aUnit);
    int unitArchetypeId(int aUnit);
    FVector unitPosition(int aUnit);
    // Yaw in turns, in [0, 1).
    float unitOrientation(int aUnit);
    float unitHeight(int aUnit);
    // The heading from B to A in turns, -0.5 to 0.5.
    float getAngleOfApproach(int aUnitA, int aUnitB);
    // Each pushes its result table and returns its stack index.
    int getUnitStat(lua_State* aState, int aUnit, int aStatId);
    int getUnitProperty(int aUnit, int aPropertyType);

    bool updateCover(int aUnit);
    int getCoverCount(int aUnit);
    int getCoverNode(lua_State* aState, int aUnit, int aIndex);
    // Leaves both values as they came for a missing unit or node.
    void getCoverAngles(int aUnit, int aIndex, float& aFirst, float& aSecond);
    int getUnitCoverHeight(int aUnit, int aAttacker);

    int getEffectCount(int aUnit);
    int getEffectInfo(lua_State* aState, int aUnit, int aIndex);
    // Looks the local player's entry up; cancelling is not done here.
    void cancelEffect(int aIndex);
}
