#include "editor/export/BWExporter.h"

#include "editor/export/BWChunk.h"
#include "entities/BWResDir.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnBrush.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"

#include <algorithm>
#include <filesystem>

namespace
{
    // The space's name: the map package's, the last element of the map name.
    std::string spaceName()
    {
        const std::string map = appToUTF8(GWorld->MapName);
        return map.substr(map.rfind('/') + 1);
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

bool BWExporter::exportLevelModel(ULevel& aLevel)
{
    mPieces.clear();
    mPieces.shrink_to_fit();
    if (aLevel.Model.Nodes.empty())
        return true;
    // Brush geometry has no piece files in this program: the chunk gets no
    // piece entries, and the level's export says it is not whole.
    debugf("Warning", "The brush geometry of %s is not exported: level pieces are not part of this program",
           appToUTF8(aLevel.GetName()).c_str());
    return false;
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
