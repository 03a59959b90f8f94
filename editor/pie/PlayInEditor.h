// The editor's play in the editor and its test scripter.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. Main thread only.
#pragma once

class FEditorRegistry;

void RegisterPlayInEditor(FEditorRegistry& aRegistry);
