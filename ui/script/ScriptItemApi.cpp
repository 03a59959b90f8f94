#include "ui/script/ScriptItemApi.h"

extern "C"
{
#include <lua.h>
}

namespace
{
    ARVScriptItemHost* GHost = nullptr;

    int EmptyTable(lua_State* aState)
    {
        lua_newtable(aState);
        return lua_gettop(aState);
    }

    // The state argument of a table function's parameter list.
    template <class... Rest>
    lua_State* StateOf(lua_State* aState, Rest&&...)
    {
        return aState;
    }
}

void ARVScriptItemHost::install(ARVScriptItemHost* aHost) { GHost = aHost; }
ARVScriptItemHost* ARVScriptItemHost::get() { return GHost; }

namespace ARVScript
{
#define ITEM_API_INT(Name, Params, Args) \
    int Name Params { return GHost != nullptr ? GHost->Name Args : 0; }
#define ITEM_API_BOOL(Name, Params, Args) \
    bool Name Params { return GHost != nullptr && GHost->Name Args; }
#define ITEM_API_VOID(Name, Params, Args) \
    void Name Params                      \
    {                                     \
        if (GHost != nullptr)             \
            GHost->Name Args;             \
    }
#define ITEM_API_TABLE(Name, Params, Args) \
    int Name Params { return GHost != nullptr ? GHost->Name Args : EmptyTable(StateOf Args); }
#define ITEM_API_STRING(Name, Params, Args) \
    std::string Name Params { return GHost != nullptr ? GHost->Name Args : std::string(); }
#define ITEM_API_NUMBER(Name, Params, Args) \
    double Name Params { return GHost != nullptr ? GHost->Name Args : 0.0; }
#include "ui/script/ItemApi.def"

    int getItemSlot(int aItemId)
    {
        int slot = 0;
        return getItemSlot(aItemId, slot);
    }

    double getCooldownForSlot(int aContainer, int aSlot)
    {
        double total = 0.0;
        return getCooldownForSlot(aContainer, aSlot, total);
    }
}
