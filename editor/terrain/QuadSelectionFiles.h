// Saving the quad selection to files and loading it back: a 16-bit grey
// height PNG (one sample per 100 x 100-unit cell, 32768 the terrain's base),
// four 16-bit grey alpha PNGs (4 x 4 samples a cell, one per layer byte,
// each weight w stored as w x 257 so that the low-byte rule of the import
// reads it back), the layer list as text, and the selection's meshes as
// map text. The other names derive from the height image's path by
// replacing its final ".png" (or appending, without one). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AARV_TerrainSelStaticMeshActor;

// aPath with its final ".png" replaced by aSuffix ("alpha.png",
// "layers.txt", ".txt"), or with aSuffix appended.
std::string QuadSelectionFileName(const std::string& aPath, const std::string& aSuffix);
// The alpha image of layer byte aByte (0 ... 3).
std::string QuadAlphaFileName(const std::string& aPath, std::int32_t aByte);

// Writes the files; true with nothing written for an empty or flat-sized
// selection. False with the failing file in aError.
bool ExportQuadSelection(const AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::string& aError);
// Replaces the points (and empties the alpha words) from a height image
// (PNG or BMP). False with the reason; the selection is unchanged then.
bool ImportQuadHeights(AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::string& aError);
// ORs layer byte aByte of the alpha words from an alpha image whose size
// matches the points.
bool ImportQuadAlpha(AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::int32_t aByte,
                     std::string& aError);
// Reads the layer list of aPath (its "layers.txt" name); a bad line refuses
// the file with its name and line, keeping the layers read before it.
bool ImportQuadLayers(AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::string& aError);

// MeshText = the whole text of aPath (a map text of "Begin Actor" blocks).
bool ImportQuadMeshText(AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::string& aError);

// An image file's samples as 16-bit grey, trunc((R + G + B) x 0.333334)
// of its 16-bit channels: PNG of any format, or an uncompressed BMP.
struct FQuadImage
{
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
    std::vector<std::uint16_t> Samples;
};
bool DecodeQuadImage(const std::vector<std::uint8_t>& aBytes, FQuadImage& aImage, std::string& aError);
