// Start-up of the world's own actors in the program: registers the classes
// of regions, world-spec actors, their factories, text labels and the sky
// dome (so that maps find them by name), installs the text labels' font host
// (the interface manager) and the factory of the local player's region
// manager. Idempotent. Main thread only.
#pragma once

void StartWorldActors();
// The classes alone (tests and tools that read maps).
void RegisterWorldActorClasses();
