// The editor's body sets, avatar sets and the material-instance parent picker.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. Main thread only.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorRegistry;

void RegisterBodiesEditor(FEditorRegistry& aRegistry);
