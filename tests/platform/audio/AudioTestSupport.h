// Shared by the sound tests: a folder of the test's own, OpenAL Soft
// pointed at its wave-file writer (or at no device), tone files, and the
// analysis of what the writer wrote. OpenAL Soft reads its configuration
// once a process, so every test of a binary plays through one: the wave
// writer into one file of the process (AudioTestOutput.cpp), whether the
// tests run one per process or all in one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace AudioTest
{

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return mPath; }
    void write(const std::string& aRelative, const std::string& aText) const;

private:
    std::filesystem::path mPath;
};

// OpenAL Soft's configuration that writes everything played to aWaveFile
// (the text of an alsoft.conf, for ALSOFT_CONF).
std::string WaveWriterConfig(const std::filesystem::path& aWaveFile);
// Makes OpenAL Soft write everything it plays to the process's wave file,
// which it returns: each device opened from now on writes it from its
// start, and closing the device finishes it. The first call chooses the
// process's configuration (child processes inherit it).
std::filesystem::path UseWaveWriter();
// Sleeps aMilliseconds, then, while the wave writer writes, until it has
// written aMilliseconds of sound more than when the wait began: a loaded
// machine runs the writer's thread late (it catches up later), and a file
// closed after a wall-clock wait alone came out shorter than the wait.
void WaitForSound(int aMilliseconds);
// Makes the next device find no output: a folder takes the wave file's
// place, so the writer cannot open it; UseWaveWriter gives it back.
void UseNoDevice();

// A mono 16-bit tone of aSeconds at 440 Hz.
void WriteTone(const std::filesystem::path& aFile, double aSeconds);

// Loudness of the written file in windows of aWindowMs: true = sound.
std::vector<bool> LoudWindows(const std::filesystem::path& aWaveFile, int aWindowMs);
// Longest run of silent windows between the first and the last loud one.
int LongestInnerSilence(const std::vector<bool>& aWindows);

} // namespace AudioTest
