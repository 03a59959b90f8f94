// The layer list of a saved quad selection ("...layers.txt"): a text block
// of "Begin TerrainLayer Index=i Name=..." records under a "Count=" line,
// CR LF line ends. The reader refuses an index at or past the count, and a
// count past the selection's four layers, with the file's name and line.
#pragma once

#include "platform/engine/UnTerrain.h"

#include <string>
#include <vector>

// A selection holds the layers of at most this many alpha bytes.
constexpr std::size_t MaxQuadLayers = 4;

std::string WriteQuadLayerList(const std::vector<FTerrainLayer>& aLayers);
// aLayers keeps what was read before a refused line. Textures are not
// loaded here.
bool ParseQuadLayerList(const std::string& aText, const std::string& aName, std::vector<FTerrainLayer>& aLayers,
                        std::string& aError);
