#include "editor/minimap/MinimapEditor.h"

#include "editor/EditorRegistry.h"
#include "editor/minimap/MinimapBrowser.h"
#include "editor/minimap/WxMinimapBatchDialog.h"
#include "platform/editor/UnEdEngine.h"
#include "world/MinimapInfo.h"

#include <memory>

namespace
{
    class MinimapExtension final : public FEditorExtension
    {
    public:
        MinimapBrowser Browser;
    };

    std::unique_ptr<FEditorExtension> MakeMinimapExtension(UUnrealEdEngine&)
    {
        return std::make_unique<MinimapExtension>();
    }
}

void RegisterMinimapEditor(FEditorRegistry& aRegistry)
{
    static_cast<void>(aRegistry);
    // Once per program: the engine keeps its factories for every Init.
    static const bool registered = [] {
        UMinimapInfo::StaticClass();
        UMinimapLayer::StaticClass();
        InstallMinimapLayerExport();
        UUnrealEdEngine::RegisterExtension(&MakeMinimapExtension);
        SetMinimapBatchRunner(&RunMinimapBatchInEditor);
        return true;
    }();
    static_cast<void>(registered);
}

MinimapBrowser* FindMinimapBrowser(const UUnrealEdEngine& aEditor)
{
    for (const std::unique_ptr<FEditorExtension>& extension : aEditor.GetExtensions())
        if (auto* minimap = dynamic_cast<MinimapExtension*>(extension.get()))
            return &minimap->Browser;
    return nullptr;
}
