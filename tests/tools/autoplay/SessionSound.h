// What the wave-file sound back end wrote during a scripted session: the
// file read as a wave file (its header, its length) and where in it there is
// sound, in windows of a fixed length.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct SessionSound
{
    bool read = false; // false: mWhy says why not
    std::string mWhy;
    int mSampleRate = 0;
    int mChannels = 0;
    double mSeconds = 0.0;
    // Per window, in order: whether it is louder than a faint hiss.
    std::vector<bool> mLoudWindows;
};

// Reads aWaveFile in windows of aWindowMs milliseconds.
SessionSound ReadSessionSound(const std::filesystem::path& aWaveFile, int aWindowMs);
