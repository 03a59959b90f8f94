// The key text of a terrain material resource: the MD5, as 32 lower-case
// hexadecimal digits, of the terrain's layer setup as the resource sees it,
// so that resources of identical setups are recognised as one. Installed as
// GUpdateTerrainMaterialKey at start-up. Main thread only.
#pragma once

class FTerrainMaterialResource;

class TerrainMaterialKey
{
public:
    // Refreshes the resource's layer data and recomputes its key; a resource
    // without a terrain keeps the key it has.
    static void Update(FTerrainMaterialResource& aResource);
};
