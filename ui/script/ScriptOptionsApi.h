// Script functions of the options window, on the program's option store
// (SystemOptionManager::GetInstance). Groups and options are addressed by
// 1-based index or by name; whatever is not found is left alone and answers
// the neutral result. Game thread only, inside a Lua call.
#pragma once

#include <string>

struct lua_State;

namespace ARVScript
{
    int getOptionGroupCount();
    int getOptionCount(int aGroup);
    // These push the result table and return its stack index.
    int getOptionGroupInfo(lua_State* aState, int aGroup);
    int getOptionInfo(lua_State* aState, int aGroup, int aOption);
    int getOptionInfo(lua_State* aState, const std::string& aGroup, const std::string& aOption);
    int getPendingOptionsCount();

    void proposeOptionBool(int aGroup, int aOption, bool aValue);
    void proposeOptionBool(const std::string& aGroup, const std::string& aOption, bool aValue);
    void proposeOptionFloat(int aGroup, int aOption, float aValue);
    void proposeOptionFloat(const std::string& aGroup, const std::string& aOption, float aValue);
    void proposeOptionEnum(int aGroup, int aOption, int aValue);
    void proposeOptionEnum(const std::string& aGroup, const std::string& aOption, int aValue);

    void acceptChange(const std::string& aGroup, const std::string& aOption);
    void acceptAllChanges();
    void revertAllChanges();
    void proposeAllDefaults();
}
