// The editor's the content-service client: spawn points, point sets, avatar sets.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. Main thread only.
#pragma once

class FEditorRegistry;

void RegisterContentEditor(FEditorRegistry& aRegistry);
