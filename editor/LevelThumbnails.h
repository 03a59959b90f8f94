// Level thumbnails ("Build Thumbnails"): a bitmap "<package>_th.bmp" beside
// each level's map file, which the level minimap window shows as the
// level's tile. A level whose world info has minimap layers gets the
// picture of its highest layer (colour); any other gets the heights of its
// terrains as a 16-bit grey bitmap, one pixel per terrain vertex, every
// terrain placed by its position in one rectangle that covers them all
// (the pixel spacing is the smallest cell of them; gaps are black). A level
// without terrains gets nothing. Main thread only.
#pragma once

#include <filesystem>
#include <string>

class ULevel;
class UUnrealEdEngine;
struct FImageGray16;

// The terrains of aLevel as one grey image; false when it has none, or the
// image would pass the bitmap's size limit (aError says so).
bool TerrainHeightImage(const ULevel& aLevel, FImageGray16& aImage, std::string& aError);
// Writes aLevel's thumbnail to aFile; false with aError when writing fails,
// false with aError empty when there is nothing to write.
bool WriteLevelThumbnail(const ULevel& aLevel, const std::filesystem::path& aFile, std::string& aError);
// The whole command: the minimap layers are saved first
// (Event_Editor_SaveMinimapLayers at once), then every level whose package
// the cache finds gets its thumbnail, then CALLBACK_MapChange. The number
// of thumbnails written.
std::size_t BuildThumbnails(UUnrealEdEngine& aEditor);
