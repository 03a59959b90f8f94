/*
 * Keeps one record for each distance-streamed level of the world and leads from a record to its
 * level's minimap description, layers and pictures. A map load passes through three handlers in
 * order: the first empties the list, the second adds the declared levels as not loaded, and the
 * third marks the loaded ones, drops the level pointers of the rest and works out whose
 * neighbourhood is whole. Emptying and finishing both raise the generation, so a holder of an
 * index can tell that the records changed. The layer methods go through getMinimapInfo, which may
 * create the description on the way.
 */
#include "editor/minimap/MinimapLevelCollection.h"

#include "editor/minimap/MinimapBatch.h"
#include "editor/minimap/MinimapCapture.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLog.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/MinimapInfo.h"

#include <filesystem>
#include <map>

namespace
{
    // Placeholders are looked up on every call (the loaded ones by the
    // asset cache) and quietly: a missing file gives none, no warning, and
    // the view draws its own colour.
    UTexture2D* Placeholder(const wchar_t* aPath)
    {
        std::filesystem::path file;
        std::string error;
        std::error_code missing;
        // The overload with an error_code returns false on a file system error instead of
        // throwing.
        if (!FObjectPath::Resolve(aPath, ".png", file, error) || !std::filesystem::is_regular_file(file, missing))
            return nullptr;
        return appLoadWorldTexture(aPath);
    }
}

ULevelStreamingDistance* AsDistanceLevel(ULevelStreaming* aLevel)
{
    return aLevel != nullptr && aLevel->IsA(ULevelStreamingDistance::StaticClass())
               ? static_cast<ULevelStreamingDistance*>(aLevel)
               : nullptr;
}

MinimapLevel::MinimapLevel(ULevelStreamingDistance* aLevel, bool aLoaded, bool aNeighborsLoaded)
    : mStreamingLevel(aLevel), mIsLoaded(aLoaded), mIsNeighborsLoaded(aNeighborsLoaded)
{
    // A null level leaves the name empty and the position at column 0, row 0.
    if (aLevel != nullptr)
    {
        // Name and position are copied because onPostLoadMap clears the level pointer of a record
        // that is not loaded, while both must still be readable.
        mPackageName = aLevel->PackageName;
        const ChunkKey key = OriginToChunkKey(*aLevel);
        mColumn = key.X;
        mRow = key.Y;
    }
}

UMinimapInfo* MinimapLevel::getMinimapInfo() const
{
    if (!mIsLoaded || mStreamingLevel == nullptr || mStreamingLevel->LoadedLevel == nullptr)
        return nullptr;
    AWorldInfo* info = mStreamingLevel->LoadedLevel->GetWorldInfo();
    if (info == nullptr)
        return nullptr;
    // A mere read can come this way: getLayerInfo and getLayerTexture also create a missing
    // description and so dirty the package, although the methods are const.
    if (info->Minimap == nullptr)
    {
        // The lines of its map file are the description it starts from.
        info->Minimap = MinimapInfoFromMap(*info);
        if (info->Minimap == nullptr)
            return nullptr;
        if (mStreamingLevel->LoadedLevel->Package != nullptr)
            mStreamingLevel->LoadedLevel->Package->SetDirtyFlag(true);
    }
    // An object of another class in the field gives null and is left in place, not replaced.
    return info->Minimap->IsA(UMinimapInfo::StaticClass()) ? static_cast<UMinimapInfo*>(info->Minimap) : nullptr;
}

UMinimapLayer* MinimapLevel::getLayerInfo(std::int32_t aIndex) const
{
    UMinimapInfo* info = getMinimapInfo();
    // With three layers the indices 0 to 2 pass, while -1 and 3 give null. A layer slot may itself
    // be null, so callers test the result either way.
    if (info == nullptr || aIndex < 0 || static_cast<std::size_t>(aIndex) >= info->Layers.size())
        return nullptr;
    return info->Layers[static_cast<std::size_t>(aIndex)];
}

UTexture2D* MinimapLevel::getLayerTexture(std::int32_t aIndex) const
{
    // Tested first because getLayerInfo also gives null for a level that is not loaded, which
    // would then show the placeholder meant for a missing picture.
    if (!mIsLoaded)
        return Placeholder(L"EditorResources.NotLoadedMinimap");
    const UMinimapLayer* layer = getLayerInfo(aIndex);
    if (layer != nullptr && layer->Texture != nullptr)
        return layer->Texture;
    return Placeholder(L"EditorResources.BadMinimap");
}

void MinimapLevel::recordChange() const
{
    UUnrealEdEngine* editor = GetEditorEngine();
    AWorldInfo* info = mStreamingLevel != nullptr && mStreamingLevel->LoadedLevel != nullptr
                           ? mStreamingLevel->LoadedLevel->GetWorldInfo()
                           : nullptr;
    // Outside an active transaction nothing is recorded. The call has to come before the change,
    // since Modify saves the state it finds.
    if (editor != nullptr && info != nullptr && editor->Trans.IsActive())
        editor->Trans.Modify(*info);
}

bool MinimapLevel::storeCapture(std::int32_t aIndex, std::int32_t aSizeX, std::int32_t aSizeY,
                                std::vector<std::uint8_t> aPixels) const
{
    UMinimapLayer* layer = getLayerInfo(aIndex);
    if (layer == nullptr)
        return false;
    // Recorded before CaptureIntoLayer alters the layer, so that undo returns to the earlier
    // state.
    recordChange();
    // Starts as the reason for refused pixels: when CaptureIntoLayer returns null,
    // SaveLayerPicture does not run and this text is what gets logged.
    std::string error = "the pixels do not match the viewport's size";
    if (CaptureIntoLayer(*layer, aSizeX, aSizeY, std::move(aPixels)) != nullptr &&
        SaveLayerPicture(*layer, MinimapPicturePath(GWorld != nullptr ? GWorld->MapName : FString(), packageName(), aIndex),
                         error))
        return true;
    debugf("Warning", "Minimap layer %d of %s: %s", aIndex, appToUTF8(packageName()).c_str(), error.c_str());
    return false;
}

