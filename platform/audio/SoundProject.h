// Sound projects: the readable text files in content/Sounds/ that name a
// project's events. One line each, '#' starts a comment:
//
//   project Game
//   event Music/SignIn sound=Music/signin_loop.wav category=music 3d=0 loop=1
//   event Rain sound=rain.wav loop=1 param=Intensity:volume param=Wind:pitch
//
// An event's full path is "<project>/<event name>"; its sound file is
// relative to the project file's folder. Keys of an event line may come in
// any order; "sound" is required, "category" defaults to "master", "3d" and
// "loop" to 0. Each "param=<name>:<drives>" (repeatable, at most
// MaxEventParameters) gives the event a parameter that drives its volume
// (values 0 to 1) or its pitch (0.5 to 2). The reader refuses a bad file with its name and line; the
// writer gives back text the reader reads to the same project.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace FMOD
{

enum class ESoundParameterDrive
{
    Volume,
    Pitch,
};

struct SoundParameterDef
{
    std::string name;
    ESoundParameterDrive drives = ESoundParameterDrive::Volume;
};

struct SoundEventDef
{
    std::string name;     // inside the project, e.g. "Music/SignIn"
    std::string sound;    // sound file, relative to the project's folder
    std::string category; // "master" when not given
    bool is3D = false;
    bool loop = false;
    std::vector<SoundParameterDef> parameters;
};

struct SoundProjectDef
{
    std::string name;
    std::vector<SoundEventDef> events;
};

// A project holds at most this many events and a line at most this many
// bytes: the sample projects hold a handful, and a runaway file must not
// fill memory.
inline constexpr std::size_t MaxProjectEvents = 4096;
inline constexpr std::size_t MaxProjectLineBytes = 1024;
inline constexpr std::size_t MaxEventParameters = 8;

// False with aError = "<file>:<line>: <reason>" when the text is refused;
// aFileName only names the file in the message.
bool ParseSoundProject(const std::string& aText, const std::string& aFileName, SoundProjectDef& aProject,
                       std::string& aError);
std::string WriteSoundProject(const SoundProjectDef& aProject);

// True when aPath is a relative path of plain parts: no empty part, no "."
// or "..", no backslash or control character.
bool IsSafeRelativeSoundPath(const std::string& aPath);

} // namespace FMOD
