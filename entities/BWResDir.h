// The server platform's resource folder as the engine's configuration names
// it: [Editor.EditorEngine] BWResDirectory of the engine ini. The editor
// tools and the world export read it. Main thread (the configuration cache).
#pragma once

#include "platform/engine/Core.h"

// The configured folder with "\" read as "/". A missing key gives an empty
// text and reports the failed check of the setting.
FString GetBWResDir();
