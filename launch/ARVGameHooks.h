// The game's four hooks into the engine's launch sequence, in their order:
// ARVPreInit (pre-initialisation), ARVPreEngineInit and ARVPostEngineInit
// (around the engine object's initialisation), ARVEngineExit (shut-down,
// while the engine object, the object system and the rendering thread are
// still alive). They read the game's folders from the engine ini, load the
// declaration files and create the process-wide managers in a fixed order
// through the start-up steps (ARVStartupSteps.h). Main thread only.
//
// A missing or empty required setting ([Core.System] XMLPath,
// SlashCommandXMLPath and CachePath, [Editor.EditorEngine] BWResDirectory)
// records its failed check, once per read, and start-up goes on without it:
// the files of that folder count as missing. Configured folders may use "\";
// relative ones lie in the content folder (BASEDIR).
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <string>
#include <vector>

void ARVPreInit();
// The texture groups' biases from the texture-quality options of the
// program's option manager (the engine's override, installed by ARVPreInit).
void ARVApplyTextureQuality(std::int32_t (&aBias)[17]);
void ARVPreEngineInit();
void ARVPostEngineInit();
void ARVEngineExit();

// The cover-node archives of the cooked-data cache, file names only: first
// aMyCoverNodeArchive ([Editor] MyCoverNodeArchive of the local ini) lower-
// cased and reduced to its file name, or "covernodes_local.pak" when it is
// empty or no usable file name; then every file directly in aCacheFolder
// whose name begins with "cover" (any case) and is not the first, by name.
std::vector<FString> ARVCoverNodeArchiveList(const std::string& aCacheFolder, const FString& aMyCoverNodeArchive);
