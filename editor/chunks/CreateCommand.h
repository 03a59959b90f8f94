// "CREATE SPAWNPOINTSET": a spawn set placed where the mouse points in the
// level viewport (the world point its ray meets; without a hit, the last
// click location), placed as the context menu places (PlaceActorWithFactory:
// the factory's check, one undo step; refusals go to the command's output).
// "CREATE" with any other word, or none, does nothing and counts as handled.
// Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <vector>

class FOutputDevice;

bool CreateCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut);
