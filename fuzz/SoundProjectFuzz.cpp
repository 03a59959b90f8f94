// Arbitrary bytes as a sound project file. Nothing may crash; a project that
// is read has a name, only plain relative sound paths, and written out and
// read again gives the same text.
#include "platform/audio/SoundProject.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    FMOD::SoundProjectDef project;
    std::string error;
    if (!FMOD::ParseSoundProject(text, "fuzz.sndproj", project, error))
        return 0;
    if (project.name.empty())
        std::abort();
    for (const FMOD::SoundEventDef& event : project.events)
        if (!FMOD::IsSafeRelativeSoundPath(event.sound))
            std::abort();
    const std::string written = FMOD::WriteSoundProject(project);
    FMOD::SoundProjectDef again;
    if (!FMOD::ParseSoundProject(written, "fuzz.sndproj", again, error) || FMOD::WriteSoundProject(again) != written)
    {
        std::fprintf(stderr, "round trip failed: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
