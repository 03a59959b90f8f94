// arv-autoplay: the game program with a scripted player at its window's
// keyboard and mouse (ScriptedPlayer.h), for the sample session against the
// local server and the end-to-end tests. Everything else is the game's own
// start-up, interface, main loop and exit. Exit code: the game's error level
// when start-up failed, else the session's result.
#include "common/DRXCrashReporter.h"
#include "launch/ARVLaunch.h"
#include "platform/engine/UnCommandLine.h"
#include "tools/autoplay/ScriptedPlayer.h"

#include <cstdio>
#include <optional>

int main(int aArgc, char** aArgv)
{
    // A crash helper start has no arguments: it must not meet the argument
    // check below.
    DRX::CrashReporter::RunHelperIfRequested();
    ScriptedPlayer::Settings settings;
    std::string error;
    if (!ScriptedPlayer::ReadSettings(appBuildCmdLine(aArgc, aArgv), settings, error))
    {
        std::fprintf(stderr, "arv-autoplay: %s\n", error.c_str());
        return 2;
    }
    std::optional<ScriptedPlayer> player;
    player.emplace(std::move(settings));
    const int errorLevel = ARVMain(aArgc, aArgv);
    const int result = static_cast<int>(player->result());
    player.reset();
    return errorLevel != 0 ? errorLevel : result;
}
