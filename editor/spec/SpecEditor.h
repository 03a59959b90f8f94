// The editor's editing of spawn data: regions and spawn data edited through the content service.
// Its registration function adds its handlers to the editor's registry (the
// CSV exports, the cover-node show flag and the scene manager's);
// the launch calls it before the editor starts. Main thread only.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorRegistry;

void RegisterSpecEditor(FEditorRegistry& aRegistry);
