// Shared by the sound tests: a folder of the test's own, OpenAL Soft
// pointed at its wave-file writer (or at no device), tone files, and the
// analysis of what the writer wrote. Each test runs in its own process, so
// the OpenAL configuration set here holds for the whole test.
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
// Makes OpenAL Soft write everything it plays to aWaveFile.
void UseWaveWriter(const TempFolder& aFolder, const std::filesystem::path& aWaveFile);
// Makes OpenAL Soft find no output at all.
void UseNoDevice(const TempFolder& aFolder);

// A mono 16-bit tone of aSeconds at 440 Hz.
void WriteTone(const std::filesystem::path& aFile, double aSeconds);

// Loudness of the written file in windows of aWindowMs: true = sound.
std::vector<bool> LoudWindows(const std::filesystem::path& aWaveFile, int aWindowMs);
// Longest run of silent windows between the first and the last loud one.
int LongestInnerSilence(const std::vector<bool>& aWindows);

} // namespace AudioTest
