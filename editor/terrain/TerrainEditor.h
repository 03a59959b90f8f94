// The editor's terrain tools: the quad selection (select, copy, turn,
// paste and save terrain quads across linked terrains), the 20 x 20
// conversion, the speckle and gradient brushes and the terrain-following
// drag. The wx-free tools live here; the registration binds the Quad
// Selection group's command ids to them, and the launch calls it before
// the editor starts. Main thread only.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorRegistry;
class FModeTool_TerrainQuadSelect;

void RegisterTerrainEditor(FEditorRegistry& aRegistry);

// The quad selection tool of the editor run, and whether Apply replaces
// (the Replace radio chosen last) or pastes with the tool's mode.
FModeTool_TerrainQuadSelect& GQuadSelectTool();
bool& GQuadApplyReplace();
