// The editor's materials: the constant material instance factory and the
// new-asset dialog with its parent picker. The registration function adds
// the factory to the "UnrealEd" class list and binds the File menu's new
// asset command; the launch calls it before the editor starts. Main thread.
// Layers: includes editor/ and the floors below it (world/ down to
// platform/); never gameplay/ (the same floor), launch/ or tools/.
#pragma once

class FEditorRegistry;

void RegisterMaterialsEditor(FEditorRegistry& aRegistry);
