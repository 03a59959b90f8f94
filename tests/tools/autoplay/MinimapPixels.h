// What a game screenshot's minimap shows: the player's arrow at its centre
// and the marks of the blips (the sample interface's minimap: 160 x 160
// pixels, 10 from the window's top and right edges; mission marks gold).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct MinimapPixels
{
    bool read = false; // false: mWhy says why not
    std::string mWhy;
    // Light pixels within a few pixels of the minimap's centre.
    int mArrowPixels = 0;
    // Pixels of the sample plain's grass green (the terrain picture).
    int mTerrainPixels = 0;
    // Near-black pixels: the map's pictures have none, a button over the
    // minimap has many.
    int mCoveredPixels = 0;
    // The gold pixels of the mission marks, (x, y) in the minimap.
    std::vector<std::pair<int, int>> mMissionPixels;
};

MinimapPixels ReadMinimapPixels(const std::filesystem::path& aShot);
