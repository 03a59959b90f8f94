// What the session checks of the movies' and the game master's world
// reach: the keypad's movie starts its opening sound through the world (it
// is in the session's wave file).
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnLog.h"
#include "ui/ExternalWindowManager.h"

void ScriptedPlayer::logKeypadMovieSound()
{
    const ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
    if (windows.getSoundHandles().empty())
        debugf("Autoplay", "The keypad's movie holds no sound");
    else
        debugf("Autoplay", "The keypad's movie plays its sound under handle %u", windows.getSoundHandles().begin()->first);
}
