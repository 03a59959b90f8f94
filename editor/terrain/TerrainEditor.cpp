#include "editor/terrain/TerrainEditor.h"

#include "editor/EditorRegistry.h"

void RegisterTerrainEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
}
