// The program's side of the appearance pipeline: the compositing host over
// the process's appearance cache and the main loop's task scheduler, the
// compositor release handlers, the appearance log's switch, and the game's
// appearance jobs behind the entity manager's appearance manager.
#pragma once

class GameEntityManager;

// Start-up, after the engine's initialisation (the options are loaded by
// then).
void InstallCompositing();
// GAppearanceLogging := the saved value of the option "appearanceLogging"
// (group "internal"); unchanged when the option is not declared.
void ReadAppearanceLoggingOption();
// With the world managers: the appearance manager over the game's jobs,
// running as many jobs at once as there are processors.
void InstallAppearanceManager(GameEntityManager& aManager);
