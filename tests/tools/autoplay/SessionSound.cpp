/*
 * Opens a wave file to read its header, then has AudioTest::LoudWindows find the windows with
 * sound. The read flag is set only once the format has proved to be a wave file.
 */
#include "SessionSound.h"

#include "AudioTestSupport.h"

#include <sndfile.h>

SessionSound ReadSessionSound(const std::filesystem::path& aWaveFile, int aWindowMs)
{
    SessionSound sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(aWaveFile.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        // No handle exists after a failed open, so the library's last error is asked for with a
        // null one.
        sound.mWhy = aWaveFile.string() + ": " + sf_strerror(nullptr);
        return sound;
    }
    sf_close(file);
    // OpenAL Soft's writer writes the extensible form of the header.
    const int type = info.format & SF_FORMAT_TYPEMASK;
    if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX)
    {
        sound.mWhy = aWaveFile.string() + " is no wave file";
        return sound;
    }
    sound.read = true;
    sound.mSampleRate = info.samplerate;
    sound.mChannels = info.channels;
    sound.mSeconds = info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0.0;
    sound.mLoudWindows = AudioTest::LoudWindows(aWaveFile, aWindowMs);
    return sound;
}
