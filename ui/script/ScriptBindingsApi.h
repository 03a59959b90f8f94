// Script functions of the key-bindings window, on the program's binding
// store (BindableActionManager::GetInstance). Groups and actions count from
// 1, bind slots are 1 and 2; whatever is not found is left alone and answers
// the neutral result. Game thread only, inside a Lua call.
#pragma once

#include <string>

struct lua_State;

namespace ARVScript
{
    int getBindingGroupCount();
    // These push the result table and return its stack index.
    int getBindingGroupInfo(lua_State* aState, int aGroup);
    int getBindingCount(int aGroup);
    int getBindingInfo(lua_State* aState, int aGroup, int aAction);
    int getBindingKey(lua_State* aState, const std::string& aAction, int aSlot);
    int getProposedBindingKey(lua_State* aState, const std::string& aAction, int aSlot);
    int getPendingBindingsCount();
    int getBindingConflict(lua_State* aState);

    void proposeBindingKey(const std::string& aAction, int aSlot, int aKey, bool aControl, bool aAlt, bool aShift);
    void clearBindingKey(const std::string& aAction, int aSlot);
    void clearAllBindingKey(const std::string& aAction);
    void suspendAllBindings();
    void resumeAllBindings();
}
