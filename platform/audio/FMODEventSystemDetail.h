// What the files of the sound-event stand-in share: the call recorder that
// tests script results with, the text forms of the recorded arguments, the
// engine-to-OpenAL axes and one sound file's samples. Private to this folder.
#pragma once

#include "platform/audio/FMODEventSystem.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

namespace FMOD
{

// One sound file's samples, as an OpenAL buffer when a device is open.
class SoundData
{
public:
    ~SoundData()
    {
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
    }
    ALuint buffer = 0;
    int lengthms = 0;
};

namespace Detail
{

inline CallRecorder* GRecorder = nullptr;

template <class ArgumentsFn>
std::optional<FMOD_RESULT> Record(const char* aName, ArgumentsFn&& aArguments)
{
    if (GRecorder == nullptr)
        return std::nullopt;
    GRecorder->calls.emplace_back(aName);
    GRecorder->arguments.push_back(aArguments());
    auto scripted = GRecorder->scripted.find(aName);
    if (scripted == GRecorder->scripted.end() || scripted->second.empty())
        return std::nullopt;
    const FMOD_RESULT result = scripted->second.front();
    scripted->second.pop_front();
    return result;
}

inline std::string NoArguments() { return {}; }

inline std::string Text(const FMOD_VECTOR* aVector)
{
    if (aVector == nullptr)
        return "-";
    char text[96];
    std::snprintf(text, sizeof text, "(%g %g %g)", aVector->x, aVector->y, aVector->z);
    return text;
}

inline std::string Text(float aValue)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(aValue));
    return text;
}

inline std::string Lower(std::string aText)
{
    std::transform(aText.begin(), aText.end(), aText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return aText;
}

// Engine axes (X forward, Y right, Z up, left-handed) to OpenAL's (X right,
// Y up, -Z forward, right-handed).
inline void ToOpenAL(const FMOD_VECTOR& aVector, ALfloat* aOut)
{
    aOut[0] = aVector.y;
    aOut[1] = aVector.z;
    aOut[2] = -aVector.x;
}

inline float Clamp(float aValue, float aLow, float aHigh) { return std::min(std::max(aValue, aLow), aHigh); }

} // namespace Detail

} // namespace FMOD

#define FMOD_RECORD(name, arguments)                                                                             \
    if (const std::optional<FMOD_RESULT> scripted = Detail::Record(name, [&] { return arguments; }))           \
    return *scripted
