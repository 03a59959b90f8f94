// The editor's terrain tools: the quad selection (select, copy, turn,
// paste and save terrain quads across linked terrains), the 20 x 20
// conversion, the speckle and gradient brushes and the terrain-following
// drag. The wx-free tools live here; the registration binds the Quad
// Selection group's command ids to them, and the launch calls it before
// the editor starts. Main thread only.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorCommandRegistry;
class FEditorRegistry;
class FModeTool_TerrainQuadSelect;
struct FEditorCommandContext;

void RegisterTerrainEditor(FEditorRegistry& aRegistry);

// An option box of the Quad Selection group clicked to aTicked: its bit is
// set or cleared to match (the selection actor made when there is none).
// False when the id has no enabled handler.
bool RunQuadOptionBox(const FEditorCommandRegistry& aCommands, FEditorCommandContext& aContext, bool aTicked);

// The quad selection tool of the editor run, and whether Apply replaces
// (the Replace radio chosen last) or pastes with the tool's mode.
FModeTool_TerrainQuadSelect& GQuadSelectTool();
bool& GQuadApplyReplace();
