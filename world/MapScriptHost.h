// The scripts' way to the local player's map manager and minimap
// (ARVScriptMapHost): category visibility, zoom, material registration, the
// current world, the blip iterator's walk and pings. Installed by a start-up step for the rest of the
// run. Game thread only.
#pragma once

#include "ui/script/ScriptMapApi.h"

class MapManager;

class MapScriptHost final : public ARVScriptMapHost
{
public:
    using Finder = MapManager* (*)();
    // aFind gives the map manager of the moment (null while there is none).
    explicit MapScriptHost(Finder aFind) : mFind(aFind) {}
    ~MapScriptHost() = default;

    void registerMinimapMaterial(UMaterialInstanceConstant* aMaterial) override;
    void unregisterMinimapMaterial(UMaterialInstanceConstant* aMaterial) override;
    std::int32_t currentWorldId() override;
    bool nextBlip(std::int32_t aSystem, std::int32_t aWorldId, std::int32_t& aGroup, std::size_t& aPosition,
                  ScriptMapBlip& aBlip) override;
    void setCategoryVisible(std::int32_t aSystem, std::int32_t aCategory, bool aVisible) override;
    bool isCategoryVisible(std::int32_t aSystem, std::int32_t aCategory) override;
    void setMinimapZoomFactor(float aFactor) override;
    std::optional<FVector> minimapToWorld(float aU, float aV) override;
    void addPing(const FVector& aLocation, std::int32_t aWorldId, std::uint32_t aLifetimeMs) override;

    // The program's host, on the local player's feature set.
    static void installProgram();

private:
    Finder mFind;
};
