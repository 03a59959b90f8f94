// The editor's play in the editor and its test scripter.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts: the Build menu's and the
// toolbar's play entry and the "PLAYMAP" command ask to play; the game's
// play steps are installed on every editor engine made. Main thread only.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorRegistry;

void RegisterPlayInEditor(FEditorRegistry& aRegistry);
