#include "editor/pie/PlayInEditor.h"

#include "editor/EditorRegistry.h"
#include "editor/pie/ARVPIEScriptManager.h"

void RegisterPlayInEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
    // The scripter hears the editor's script events from start-up on.
    ARVPIEScriptManager::GetInstance();
}
