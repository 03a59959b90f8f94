// Script functions of the action bar, on the local player's action set
// (the proxy's features). Slots are 1 to 200 in Lua, 0 to 199 below; a slot
// outside is ignored, and without an action set (no player) every function
// answers its neutral result. Game thread only, inside a Lua call.
#pragma once

struct lua_State;

namespace ARVScript
{
    int getNumberOfActions();
    // The first empty slot, -1 when the bar is full (or there is none).
    int getUnusedAction();
    // Pushes the result table and returns its stack index.
    int getActionInfo(lua_State* aState, int aSlot);
    void useAction(int aSlot, bool aOnSelf);
    void setActionToAbility(int aSlot, int aAbilityId);
    // The item type of the item in the inventory slot; nothing when it is empty.
    void setActionToItem(int aSlot, int aContainer, int aContainerSlot);
    void setActionToAction(int aSlot, int aFromSlot);
    void setActionToMacro(int aSlot, int aMacro);
    void clearAction(int aSlot);
    // Sets the interface's drag record to {Action, aSlot - 1, 0}, unchecked.
    void dragAction(int aSlot);
}
