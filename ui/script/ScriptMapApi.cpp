/*
 * Lets scripts control the minimap and read its blips through one installed host, which each call
 * looks up afresh. Category and zoom calls are forwarded once their arguments pass, and pings are
 * first converted from minimap to world position, then either added locally or queued as a network
 * event. Blips are pulled one at a time: getMinimapBlips makes an iterator, moveNext builds a
 * table for the next blip, and pushCurrentAsTable puts that table on the Lua stack.
 */
#include "ui/script/ScriptMapApi.h"

#include "entities/EntityEventHelpers.h"
#include "net/events/NetworkEvents.h"
#include "ui/script/ScriptSystemApi.h"

extern "C"
{
#include <lua.h>
}

namespace
{
    // Borrowed from whoever called install and never deleted here, so the host has to be removed
    // with install(nullptr) before it is destroyed.
    ARVScriptMapHost* GHost = nullptr;

    void SetNumber(lua_State* aState, const char* aName, lua_Number aValue)
    {
        lua_pushstring(aState, aName);
        lua_pushnumber(aState, aValue);
        // With the key and the value pushed, the table that was on top lies at -3; the call pops
        // both and leaves the table on top again.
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
    // A group of -1 marks an iterator that has not started; from then on nextBlip itself moves
    // mGroup and mPosition past each blip it returns.
    if (mGroup < 0)
    {
        mGroup = 0;
        mPosition = 0;
    }
    ScriptMapBlip blip;
    if (mKind != 0 || GHost == nullptr || !GHost->nextBlip(mKind, mMapKey, mGroup, mPosition, blip))
    {
        // Dropping the handle at the end makes pushCurrentAsTable answer nil instead of repeating
        // the last blip.
        mHasCurrent = false;
        mCurrent = VirtualMachine::Handle();
        return false;
    }
    lua_newtable(aState);
    SetNumber(aState, "x", blip.mX);
    SetNumber(aState, "y", blip.mY);
    SetNumber(aState, "category", blip.mCategory);
    SetNumber(aState, "iconType", blip.mIconType);
    SetNumber(aState, "systemId", blip.mSystemId);
    mCurrent = VirtualMachine::Handle(new VirtualMachine::ObjectRef(aState));
    mHasCurrent = true;
    return true;
}

int MapBlipScriptIterator::pushCurrentAsTable(lua_State* aState)
{
    // A table belongs to the Lua state it was made in, so a call from a different state gets nil.
    if (mHasCurrent && mCurrent && mCurrent->state() == aState)
        mCurrent->push();
    else
        lua_pushnil(aState);
    return lua_gettop(aState);
}

namespace
{
    constexpr int MapSystems = 3;
    constexpr int MapCategories = 8;

    bool InRange(int aSystem, int aCategory)
    {
        // The host expects both numbers in range, so this test comes before each category call:
        // system 2 with category 7 passes, system 3 or category 8 does not.
        return aSystem >= 0 && aSystem < MapSystems && aCategory >= 0 && aCategory < MapCategories;
    }

    std::optional<FVector> WorldOf(const CEGUI::Vector2<float>& aPosition)
    {
        return GHost != nullptr ? GHost->minimapToWorld(aPosition.d_x, aPosition.d_y) : std::nullopt;
    }
}

namespace ARVScript
{
    void showMapCategory(int aSystem, int aCategory, bool aVisible)
    {
        if (GHost != nullptr && InRange(aSystem, aCategory))
            GHost->setCategoryVisible(aSystem, aCategory, aVisible);
    }

    bool isMapCategoryVisible(int aSystem, int aCategory)
    {
        return GHost != nullptr && InRange(aSystem, aCategory) && GHost->isCategoryVisible(aSystem, aCategory);
    }

    void setMinimapZoomFactor(float aFactor)
    {
        if (GHost != nullptr)
            GHost->setMinimapZoomFactor(aFactor);
    }

    void createLocalMinimapPing(const CEGUI::Vector2<float>& aPosition, int aLifetime)
    {
        const std::optional<FVector> location = WorldOf(aPosition);
        // A location implies a host, as WorldOf yields none without one. The sign is tested before
        // the cast, which would turn -1 into 4294967295 milliseconds.
        if (!location || aLifetime < 0)
            return;
        GHost->addPing(*location, GHost->currentWorldId(), static_cast<std::uint32_t>(aLifetime));
    }

    void shareMinimapPingWithSquadmates(const CEGUI::Vector2<float>& aPosition)
    {
        const std::optional<FVector> location = WorldOf(aPosition);
        if (!location)
            return;
        auto ping = std::make_unique<Event_NetOut_BroadcastMinimapPing>();
        ping->setProperty("aLocation", DRX::Vector3{location->X, location->Y, location->Z});
        // The queue takes ownership of the event. No local blip is added here.
        QueueEvent(std::move(ping));
    }

    void registerMinimapMaterial(const std::string& aImageset)
    {
        UMaterialInstanceConstant* material = findImagesetMaterial(aImageset);
        if (material != nullptr && GHost != nullptr)
            GHost->registerMinimapMaterial(material);
    }

    void unregisterMinimapMaterial(const std::string& aImageset)
    {
        // The material is looked up again by imageset name, so this has to run while that name
        // still leads to the registered material.
        UMaterialInstanceConstant* material = findImagesetMaterial(aImageset);
        if (material != nullptr && GHost != nullptr)
            GHost->unregisterMinimapMaterial(material);
    }

    MapBlipScriptIterator getMinimapBlips()
    {
        // The world id is read once, so an iterator stays with the world it was made in. Kind 0 is
        // the one moveNext accepts.
        return MapBlipScriptIterator(GHost != nullptr ? GHost->currentWorldId() : -1, 0);
    }
}
