// The editor's content-service client: spawn points, point sets, avatar sets.
// Its registration function adds its handlers to the editor's registry;
// the launch calls it before the editor starts. The editor engine then
// reads the service's settings, loads the spawn points and then the point
// sets of each map it opens (the world browser's edit run: point sets, then
// spawn points, once its chunks are attached), sends them back in that order
// after each save that wrote the map or its chunk maps (one message tells
// what was not saved), and saves maps without those actors, which the
// service keeps and chunked worlds do not re-home. The
// exec commands "SPEC LOAD", "SPEC SAVE" and "SPEC BROWSE <id>" run the same
// exchange by hand. Main thread only.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class AActor;
class FEditorRegistry;

void RegisterContentEditor(FEditorRegistry& aRegistry);

// The actors the content service keeps: spec spawn points and spec regions.
bool IsContentServiceActor(const AActor& aActor);
