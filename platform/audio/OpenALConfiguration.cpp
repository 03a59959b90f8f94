/*
 * Holds the process's one choice of configuration file and a started flag under a single mutex,
 * and passes an accepted choice on through the environment, where the library looks for it.
 */
#include "platform/audio/OpenALConfiguration.h"

#include "platform/engine/UnLog.h"

#include <cstdlib>
#include <mutex>

namespace FMOD
{

namespace
{
std::mutex GMutex;
std::string GConfigFile;
bool GStarted = false;
} // namespace

bool SetProcessConfiguration(const std::string& aConfigFile)
{
    std::lock_guard lock(GMutex);
    // Tested before the refusal below, so repeating the current choice succeeds even after the
    // library has started.
    if (aConfigFile == GConfigFile)
        return true;
    if (GStarted || !GConfigFile.empty())
    {
        debugf("Warning", "OpenAL Soft configuration %s refused: the process plays through %s", aConfigFile.c_str(),
               GConfigFile.empty() ? "the configuration it started with" : GConfigFile.c_str());
        return false;
    }
    GConfigFile = aConfigFile;
    // The last argument 1 makes setenv replace an ALSOFT_CONF inherited from the parent process.
    setenv("ALSOFT_CONF", aConfigFile.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    return true;
}

std::string GetProcessConfiguration()
{
    std::lock_guard lock(GMutex);
    return GConfigFile;
}

void Detail::MarkLibraryStarted()
{
    std::lock_guard lock(GMutex);
    GStarted = true;
}

} // namespace FMOD
