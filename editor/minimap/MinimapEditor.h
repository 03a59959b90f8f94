// The editor's the editor minimap: its generation, browser, level window and layer dialog.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. Main thread only.
#pragma once

class FEditorRegistry;

void RegisterMinimapEditor(FEditorRegistry& aRegistry);
