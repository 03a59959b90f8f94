#include "editor/chunks/NewTerrainWizard.h"

#include "editor/EditorMapCheck.h"
#include "editor/EditorUI.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunkSave.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <cmath>
#include <filesystem>

namespace
{
    bool ReadCount(const FString& aText, std::int32_t& aOut)
    {
        return MapValue::ParseInt(aText, aOut) && aOut >= 1;
    }

    bool ReadCoordinate(const FString& aText, float& aOut)
    {
        return MapValue::ParseFloat(aText, aOut) && std::isfinite(aOut);
    }

    void Refuse(FEditorUI& aUI, const wchar_t* aKey)
    {
        aUI.ShowMessage(Localize(L"UnrealEd", aKey, L"UnrealEd"));
    }
}

bool FinishNewTerrainWizard(UUnrealEdEngine& aEditor, FEditorUI& aUI, const FNewTerrainFields& aFields,
                            std::vector<FString>& aProgress)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // More chunks than the editor opens again would make a world that
    // cannot be edited.
    if (GWorld == nullptr || !ReadCoordinate(aFields.X, x) || !ReadCoordinate(aFields.Y, y) ||
        !ReadCoordinate(aFields.Z, z) || !ReadCount(aFields.XChunks, columns) || !ReadCount(aFields.YChunks, rows) ||
        static_cast<std::int64_t>(columns) * rows + static_cast<std::int64_t>(GWorld->StreamingLevels.size()) >
            static_cast<std::int64_t>(UUnrealEdEngine::MaxEditorStreamingLevels))
    {
        Refuse(aUI, L"Error_InvalidInput");
        return false;
    }
    const FString prefix = aFields.Prefix;
    if (prefix.empty())
    {
        Refuse(aUI, L"Error_MissingMapRootName");
        return false;
    }
    const FString folder = GetWorldFolder(prefix);
    std::filesystem::path file;
    std::string error;
    if (FObjectPath::ElementProblem(FChunkGrid::MapName(prefix, 0, 0)) != nullptr ||
        !FObjectPath::ResolveSplit(folder + L"/" + prefix, L'/', appToUTF8(appMapExtension()).c_str(), file, error))
    {
        Refuse(aUI, L"Error_InvalidInput");
        return false;
    }
    std::error_code status;
    if (!IsChunkedWorld() && std::filesystem::exists(file, status))
    {
        Refuse(aUI, L"Error_MapNameExists");
        return false;
    }
    GWorld->GetWorldInfo()->bChunkedWorld = true;
    const std::int64_t total = static_cast<std::int64_t>(columns) * rows;
    std::int64_t made = 0;
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column)
        {
            aProgress.push_back(L"Creating Map " + std::to_wstring(++made) + L" of " + std::to_wstring(total));
            debugf("Editor", "%s", appToUTF8(aProgress.back()).c_str());
            const FVector position(x + FChunkGrid::ChunkSize * static_cast<float>(column),
                                   y + FChunkGrid::ChunkSize * static_cast<float>(row), 0.0f);
            ULevel* level = GetOrCreateChunkLevel(aEditor, position, prefix, folder, true);
            if (level != nullptr && level->Package != nullptr)
                level->Package->SetDirtyFlag(true);
        }
    aEditor.NoteWorldChange();
    SaveWorldLevelsAndSpecs(aEditor, &aUI, false, false, false);
    std::filesystem::create_directories(file.parent_path(), status);
    if (!aEditor.SaveMap(file.string(), error))
    {
        aUI.ShowMessage(L"The persistent map was not saved: " + appFromUTF8(error));
        return false;
    }
    OfferMapCheck(aUI, CheckMapForErrors(*GWorld));
    return true;
}
