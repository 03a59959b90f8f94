// The editor's reading of the command line. "ARVGame EDITOR Maps/Sample
// -BUILDLIGHTING": the first word EDITOR starts the editor, the word after
// it names a map to open, and batch switches are words signed "-" or "/".
// The engine's ParseParam (any sign or none) stays for the engine's own
// switches. Any thread.
#pragma once

#include "platform/engine/Core.h"

// Whether the first word is EDITOR (any case).
bool appIsEditorCommandLine(const FString& aCommandLine);
// The word after a leading EDITOR; empty when there is none.
FString appEditorMapWord(const FString& aCommandLine);
// A batch switch: aSwitch (any case) anywhere on the line, right after "-"
// or "/" and followed by the end, a space or a tab. "-SORTLAYERS" and
// "/sortlayers" match; "-SORTLAYERSX" and "SORTLAYERS" do not.
bool appHasEditorSwitch(const FString& aCommandLine, const FString& aSwitch);
