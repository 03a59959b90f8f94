/*
 * Passes script requests about the map on to the map manager, which is looked up anew through
 * mFind on every call that needs it. While there is none, setters do nothing and queries answer
 * false or an empty optional, so scripts may call before a local player exists or after it has
 * gone. The host keeps no map state of its own.
 */
#include "world/MapScriptHost.h"

#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "world/GameWorldConstants.h"
#include "world/MapManager.h"

void MapScriptHost::registerMinimapMaterial(UMaterialInstanceConstant* aMaterial)
{
    if (MapManager* maps = mFind())
        maps->minimap().registerMaterial(aMaterial);
}

void MapScriptHost::unregisterMinimapMaterial(UMaterialInstanceConstant* aMaterial)
{
    if (MapManager* maps = mFind())
        maps->minimap().unregisterMaterial(aMaterial);
}

// Asks the world constants instead of mFind, so it answers even while there is no map manager.
std::int32_t MapScriptHost::currentWorldId()
{
    return GameWorldConstants::GetInstance().worldId();
}

// aGroup and aPosition are the walk's cursor, held by the caller and handed on by reference. aBlip
// is written only when true is returned.
bool MapScriptHost::nextBlip(std::int32_t aSystem, std::int32_t aWorldId, std::int32_t& aGroup,
                             std::size_t& aPosition, ScriptMapBlip& aBlip)
{
    const MapManager* maps = mFind();
    if (maps == nullptr)
        return false;
    float u = 0.0f;
    float v = 0.0f;
    const MapBlip* blip = maps->nextShownBlip(aSystem, aWorldId, aGroup, aPosition, u, v);
    if (blip == nullptr)
        return false;
    aBlip.mX = u;
    aBlip.mY = v;
    aBlip.mCategory = blip->mCategory;
    aBlip.mIconType = blip->mIcon;
    aBlip.mSystemId = blip->mSystemId;
    return true;
}

void MapScriptHost::setCategoryVisible(std::int32_t aSystem, std::int32_t aCategory, bool aVisible)
{
    if (MapManager* maps = mFind())
        maps->setCategoryVisible(aSystem, aCategory, aVisible);
}

bool MapScriptHost::isCategoryVisible(std::int32_t aSystem, std::int32_t aCategory)
{
    const MapManager* maps = mFind();
    return maps != nullptr && maps->isCategoryVisible(aSystem, aCategory);
}

void MapScriptHost::setMinimapZoomFactor(float aFactor)
{
    if (MapManager* maps = mFind())
        maps->minimap().setZoomFactor(aFactor);
}

std::optional<FVector> MapScriptHost::minimapToWorld(float aU, float aV)
{
    const MapManager* maps = mFind();
    return maps != nullptr ? maps->minimap().minimapToWorld(aU, aV) : std::nullopt;
}

void MapScriptHost::addPing(const FVector& aLocation, std::int32_t aWorldId, std::uint32_t aLifetimeMs)
{
    // A ping of the map-info kind 1 (category Ping, icon Ping), keyed 0, 0:
    // a new local ping moves the last one.
    if (MapManager* maps = mFind())
        maps->updateMapInfo(1, 0, 0, aWorldId, aLocation, aLifetimeMs, false);
}

void MapScriptHost::installProgram()
{
    // The static host outlives this call, so the installed pointer stays valid. The lambda
    // captures nothing, which lets it convert to the plain function pointer Finder.
    static MapScriptHost host([]() -> MapManager* {
        GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
        return proxy != nullptr ? proxy->getFeatures().getMapManager() : nullptr;
    });
    ARVScriptMapHost::install(&host);
}
