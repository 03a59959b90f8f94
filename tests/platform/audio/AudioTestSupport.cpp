/*
 * Gives the sound tests a scratch folder, tone files and a loudness check of a finished wave file.
 * A test writes tones into a TempFolder, has them played into a wave file, reads that back with
 * LoudWindows and hands the flags to LongestInnerSilence. LoudWindows is meant for a file whose
 * device is closed, since closing finishes it.
 */
#include "AudioTestSupport.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace AudioTest
{

TempFolder::TempFolder()
{
    // mkdtemp writes the chosen name over the X's in the buffer it is given, so the pattern has to
    // be a modifiable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "arv-audio-XXXXXX").string();
    mPath = mkdtemp(pattern.data());
}

TempFolder::~TempFolder()
{
    // The error code keeps the removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
}

void TempFolder::write(const std::string& aRelative, const std::string& aText) const
{
    const std::filesystem::path file = mPath / aRelative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << aText;
}

std::string WaveWriterConfig(const std::filesystem::path& aWaveFile)
{
    return "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 22050\n[wave]\nfile = " + aWaveFile.string() + "\n";
}

void WriteTone(const std::filesystem::path& aFile, double aSeconds)
{
    std::filesystem::create_directories(aFile.parent_path());
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(aFile.c_str(), SFM_WRITE, &info);
    std::vector<short> samples(static_cast<std::size_t>(aSeconds * info.samplerate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(12000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / info.samplerate));
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

std::vector<bool> LoudWindows(const std::filesystem::path& aWaveFile, int aWindowMs)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(aWaveFile.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    const sf_count_t window = info.samplerate * aWindowMs / 1000;
    std::vector<float> samples(static_cast<std::size_t>(window * info.channels));
    std::vector<bool> loud;
    // At 22050 Hz and 20 ms a window is 441 frames; a shorter rest at the end of the file is
    // dropped.
    while (sf_readf_float(file, samples.data(), window) == window)
    {
        double sum = 0.0;
        for (const float sample : samples)
            sum += static_cast<double>(sample) * sample;
        loud.push_back(std::sqrt(sum / static_cast<double>(samples.size())) > 0.01);
    }
    sf_close(file);
    return loud;
}

int LongestInnerSilence(const std::vector<bool>& aWindows)
{
    int longest = 0, run = 0;
    bool seenLoud = false;
    for (const bool loud : aWindows)
    {
        if (loud)
        {
            // A run counts only with sound on both sides: loud, 3 silent, loud, 2 silent gives 3.
            if (seenLoud)
                longest = std::max(longest, run);
            seenLoud = true;
            run = 0;
        }
        else
            ++run;
    }
    return longest;
}

} // namespace AudioTest
