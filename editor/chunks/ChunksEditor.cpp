#include "editor/chunks/ChunksEditor.h"

#include "editor/EditorRegistry.h"

void RegisterChunksEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
}
