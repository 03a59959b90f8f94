// The editor's chunked world maps: the chunk manager, chunk maps, the world-browser batch runs and the chunk commands.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. Main thread only.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorRegistry;

void RegisterChunksEditor(FEditorRegistry& aRegistry);
