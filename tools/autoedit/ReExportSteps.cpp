/*
 * Builds four steps that export the world twice through the editor's toolbar, the second time with
 * one streaming level taken out of GWorld. Each export step clicks on its first tick and then
 * polls a chunk file's write time until it changes. The removing and restoring steps share one
 * record of the level and its index. The order is fixed: the restoring step fails if no level was
 * taken out before it.
 */
#include "tools/autoedit/ReExportSteps.h"

#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/Core.h"

#include <wx/toolbar.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace Autoedit
{
    namespace
    {
        // The chunk level at engine X < 0, Y < 0: server chunk (-1, -1).
        constexpr const wchar_t* RemovedLevel = L"ChunkedSample-ffffffff";
        constexpr const char* RemovedChunk = "ffffffffo";
        constexpr const char* KeptChunk = "00000000o";

        // What the removing step hands to the restoring one. A null Level means that nothing is
        // out of the world.
        struct FRemoved
        {
            ULevelStreaming* Level = nullptr;
            std::size_t Index = 0;
        };

        fs::path SpaceFile(const char* aChunk, const char* aExtension)
        {
            return fs::path(appBaseDir()) / "Res" / "spaces" / "ChunkedSample" / (std::string(aChunk) + aExtension);
        }

        // The toolbar's export, done once aWritten's chunk file was written
        // anew; then the removed chunk's files must be there (aWhole) or gone.
        FStep ExportThroughToolbar(const std::string& aName, const char* aWritten, bool aWhole)
        {
            // The callable is mutable because before lives in it from tick to tick: empty means
            // the tool has not been clicked yet.
            return {aName,
                    [aWritten, aWhole, before = std::optional<fs::file_time_type>()](WxEditorFrame& aFrame,
                                                                                     std::string& aWhy) mutable {
                        const fs::path written = SpaceFile(aWritten, ".chunk");
                        std::error_code code;
                        if (!before)
                        {
                            // The old time is read before the click, so a write that follows at
                            // once still shows as a change. If the file does not exist yet, the
                            // error code overload gives the minimum time instead of throwing, and
                            // the file's appearance counts as the change.
                            before = fs::last_write_time(written, code);
                            if (!Input().ClickTool(*aFrame.GetToolBar(), IDM_SAVE_BIG_WORLD_CHUNKS))
                                return Check(false, aWhy, "the toolbar shows no export tool");
                            return EStep::Waiting;
                        }
                        aWhy = "the export did not write chunk " + std::string(aWritten);
                        if (fs::last_write_time(written, code) == *before)
                            return EStep::Waiting;
                        const bool there = fs::exists(SpaceFile(RemovedChunk, ".chunk")) &&
                                           fs::exists(SpaceFile(RemovedChunk, ".cdata"));
                        return Check(there == aWhole, aWhy,
                                     aWhole ? "the export wrote no chunk ffffffffo"
                                            : "the second export left the files of the removed chunk ffffffffo");
                    },
                    false};
        }
    }

    std::vector<FStep> ReExportSteps()
    {
        // Shared by the two callables below, which run after this function has returned.
        auto removed = std::make_shared<FRemoved>();
        std::vector<FStep> steps;
        steps.push_back(ExportThroughToolbar("world_exported_whole", RemovedChunk, true));
        steps.push_back({"chunk_removed",
                         [removed](WxEditorFrame&, std::string& aWhy) {
                             auto& levels = GWorld->StreamingLevels;
                             const auto found = std::find_if(levels.begin(), levels.end(), [](ULevelStreaming* aLevel) {
                                 // Only the end of the package name is compared, so any path
                                 // before it does not matter.
                                 return aLevel != nullptr && aLevel->PackageName.ends_with(RemovedLevel);
                             });
                             if (found == levels.end())
                                 return Check(false, aWhy, "the world has no chunk level ChunkedSample-ffffffff");
                             // Kept alive off the world until it is put back.
                             removed->Level = *found;
                             // The index is taken while the iterator is still valid; the erase
                             // below ends that.
                             removed->Index = static_cast<std::size_t>(found - levels.begin());
                             removed->Level->AddToRoot();
                             levels.erase(found);
                             return EStep::Done;
                         },
                         false});
        // Waits on the kept chunk's file, since the removed chunk's is not expected to be written
        // this time.
        steps.push_back(ExportThroughToolbar("world_exported_without_chunk", KeptChunk, false));
        steps.push_back({"chunk_restored",
                         [removed](WxEditorFrame&, std::string& aWhy) {
                             if (removed->Level == nullptr)
                                 return Check(false, aWhy, "no chunk level was taken out");
                             auto& levels = GWorld->StreamingLevels;
                             // The index is capped at the list's present size: a level taken from
                             // index 5 goes to the end if only 3 levels are left.
                             levels.insert(levels.begin() + static_cast<std::ptrdiff_t>(std::min(removed->Index, levels.size())),
                                           removed->Level);
                             // Unrooted only now that the world's list holds the level again, so
                             // there is no moment when neither keeps it.
                             removed->Level->RemoveFromRoot();
                             removed->Level = nullptr;
                             return EStep::Done;
                         },
                         false});
        return steps;
    }
}
