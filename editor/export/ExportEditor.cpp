#include "editor/export/ExportEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/chunks/WorldBrowserRuns.h"
#include "editor/export/BWExportCommandlet.h"
#include "editor/export/BWExporter.h"
#include "platform/editor/UnEdEngine.h"

#include <memory>

namespace
{
    // The world browser's export run: one exporter from its start to the
    // next run's start (the run has no end call of its own).
    class FBatchExportHook final : public FWorldExportHook
    {
    public:
        bool exportWorldPackage(const FString& aFile, std::int32_t aMinX, std::int32_t aMaxX, std::int32_t aMinY,
                                std::int32_t aMaxY) override
        {
            mExporter.reset();
            UUnrealEdEngine* editor = GetEditorEngine();
            if (editor == nullptr)
                return false;
            mExporter = std::make_unique<BWExporter>(*editor);
            // The browser's x runs along engine X, the server's chunk z.
            return mExporter->exportWorldPackage(aFile, aMinX, aMaxX, aMinY, aMaxY);
        }
        bool exportStreamingLevel(ULevelStreaming& aLevel) override
        {
            return mExporter != nullptr && mExporter->exportStreamingLevel(aLevel);
        }

    private:
        std::unique_ptr<BWExporter> mExporter;
    };
}

void RegisterExportEditor(FEditorRegistry& aRegistry)
{
    static FBatchExportHook hook;
    SetWorldExportHook(&hook);
    aRegistry.RegisterCommandletMain(L"Editor.BWExportCommandlet", [](const FString& aParams) {
        UUnrealEdEngine* editor = GetEditorEngine();
        return editor != nullptr ? RunBWExportCommandlet(*editor, aParams) : 1;
    });
    aRegistry.Commands.Bind(IDM_SAVE_BIG_WORLD_CHUNKS,
                            [](FEditorCommandContext& aContext) { OnBWNavgenExport(aContext.Editor, aContext.UI); });
}
