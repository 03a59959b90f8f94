// The editor's export of worlds into the server platform's world format.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. Main thread only.
// The commandlet "Editor.BWExportCommandlet" and the export commands run
// the same exporter over the editor engine.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorRegistry;

void RegisterExportEditor(FEditorRegistry& aRegistry);
