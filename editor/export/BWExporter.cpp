#include "editor/export/BWExporter.h"

#include "editor/export/BWChunk.h"
#include "entities/BWResDir.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnBrush.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

namespace
{
    // The space's name: the map package's, the last element of the map name.
    std::string spaceName()
    {
        const std::string map = appToUTF8(GWorld->MapName);
        return map.substr(map.rfind('/') + 1);
    }

    bool sameNoCase(const FString& aA, const FString& aB)
    {
        return aA.size() == aB.size() && std::equal(aA.begin(), aA.end(), aB.begin(), [](wchar_t aX, wchar_t aY) {
                   return std::towlower(aX) == std::towlower(aY);
               });
    }

    // The object paths of the mesh files under the content folder for which
    // aMatch holds, in path order.
    template <typename Match> std::vector<FString> meshPaths(Match aMatch)
    {
        std::vector<FString> paths;
        std::error_code code;
        const std::filesystem::path root = FObjectPath::GetContentRoot();
        for (auto it = std::filesystem::recursive_directory_iterator(root, code);
             !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code))
            if (it->is_regular_file(code) && it->path().extension() == ".glb")
            {
                const FString path = FObjectPath::FromFile(it->path());
                if (!path.empty() && aMatch(path))
                    paths.push_back(path);
            }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    bool isDistanceStreamed(const ULevelStreaming* aStreaming)
    {
        return aStreaming != nullptr && aStreaming->IsA(ULevelStreamingDistance::StaticClass());
    }
}

BWExporter::BWExporter(UUnrealEdEngine& aEditor) : mEditor(aEditor)
{
    const FString setting = GetBWResDir();
    if (setting.empty())
    {
        appMsgf("The world export needs [Editor.EditorEngine] BWResDirectory; nothing was exported.");
        return;
    }
    std::filesystem::path root(appToUTF8(setting));
    if (root.is_relative())
        root = FObjectPath::GetContentRoot() / root;
    auto resources = std::make_unique<BWResource>(root);
    if (!resources->valid())
    {
        appMsgf("The server resource folder %s is not a folder; nothing was exported.", root.string().c_str());
        return;
    }
    mResources = std::move(resources);
    mMeshes = std::make_unique<MeshExporter>(*mResources);
}

BWExporter::~BWExporter() = default;

std::int16_t BWExporter::chunkIndex(float aValue)
{
    // Single precision and the constant as the server's tools computed it.
    constexpr float PerUnit = 0.0001f;
    if (aValue >= 0.0f)
        return static_cast<std::int16_t>(static_cast<std::int32_t>(aValue * PerUnit));
    return static_cast<std::int16_t>(static_cast<std::int32_t>((aValue + 1.0f) * PerUnit) - 1);
}

bool BWExporter::computeChunkBounds()
{
    if (GWorld == nullptr)
        return false;
    bool found = false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
    {
        if (!isDistanceStreamed(streaming))
            continue;
        const FVector& origin = streaming->Origin;
        minX = found ? std::min(minX, origin.X) : origin.X;
        maxX = found ? std::max(maxX, origin.X) : origin.X;
        minY = found ? std::min(minY, origin.Y) : origin.Y;
        maxY = found ? std::max(maxY, origin.Y) : origin.Y;
        found = true;
    }
    if (!found)
        return false;
    minChunkX = chunkIndex(minY);
    maxChunkX = chunkIndex(maxY);
    minChunkZ = chunkIndex(minX);
    maxChunkZ = chunkIndex(maxX);
    return true;
}

bool BWExporter::exportMap(const FString& aMapName)
{
    if (!valid())
        return false;
    std::string error;
    if (!mEditor.LoadMap(aMapName, error))
    {
        appMsgf("%s was not opened: %s", appToUTF8(aMapName).c_str(), error.c_str());
        return false;
    }
    return exportWorld();
}

