// The editor's XRC handlers: added at start-up in the order the resources
// rely on, the engine's viewport holder before the minimap's viewport.
#include "editor/EditorRegistry.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/minimap/MinimapEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(MinimapXmlHandlers, TheViewportHolderHandlerIsAddedBeforeTheMinimapViewportsAndEachOnce)
{
    FEditorRegistry registry;
    RegisterMinimapEditor(registry);
    RegisterMinimapEditor(registry);
    std::vector<std::string> names;
    for (WxUnrealEdApp::FResourceHandlerMaker maker : WxUnrealEdApp::GetResourceHandlers())
    {
        std::unique_ptr<wxXmlResourceHandler> handler(maker());
        names.push_back(wxString(handler->GetClassInfo()->GetClassName()).ToStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"WxViewportHolderXmlHandler", "WxMinimapViewportXmlHandler"}));
}
