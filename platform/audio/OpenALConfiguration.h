// The process's one OpenAL Soft configuration.
//
// OpenAL Soft reads its configuration (the file ALSOFT_CONF names: drivers,
// wave-writer file, mixing) once a process, when the library starts, that
// is when the first device opens; a configuration set later is not seen,
// and the library keeps playing through the first. So the configuration is
// chosen here, once, before any device opens: a second, different choice
// is refused instead of silently ignored. Without a choice the library
// reads the environment the process was started with. Any thread.
#pragma once

#include <string>

namespace FMOD
{

// Points OpenAL Soft at aConfigFile (an alsoft.conf) for the whole
// process; its drivers list holds (an inherited ALSOFT_DRIVERS is dropped).
// False, with nothing changed, when a device has opened already or another
// file was chosen before; true when the same file is chosen again.
bool SetProcessConfiguration(const std::string& aConfigFile);
// The file chosen, empty when none was.
std::string GetProcessConfiguration();

namespace Detail
{
// The event system calls it just before it opens a device: from then on
// the configuration is fixed.
void MarkLibraryStarted();
}

} // namespace FMOD
