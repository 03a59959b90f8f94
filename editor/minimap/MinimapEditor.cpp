#include "editor/minimap/MinimapEditor.h"

#include "editor/EditorRegistry.h"

void RegisterMinimapEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
}
