// The program's host of the external windows' movies: a movie's level-script
// event fires the current map's console events of that name, and its sounds
// are audio components owned by the current world's info actor, destroyed
// when their event ends. Main thread only.
#pragma once

#include "ui/ExternalWindowManager.h"

class MovieWorldHost final : public ExternalWindowGameHost
{
public:
    // Installs the program's host on the external-window manager.
    static void Install();

    void fireConsoleEvent(const std::string& aName) override;
    Sound* playSound(const std::string& aEventName) override;
    bool isSoundAlive(const Sound* aSound) const override;
    void stopSound(Sound& aSound) override;
    void keyOffSound(Sound& aSound, const std::string& aParameter) override;
    void updateSound(Sound& aSound, const std::string& aParameter, float aValue) override;
};
