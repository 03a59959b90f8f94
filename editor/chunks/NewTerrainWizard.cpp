/*
 * Builds a rectangle of chunk maps from typed fields and saves the result. FinishNewTerrainWizard
 * parses and checks the input first, then renames the world, makes the chunk levels row by row,
 * and saves the sub levels before the persistent map. The checks come before the first change to
 * the world, so a refused input leaves it as it was. ListTerrainLayerSetups gathers the layers of
 * the terrains in memory; a layer given in the LayerSetup field is appended to the terrains of the
 * chunks.
 */
#include "editor/chunks/NewTerrainWizard.h"

#include "editor/EditorMapCheck.h"
#include "editor/EditorUI.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunkMapLoad.h"
#include "editor/chunks/ChunkSave.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{
    // A count of zero or less is refused like text that does not parse.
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

    bool SameLayer(const FTerrainLayer& aA, const FTerrainLayer& aB)
    {
        // The texture is compared by path; the Texture member and the alpha-map index are left
        // out, so layers that differ in those alone count as one.
        const FTerrainLayerSetup& a = aA.Setup;
        const FTerrainLayerSetup& b = aB.Setup;
        return aA.TexturePath == aB.TexturePath && aA.Priority == aB.Priority && a.MappingScale == b.MappingScale &&
               a.MappingRotation == b.MappingRotation && a.MappingPanU == b.MappingPanU &&
               a.MappingPanV == b.MappingPanV && a.MappingType == b.MappingType && a.Flags == b.Flags;
    }

    // A zeroed layer appended, the setup applied to it (covering the whole
    // terrain: alpha-map index -1).
    void AddLayer(ATerrain& aTerrain, const FTerrainLayer& aSetup)
    {
        FTerrainLayer& layer = aTerrain.Layers.emplace_back();
        layer.Setup = aSetup.Setup;
        layer.Texture = aSetup.Texture;
        layer.TexturePath = aSetup.TexturePath;
        layer.Priority = aSetup.Priority;
        layer.AlphaMapIndex = -1;
    }

    // The persistent level and its package take the world's new name.
    void NameWorld(const FString& aFolder, const FString& aPrefix)
    {
        const FString mapName = aFolder + L"/" + aPrefix;
        ULevel* persistent = GWorld->GetPersistentLevel();
        if (GWorld->MapName != mapName)
            GWorld->MapName = mapName;
        if (persistent != nullptr && (persistent->Package == nullptr || persistent->Package->GetName() != aPrefix))
        {
            // The new package takes over the old one's dirty flag, which is read before the
            // pointer is replaced. A level without a package counts as dirty.
            const bool dirty = persistent->Package == nullptr || persistent->Package->IsDirty();
            persistent->Package = UPackage::ForMap(mapName);
            if (persistent->Package != nullptr)
                persistent->Package->SetDirtyFlag(dirty);
        }
        if (AWorldInfo* info = GWorld->GetWorldInfo())
            info->PostEditChangeProperty();
    }
}

std::vector<FNewTerrainLayerChoice> ListTerrainLayerSetups()
{
    std::vector<FNewTerrainLayerChoice> choices;
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
    {
        UObject* object = UObject::GetObjectAt(i);
        if (object == nullptr || !object->IsA(ATerrain::StaticClass()) || static_cast<AActor*>(object)->IsPendingKill())
            continue;
        for (const FTerrainLayer& layer : static_cast<ATerrain*>(object)->Layers)
        {
            if (layer.TexturePath.empty() ||
                std::any_of(choices.begin(), choices.end(),
                            [&](const FNewTerrainLayerChoice& aChoice) { return SameLayer(aChoice.Layer, layer); }))
                continue;
            // Priority 2 and path Pkg.Grass give the label "2 - Pkg.Grass".
            choices.push_back({std::to_wstring(layer.Priority) + L" - " + layer.TexturePath, layer});
        }
    }
    // Layers with the same priority and texture but different mapping compare equal here and keep
    // the order they were found in.
    std::stable_sort(choices.begin(), choices.end(), [](const FNewTerrainLayerChoice& aA, const FNewTerrainLayerChoice& aB) {
        return aA.Layer.Priority != aB.Layer.Priority ? aA.Layer.Priority < aB.Layer.Priority
                                                      : aA.Layer.TexturePath < aB.Layer.TexturePath;
    });
    return choices;
}

