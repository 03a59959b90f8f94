// "MAP LOAD FILE=<map> [PLAYWORLD=<name>]": the editor's map load from its
// command line. FILE names a map of the map folder (by name, path or file
// name); with PLAYWORLD the world is a play world and the editor's load
// events are not sent. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <vector>

class FOutputDevice;

bool MapLoadCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut);
