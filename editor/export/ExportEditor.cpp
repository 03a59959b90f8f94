#include "editor/export/ExportEditor.h"

#include "editor/EditorRegistry.h"

void RegisterExportEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
}
