#include "editor/bodies/BodiesEditor.h"

#include "editor/EditorRegistry.h"

void RegisterBodiesEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
}
