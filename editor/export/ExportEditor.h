// The editor's export of worlds into the server platform's world format.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. Main thread only.
#pragma once

class FEditorRegistry;

void RegisterExportEditor(FEditorRegistry& aRegistry);
