// The Build menu's handler (ids IDM_BUILD_GEOMETRY ... IDM_BUILD_ALL, also
// sent by the toolbar's build buttons): a chunked world's actors are moved
// into their chunks before a build, the builds run through the level
// builder, Map Chunks saves the world as chunk maps under a new name, and
// the shell's own entries (hide, unhide, thumbnails, world dirty) run in
// their turn. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <vector>

class FEditorRegistry;
class FOutputDevice;

// Its handlers and "MAP REBUILD [ALLVISIBLE]", which builds the model of
// every level (of the levels shown) from its brushes.
void BindBuildMenu(FEditorRegistry& aRegistry);
bool RebuildGeometryCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut);