MinimapLevelCollection::MinimapLevelCollection()
{
    // The hub calls back through this pointer, so each connection made here has its Disconnect in
    // the destructor.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &MinimapLevelCollection::onSerializeHook);
    hub.Connect(this, &MinimapLevelCollection::onPreLoadMap);
    hub.Connect(this, &MinimapLevelCollection::onPreRemoveAllLevelsFromWorld);
    hub.Connect(this, &MinimapLevelCollection::onPostLoadMap);
}

MinimapLevelCollection::~MinimapLevelCollection()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &MinimapLevelCollection::onSerializeHook);
    hub.Disconnect(this, &MinimapLevelCollection::onPreLoadMap);
    hub.Disconnect(this, &MinimapLevelCollection::onPreRemoveAllLevelsFromWorld);
    hub.Disconnect(this, &MinimapLevelCollection::onPostLoadMap);
}

// A linear search in which the first match wins. The index holds until the next reload, which
// generation() reveals.
std::int32_t MinimapLevelCollection::find(const FString& aPackageName) const
{
    for (std::size_t i = 0; i < mLevels.size(); ++i)
        if (mLevels[i].mPackageName == aPackageName)
            return static_cast<std::int32_t>(i);
    return -1;
}

void MinimapLevelCollection::generateAllMinimaps()
{
    RunMinimapBatch(*this);
}

void MinimapLevelCollection::onPreLoadMap(const Event_Editor_PreLoadMap*, void*)
{
    // Pointers and references to records end here. The bounds are reset with the list because the
    // other handlers only extend them.
    mLevels.clear();
    mLoadedBounds = ChunkBounds();
    mAllBounds = ChunkBounds();
    ++mGeneration;
}

void MinimapLevelCollection::onPreRemoveAllLevelsFromWorld(const Event_Editor_PreRemoveAllLevelsFromWorld*, void*)
{
    if (GWorld == nullptr)
        return;
    for (ULevelStreaming* entry : GWorld->StreamingLevels)
        if (ULevelStreamingDistance* level = AsDistanceLevel(entry))
        {
            // The neighbourhood flag starts true because the last pass of onPostLoadMap only ever
            // clears it. The reference is used up before the next append, which may move the
            // records.
            const MinimapLevel& record = mLevels.emplace_back(level, false, true);
            ExtendChunkBounds({record.mColumn, record.mRow}, mAllBounds);
        }
}

void MinimapLevelCollection::onPostLoadMap(const Event_Editor_PostLoadMap*, void*)
{
    if (GWorld != nullptr)
        for (ULevelStreaming* entry : GWorld->StreamingLevels)
        {
            ULevelStreamingDistance* level = AsDistanceLevel(entry);
            if (level == nullptr)
                continue;
            // Finds the record made by onPreRemoveAllLevelsFromWorld, so a declared level is
            // updated here instead of being listed twice.
            const std::int32_t found = find(level->PackageName);
            // A declared level whose map did not load stays in the list: it
            // is known, not loaded.
            if (level->LoadedLevel == nullptr)
            {
                if (found < 0)
                {
                    const MinimapLevel& record = mLevels.emplace_back(level, false, true);
                    ExtendChunkBounds({record.mColumn, record.mRow}, mAllBounds);
                }
                continue;
            }
            if (found >= 0)
            {
                // Only the loaded bounds grow here, as the full bounds took in this position when
                // the record was added. The pointer is set again to the level now in the world's
                // list.
                MinimapLevel& record = mLevels[static_cast<std::size_t>(found)];
                record.mStreamingLevel = level;
                record.mIsLoaded = true;
                ExtendChunkBounds({record.mColumn, record.mRow}, mLoadedBounds);
                continue;
            }
            const MinimapLevel& record = mLevels.emplace_back(level, true, true);
            ExtendChunkBounds({record.mColumn, record.mRow}, mLoadedBounds);
            ExtendChunkBounds({record.mColumn, record.mRow}, mAllBounds);
        }
    // The map points into mLevels, which is sound because nothing is appended from here on.
    std::map<ChunkKey, MinimapLevel*> byPosition;
    for (MinimapLevel& record : mLevels)
        byPosition.emplace(ChunkKey{record.mColumn, record.mRow}, &record);
    for (MinimapLevel& record : mLevels)
    {
        // Each record that is not loaded clears the flag of the records around it: one at column
        // 4, row 7 reaches columns 3 to 5 and rows 6 to 8. A position without a record counts as
        // no obstacle, so a loaded level at the world's edge can still have a whole neighbourhood.
        if (record.mIsLoaded)
            continue;
        record.mStreamingLevel = nullptr;
        record.mIsNeighborsLoaded = false;
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
            {
                const auto around = byPosition.find({record.mColumn + dx, record.mRow + dy});
                if (around != byPosition.end())
                    around->second->mIsNeighborsLoaded = false;
            }
    }
    // Raised before the event goes out, so that a listener already reads the new generation.
    ++mGeneration;
    ARVEventManager::GetInstance().Emit(new Event_Editor_MinimapLevelsUpdated);
}

void MinimapLevelCollection::onSerializeHook(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    // Reporting the pointers keeps the levels from being collected while records refer to them. A
    // record that is not loaded passes null after onPostLoadMap.
    for (MinimapLevel& record : mLevels)
    {
        UObject* level = record.mStreamingLevel;
        *aEvent->mArchive << level;
    }
}
