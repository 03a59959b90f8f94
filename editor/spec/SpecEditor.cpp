#include "editor/spec/SpecEditor.h"

#include "editor/EditorRegistry.h"

void RegisterSpecEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
}
