#include "ui/script/ScriptMapApi.h"

#include "ui/script/ScriptSystemApi.h"

extern "C"
{
#include <lua.h>
}

namespace
{
    ARVScriptMapHost* GHost = nullptr;

    void SetNumber(lua_State* aState, const char* aName, lua_Number aValue)
    {
        lua_pushstring(aState, aName);
        lua_pushnumber(aState, aValue);
        lua_rawset(aState, -3);
    }
}

void ARVScriptMapHost::install(ARVScriptMapHost* aHost)
{
    GHost = aHost;
}

ARVScriptMapHost* ARVScriptMapHost::get()
{
    return GHost;
}

bool MapBlipScriptIterator::moveNext(lua_State* aState)
{
    if (mGroup < 0)
    {
        mGroup = 0;
        mPosition = 0;
    }
    ScriptMapBlip blip;
    if (mKind != 0 || GHost == nullptr || !GHost->nextBlip(mKind, mMapKey, mGroup, mPosition, blip))
    {
        mHasCurrent = false;
        mCurrent = VirtualMachine::Handle();
        return false;
    }
    lua_newtable(aState);
    SetNumber(aState, "x", blip.mX);
    SetNumber(aState, "y", blip.mY);
    SetNumber(aState, "category", blip.mCategory);
    SetNumber(aState, "iconType", blip.mIconType);
    mCurrent = VirtualMachine::Handle(new VirtualMachine::ObjectRef(aState));
    mHasCurrent = true;
    return true;
}

int MapBlipScriptIterator::pushCurrentAsTable(lua_State* aState)
{
    if (mHasCurrent && mCurrent && mCurrent->state() == aState)
        mCurrent->push();
    else
        lua_pushnil(aState);
    return lua_gettop(aState);
}

namespace ARVScript
{
    void registerMinimapMaterial(const std::string& aImageset)
    {
        UMaterialInstanceConstant* material = findImagesetMaterial(aImageset);
        if (material != nullptr && GHost != nullptr)
            GHost->registerMinimapMaterial(material);
    }

    void unregisterMinimapMaterial(const std::string& aImageset)
    {
        UMaterialInstanceConstant* material = findImagesetMaterial(aImageset);
        if (material != nullptr && GHost != nullptr)
            GHost->unregisterMinimapMaterial(material);
    }

    MapBlipScriptIterator getMinimapBlips()
    {
        return MapBlipScriptIterator(GHost != nullptr ? GHost->currentWorldId() : -1, 0);
    }
}
