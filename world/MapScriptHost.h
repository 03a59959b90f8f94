// The scripts' way to the local player's map manager and minimap
// (ARVScriptMapHost): material registration, the current world and the
// blip iterator's walk. Installed by a start-up step for the rest of the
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

    // The program's host, on the local player's feature set.
    static void installProgram();

private:
    Finder mFind;
};
