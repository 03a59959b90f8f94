#include "editor/content/ContentEditor.h"

#include "editor/EditorRegistry.h"

void RegisterContentEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
}
