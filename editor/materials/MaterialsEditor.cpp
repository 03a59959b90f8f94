/*
 * Makes the instance factory known to the registry and ties IDM_NEW_OBJECT to the modal new-asset
 * dialog, refreshing the editor's views when something was made.
 */
#include "editor/materials/MaterialsEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/materials/MaterialInstanceConstantFactoryNew.h"
#include "editor/materials/WxDlgNewGeneric.h"

void RegisterMaterialsEditor(FEditorRegistry& aRegistry)
{
    aRegistry.AddPackageClass(L"UnrealEd", &UMaterialInstanceConstantFactoryNew::StaticClass);
    aRegistry.Commands.Bind(IDM_NEW_OBJECT, [](FEditorCommandContext& aContext) {
        // The dialog opens over the editor's frame; without one (batch
        // runs, tests) the command says so.
        auto* frame = dynamic_cast<wxWindow*>(&aContext.UI);
        if (frame == nullptr)
        {
            aContext.UI.ShowMessage(L"The new-asset dialog needs the editor's window");
            return;
        }
        // The class list is gathered anew at each command, so factories registered after this
        // binding are offered too.
        WxDlgNewGeneric dialog(frame, aContext.UI, NewAssetFactoryClasses());
        if (dialog.Run() != nullptr)
            aContext.UI.RefreshViews();
    });
}