bool FinishNewTerrainWizard(UUnrealEdEngine& aEditor, FEditorUI& aUI, const FNewTerrainFields& aFields,
                            FNewTerrainProgress& aProgress)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Columns times rows is worked out in 64 bits below, so 100000 by 100000 gives 10000000000 and
    // does not wrap before it is compared with the limit. The streaming levels the world already
    // has count toward that limit.
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // More chunks than the editor opens again would make a world that
    // cannot be edited.
    if (GWorld == nullptr || !ReadCoordinate(aFields.X, x) || !ReadCoordinate(aFields.Y, y) ||
        !ReadCoordinate(aFields.Z, z) || !ReadCount(aFields.XChunks, columns) || !ReadCount(aFields.YChunks, rows) ||
        static_cast<std::int64_t>(columns) * rows + static_cast<std::int64_t>(GWorld->StreamingLevels.size()) >
            static_cast<std::int64_t>(MaxEditorStreamingLevels))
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
    // ResolveSplit fills this in with the persistent map's path, which the existence check and the
    // save both use. The chunk name for 0, 0 serves as the sample in the name check.
    std::filesystem::path file;
    std::string error;
    if (FObjectPath::ElementProblem(FChunkGrid::MapName(prefix, 0, 0)) != nullptr ||
        !FObjectPath::ResolveSplit(folder + L"/" + prefix, L'/', appToUTF8(appMapExtension()).c_str(), file, error))
    {
        Refuse(aUI, L"Error_InvalidInput");
        return false;
    }
    aProgress.ShowList();
    std::error_code status;
    // A chunked world's own map may already be on disk, so the test applies to a world not yet
    // chunked. With the error_code overload a failed query gives false instead of throwing.
    if (!IsChunkedWorld() && std::filesystem::exists(file, status))
    {
        Refuse(aUI, L"Error_MapNameExists");
        aProgress.HideList();
        return false;
    }
    NameWorld(folder, prefix);
    GWorld->GetWorldInfo()->bChunkedWorld = true;
    const std::int64_t total = static_cast<std::int64_t>(columns) * rows;
    std::int64_t made = 0;
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column)
        {
            const FString line = L"Creating Map " + std::to_wstring(++made) + L" of " + std::to_wstring(total);
            debugf("Editor", "%s", appToUTF8(line).c_str());
            aProgress.Status(line);
            // Columns run along world X and rows along world Y: column 2, row 1 lies two chunk
            // sizes from x and one from y.
            const FVector position(x + FChunkGrid::ChunkSize * static_cast<float>(column),
                                   y + FChunkGrid::ChunkSize * static_cast<float>(row), 0.0f);
            ULevel* level = GetOrCreateChunkLevel(aEditor, position, prefix, folder, true);
            // A null level is passed over; the progress count has moved on already and the
            // remaining chunks are still made.
            if (level == nullptr)
                continue;
            for (AActor* actor : level->GetActors())
            {
                if (actor == nullptr || actor->IsPendingKill() || !actor->IsA(ATerrain::StaticClass()))
                    continue;
                if (aFields.LayerSetup)
                    AddLayer(*static_cast<ATerrain*>(actor), *aFields.LayerSetup);
                actor->PostEditChangeProperty();
            }
            if (level->Package != nullptr)
                level->Package->SetDirtyFlag(true);
        }
    aEditor.NoteWorldChange();
    aProgress.BeginSlowTask(Localize(L"UnrealEd", L"RefactorLevelChunks", L"UnrealEd"));
    aProgress.Status(L"Saving sub levels");
    // The result decides the view refresh alone; the persistent map is saved either way.
    if (SaveWorldLevelsAndSpecs(aEditor, &aUI, false, false, false).bSaved)
        GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
    aProgress.Status(L"Saving persistent level");
    // The error code keeps this from throwing; the outcome is judged by SaveMap.
    std::filesystem::create_directories(file.parent_path(), status);
    // Kept in a variable so the slow task is ended and the list hidden on both outcomes. A false
    // returned below comes after the world was renamed and the chunk loop has run.
    const bool saved = aEditor.SaveMap(file.string(), error);
    aProgress.EndSlowTask();
    aProgress.HideList();
    if (!saved)
    {
        aUI.ShowMessage(L"The persistent map was not saved: " + appFromUTF8(error));
        return false;
    }
    OfferMapCheck(aUI, CheckMapForErrors(*GWorld));
    return true;
}
