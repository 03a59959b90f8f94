#include "editor/pie/PlayInEditor.h"

#include "editor/EditorRegistry.h"

void RegisterPlayInEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
}
