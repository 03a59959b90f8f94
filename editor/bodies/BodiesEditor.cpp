#include "editor/bodies/BodiesEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/bodies/WxAnimSetViewer.h"
#include "player/appearance/BodySet.h"

void RegisterBodiesEditor(FEditorRegistry& aRegistry)
{
    // The avatar-set editor opens over the editor's frame; without one
    // (batch runs, tests) the command says so.
    aRegistry.Commands.Bind(IDM_OPEN_AVATAR_SET_EDITOR, [](FEditorCommandContext& aContext) {
        if (auto* frame = dynamic_cast<wxWindow*>(&aContext.UI))
            OpenAvatarSetEditor(frame);
        else
            aContext.UI.ShowMessage(L"The avatar-set editor needs the editor's window");
    });
    static const bool registered = [] {
        UBodySet::StaticClass();
        UBodyComponent::StaticClass();
        UComponentKismetData::StaticClass();
        return true;
    }();
    static_cast<void>(registered);
}
