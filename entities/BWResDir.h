// The server platform's resource folder as the engine's configuration names
// it: [Editor.EditorEngine] BWResDirectory of the engine ini. The editor
// tools and the world export read it. Main thread (the configuration cache).
#pragma once

#include "platform/engine/Core.h"

// The configured folder with "\" read as "/". A missing key gives an empty
// text and reports the failed check of the setting.
FString GetBWResDir();

// The resource path, below the server resource folder, of the exported files
// of an object: "models/" and its object path with "." read as "/"
// ("Meshes.Environment.Rock_A": "models/Meshes/Environment/Rock_A"); the
// world export adds ".model", ".visual" and so on.
FString GetBWResourcePath(const FString& aObjectPath);