bool BWExporter::exportWorld()
{
    if (!valid() || GWorld == nullptr || !computeChunkBounds())
        return false;
    ULevel* persistent = GWorld->GetPersistentLevel();
    bool result = persistent == nullptr || persistent->Model.Nodes.empty() || exportLevelModel(*persistent);
    // Levels the editor has loaded stay loaded, unsaved edits and all; the
    // others are brought in a batch at a time and dropped after it.
    const std::vector<ULevelStreaming*> levels = GWorld->StreamingLevels;
    const std::string worldFile = appToUTF8(GWorld->MapName);
    for (std::size_t first = 0; first < levels.size(); first += LevelBatch)
    {
        const std::size_t last = std::min(levels.size(), first + LevelBatch);
        std::vector<ULevelStreaming*> broughtIn;
        for (std::size_t i = first; i < last; ++i)
            if (levels[i] != nullptr && levels[i]->LoadedLevel == nullptr && !levels[i]->bLoadFailed &&
                appLoadStreamingLevel(*GWorld, *levels[i], worldFile))
                broughtIn.push_back(levels[i]);
        for (std::size_t i = first; i < last; ++i)
            if (levels[i] != nullptr && levels[i]->LoadedLevel != nullptr)
            {
                // A level read from its file has brushes but no model yet.
                appRebuildLevelModel(*levels[i]->LoadedLevel);
                result = exportLevelModel(*levels[i]->LoadedLevel) && result;
                result = writeChunk(*levels[i]) && result;
            }
        for (ULevelStreaming* streaming : broughtIn)
        {
            streaming->LoadedLevel->Cleanup();
            streaming->LoadedLevel = nullptr;
        }
        UObject::CollectGarbage();
    }
    return result;
}

bool BWExporter::exportWorldPackage(const FString& aFile, std::int32_t aMinZ, std::int32_t aMaxZ, std::int32_t aMinX,
                                    std::int32_t aMaxX)
{
    if (!valid() || GWorld == nullptr)
        return false;
    static_cast<void>(aFile);
    minChunkZ = aMinZ;
    maxChunkZ = aMaxZ;
    minChunkX = aMinX;
    maxChunkX = aMaxX;
    ULevel* persistent = GWorld->GetPersistentLevel();
    return persistent == nullptr || persistent->Model.Nodes.empty() || exportLevelModel(*persistent);
}

bool BWExporter::exportStreamingLevel(ULevelStreaming& aStreaming)
{
    if (!valid() || aStreaming.LoadedLevel == nullptr)
        return false;
    appRebuildLevelModel(*aStreaming.LoadedLevel);
    const bool pieces = exportLevelModel(*aStreaming.LoadedLevel);
    return writeChunk(aStreaming) && pieces;
}

bool BWExporter::exportMeshByName(const FString& aObjectPath)
{
    if (!valid())
        return false;
    const std::vector<FString> paths = meshPaths([&](const FString& aPath) { return sameNoCase(aPath, aObjectPath); });
    if (paths.empty())
    {
        appMsgf("There is no static mesh %s.", appToUTF8(aObjectPath).c_str());
        return false;
    }
    const UStaticMesh* mesh = appLoadStaticMesh(paths.front());
    return mesh != nullptr && mMeshes->exportMesh(*mesh);
}

bool BWExporter::exportPackageMeshes(const FString& aFolder)
{
    if (!valid())
        return false;
    const FString prefix = aFolder + L".";
    const std::vector<FString> paths = meshPaths([&](const FString& aPath) {
        return aPath.size() > prefix.size() && sameNoCase(aPath.substr(0, prefix.size()), prefix);
    });
    if (paths.empty())
    {
        appMsgf("There are no static meshes under %s.", appToUTF8(aFolder).c_str());
        return false;
    }
    bool result = true;
    for (const FString& path : paths)
    {
        const UStaticMesh* mesh = appLoadStaticMesh(path);
        result = mesh != nullptr && mMeshes->exportMesh(*mesh) && result;
    }
    return result;
}

bool BWExporter::exportLevelModel(ULevel& aLevel)
{
    mPieces.clear();
    mPieces.shrink_to_fit();
    if (aLevel.Model.Nodes.empty())
        return true;
    return valid() && mMeshes->exportLevelModel(aLevel.Model, ExportLevelPackage(aLevel), mPieces);
}

bool BWExporter::writeChunk(ULevelStreaming& aStreaming)
{
    if (!valid() || !isDistanceStreamed(&aStreaming) || aStreaming.LoadedLevel == nullptr)
        return false;
    const std::int32_t x = chunkIndex(aStreaming.Origin.Y);
    const std::int32_t z = chunkIndex(aStreaming.Origin.X);
    std::uint16_t edges = 0;
    if (x == minChunkX)
        edges |= BWChunk::EdgeMinX;
    if (x == maxChunkX)
        edges |= BWChunk::EdgeMaxX;
    if (z == minChunkZ)
        edges |= BWChunk::EdgeMinZ;
    if (z == maxChunkZ)
        edges |= BWChunk::EdgeMaxZ;
    BWChunk chunk(*aStreaming.LoadedLevel, x, z, edges, mPieces, spaceName(), *mResources);
    return chunk.save();
}
