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
    // The gold pixels of the mission marks, (x, y) in the minimap.
    std::vector<std::pair<int, int>> mMissionPixels;
};

MinimapPixels ReadMinimapPixels(const std::filesystem::path& aShot);
