/*
 * Connects the minimap windows to the editor: menu commands, dockable pages, layout handlers and
 * an engine extension that holds the browser model. RegisterMinimapEditor binds the commands in
 * the registry it is given on each call, but does the program-wide registrations only on the
 * first. The engine later makes the extension through the registered factory, and
 * FindMinimapBrowser finds the model again by the extension's type.
 */
#include "editor/minimap/MinimapEditor.h"

#include "editor/EditorRegistry.h"
#include "editor/minimap/MinimapBrowser.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorUI.h"
#include "editor/WxBrowser.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/minimap/MinimapXmlHandlers.h"
#include "editor/minimap/WxLevelMinimap.h"
#include "editor/minimap/WxMinimapBatchDialog.h"
#include "editor/minimap/WxMinimapBrowser.h"
#include "platform/editor/UnEdEngine.h"
#include "world/MinimapInfo.h"

#include <memory>

namespace
{
    // The model is a direct member, so it lives exactly as long as its extension. The type is
    // local to this file, so other code reaches the model through FindMinimapBrowser.
    class MinimapExtension final : public FEditorExtension
    {
    public:
        MinimapBrowser Browser;
    };

    std::unique_ptr<FEditorExtension> MakeMinimapExtension(UUnrealEdEngine&)
    {
        return std::make_unique<MinimapExtension>();
    }

    // The pages dock in the editor's frame; without one (batch runs,
    // tests) the command says so.
    void OpenMinimapWindow(FEditorCommandContext& aContext, void (*aShow)(WxEditorFrame&))
    {
        if (auto* frame = dynamic_cast<WxEditorFrame*>(&aContext.UI))
            aShow(*frame);
        else
            aContext.UI.ShowMessage(L"The minimap windows need the editor's window");
    }
}

void RegisterMinimapEditor(FEditorRegistry& aRegistry)
{
    aRegistry.Commands.Bind(IDM_MINIMAP_BROWSER,
                            [](FEditorCommandContext& aContext) { OpenMinimapWindow(aContext, &ShowMinimapBrowser); });
    aRegistry.Commands.Bind(IDM_LEVEL_MINIMAP,
                            [](FEditorCommandContext& aContext) { OpenMinimapWindow(aContext, &ShowLevelMinimap); });
    // Once per program: the engine keeps its factories for every Init.
    static const bool registered = [] {
        // These results are dropped, as the calls are made for their effect. The enclosing lambda
        // initialises a function-local static, so a second call with another registry does not
        // register the pages and handlers twice.
        UMinimapInfo::StaticClass();
        UMinimapLayer::StaticClass();
        InstallMinimapLayerExport();
        UUnrealEdEngine::RegisterExtension(&MakeMinimapExtension);
        SetMinimapBatchRunner(&RunMinimapBatchInEditor);
        WxBrowserDock::RegisterBrowser(WxMinimapBrowser::ClassName, &WxMinimapBrowser::Create);
        WxBrowserDock::RegisterBrowser(WxLevelMinimap::ClassName, &WxLevelMinimap::Create);
        // The engine's viewport holder first, then the minimap's viewport.
        WxUnrealEdApp::AddResourceHandler([]() -> wxXmlResourceHandler* { return new WxViewportHolderXmlHandler; });
        WxUnrealEdApp::AddResourceHandler([]() -> wxXmlResourceHandler* { return new WxMinimapViewportXmlHandler; });
        return true;
    }();
    static_cast<void>(registered);
}

MinimapBrowser* FindMinimapBrowser(const UUnrealEdEngine& aEditor)
{
    // Extensions of other types fail the cast and are passed over. The returned pointer is
    // borrowed and must not be kept beyond the engine's extension.
    for (const std::unique_ptr<FEditorExtension>& extension : aEditor.GetExtensions())
        if (auto* minimap = dynamic_cast<MinimapExtension*>(extension.get()))
            return &minimap->Browser;
    return nullptr;
}
