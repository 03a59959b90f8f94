// The editor's content-service client: spawn points, point sets, avatar sets.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. The editor engine then
// reads the service's settings, loads the spec of each map it opens (spawn
// points, then point sets), sends it back after each save of the map (spawn
// points, then point sets) and saves maps without the spec actors, which
// the service keeps. The exec commands "SPEC LOAD", "SPEC SAVE" and
// "SPEC BROWSE <id>" run the same exchange by hand. Main thread only.
#pragma once

class AActor;
class FEditorRegistry;

void RegisterContentEditor(FEditorRegistry& aRegistry);

// The actors the content service keeps: spec spawn points and spec regions.
bool IsContentServiceActor(const AActor& aActor);
