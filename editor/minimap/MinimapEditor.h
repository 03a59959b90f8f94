// The editor minimap: its generation, browser, level window and layer dialog.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. The editor engine owns the
// minimap browser's model from its Init to its teardown, so that the
// Build menu's thumbnails render the minimap layers whether or not the
// browser page is shown. Main thread only.
// A capture's draw and read-back run on the engine's rendering thread; the
// main thread waits for them.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorRegistry;
class MinimapBrowser;
class UUnrealEdEngine;

void RegisterMinimapEditor(FEditorRegistry& aRegistry);

// The editor engine's minimap browser model; null outside the editor or
// before its Init.
MinimapBrowser* FindMinimapBrowser(const UUnrealEdEngine& aEditor);
