// The game's four hooks into the engine's launch sequence, in their order:
// ARVPreInit (pre-initialisation), ARVPreEngineInit and ARVPostEngineInit
// (around the engine object's initialisation), ARVEngineExit (shut-down,
// while the engine object, the object system and the rendering thread are
// still alive). Main thread only.
#pragma once

void ARVPreInit();
void ARVPreEngineInit();
void ARVPostEngineInit();
void ARVEngineExit();
