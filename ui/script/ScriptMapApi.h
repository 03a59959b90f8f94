// Script functions of the maps: the categories each map system shows, the
// minimap's zoom, the registration of the materials that show it, the
// iterator over the blips it shows, and the pings set on it.
//
// The map manager and its minimap are world features (a higher target):
// what these functions need of them goes through ARVScriptMapHost, which
// the start-up installs; without one they do nothing and the iterator
// yields nothing. Game thread only, inside a Lua call.
#pragma once

#include "platform/engine/UnMath.h"
#include "ui/script/VirtualMachine.h"

#include <CEGUI/Vector.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct lua_State;
class UMaterialInstanceConstant;

// What the iterator hands a script of one blip.
struct ScriptMapBlip
{
    float mX = 0.0f; // minimap position, 0..1
    float mY = 0.0f;
    std::int32_t mCategory = 0;
    std::int32_t mIconType = 0;
    // The map-info system id: a mission waypoint's mission id, else 0.
    std::uint32_t mSystemId = 0;
};

class ARVScriptMapHost
{
public:
    // The host stays the caller's; null removes it.
    static void install(ARVScriptMapHost* aHost);
    static ARVScriptMapHost* get();

    virtual void registerMinimapMaterial(UMaterialInstanceConstant* aMaterial) = 0;
    virtual void unregisterMinimapMaterial(UMaterialInstanceConstant* aMaterial) = 0;
    // The world id of the world constants.
    virtual std::int32_t currentWorldId() = 0;
    // From category aGroup, blip aPosition on: the next blip of world
    // aWorldId in a category shown in map system aSystem that lies on the
    // minimap. On success aGroup and aPosition point just after it.
    virtual bool nextBlip(std::int32_t aSystem, std::int32_t aWorldId, std::int32_t& aGroup, std::size_t& aPosition,
                          ScriptMapBlip& aBlip) = 0;
    // The category's visibility bit of one map system (both in range).
    virtual void setCategoryVisible(std::int32_t aSystem, std::int32_t aCategory, bool aVisible) = 0;
    virtual bool isCategoryVisible(std::int32_t aSystem, std::int32_t aCategory) = 0;
    virtual void setMinimapZoomFactor(float aFactor) = 0;
    // The world position (server coordinates) of a minimap position; none
    // without a player or outside [0, 1].
    virtual std::optional<FVector> minimapToWorld(float aU, float aV) = 0;
    // A ping blip at aLocation (server coordinates) in world aWorldId; a
    // lifetime of 0 milliseconds keeps it.
    virtual void addPing(const FVector& aLocation, std::int32_t aWorldId, std::uint32_t aLifetimeMs) = 0;

protected:
    ~ARVScriptMapHost() = default;
};

// The script object "BlipIterator": walks the blips of one world (the map
// key) on one map system (the kind; only the minimap, 0, yields blips).
class MapBlipScriptIterator
{
public:
    MapBlipScriptIterator(int aMapKey, int aKind) : mMapKey(aMapKey), mKind(aKind) {}

    // Advances to the next blip and builds its table ("x", "y", "category",
    // "iconType"); false at the end.
    bool moveNext(lua_State* aState);
    // Pushes the current blip's table, or nil before the first blip and
    // after the end; returns its stack index.
    int pushCurrentAsTable(lua_State* aState);

    int mapKey() const { return mMapKey; }
    int kind() const { return mKind; }

private:
    int mMapKey;
    int mKind;
    std::int32_t mGroup = -1;
    std::size_t mPosition = 0;
    bool mHasCurrent = false;
    VirtualMachine::Handle mCurrent;
};

namespace ARVScript
{
    // Map systems 0 to 2, categories 0 to 7; anything else changes nothing
    // and reads as hidden.
    void showMapCategory(int aSystem, int aCategory, bool aVisible);
    bool isMapCategoryVisible(int aSystem, int aCategory);
    void setMinimapZoomFactor(float aFactor);
    // A ping where the minimap position lies in the world: on this client's
    // minimap only (a negative lifetime, which would end at once, sets
    // none), or sent to the squad. Nothing off the minimap or without a
    // player.
    void createLocalMinimapPing(const CEGUI::Vector2<float>& aPosition, int aLifetime);
    void shareMinimapPingWithSquadmates(const CEGUI::Vector2<float>& aPosition);
    void registerMinimapMaterial(const std::string& aImageset);
    void unregisterMinimapMaterial(const std::string& aImageset);
    // A new iterator over the minimap's blips in the current world.
    MapBlipScriptIterator getMinimapBlips();
}
