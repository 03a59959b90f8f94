// The editor's the terrain tools: quad selection, speckle and gradient brushes, terrain-following drags.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. Main thread only.
#pragma once

class FEditorRegistry;

void RegisterTerrainEditor(FEditorRegistry& aRegistry);
