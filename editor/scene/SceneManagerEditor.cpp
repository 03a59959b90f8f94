/*
 * Binds two editor commands, one that opens the scene manager window and one that passes a
 * selected region's point set on to a browse function. That function is a parameter of
 * OnSelectPlacebench, so the choice of region does not depend on the content tool.
 */
#include "editor/scene/SceneManagerEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/content/SpecCommands.h"
#include "editor/scene/WxSceneManager.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLog.h"
#include "world/ARVSpecActors.h"

std::uint64_t FindPlacebenchPointSet(const USelection& aSelection)
{
    // A region with id 0 is passed over rather than ending the search: ids 0, 7, 9 give 7.
    for (const AARVSpecRegion* region : aSelection.GetSelectedOf<AARVSpecRegion>())
        if (const std::uint64_t id = region->getSpecId(); id != 0)
            return id;
    return 0;
}

// The result says whether a set was asked for, not whether it was shown: a refused browse is
// logged and still gives true.
bool OnSelectPlacebench(const USelection& aSelection, const std::function<bool(std::uint64_t)>& aBrowse)
{
    const std::uint64_t id = FindPlacebenchPointSet(aSelection);
    if (id == 0)
        return false;
    // The answer is not shown: the content tool shows the set or it does not.
    if (!aBrowse(id))
        debugf("Editor", "The content tool did not show point set %llu", static_cast<unsigned long long>(id));
    return true;
}

void RegisterSceneManager(FEditorRegistry& aRegistry)
{
    aRegistry.Commands.Bind(IDM_SELECT_PLACEBENCH, [](FEditorCommandContext& aContext) {
        OnSelectPlacebench(aContext.Editor.GetSelectedActors(), &SpecCommands::BrowsePointSet);
    });
    aRegistry.Commands.Bind(IDM_SCENE_MANAGER, [](FEditorCommandContext& aContext) {
        // The window opens over the editor's frame; batch runs and tests have none.
        if (auto* frame = dynamic_cast<wxWindow*>(&aContext.UI))
            ShowSceneManager(frame, aContext.Editor);
        else
            aContext.UI.ShowMessage(L"The scene manager needs the editor's window");
    });
}
