/*
 * Edits one layer of one level and keeps a preview camera in step with it. The layer is held by
 * package name and index and looked up on each use, so no pointer outlives a change of the level
 * collection. Once the collection's generation differs from the one seen at construction, the
 * lookups give null and the edits, captures and closing sort do nothing.
 */
#include "editor/minimap/MinimapLayerEditor.h"

#include "editor/minimap/MinimapLevelCollection.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnActor.h"
#include "world/MinimapInfo.h"

#include <algorithm>

namespace
{
    // Property names compare as object names do, without case.
    bool NameIs(const FString& aName, const wchar_t* aExpected)
    {
        return FName(aName) == FName(aExpected);
    }
}

bool ClampMinimapHeight(float& aValue)
{
    // The value is corrected in place, and the result tells the caller that it differs from what
    // was entered.
    const float clamped = std::clamp(aValue, -MinimapLayerEditor::MaxHeight, MinimapLayerEditor::MaxHeight);
    const bool moved = clamped != aValue;
    aValue = clamped;
    return moved;
}

MinimapLayerEditor::MinimapLayerEditor(const MinimapLevelCollection& aLevels, const FString& aPackageName,
                                       std::int32_t aLayerIndex)
    : mLevels(aLevels), mPackageName(aPackageName), mLayerIndex(aLayerIndex), mGeneration(aLevels.generation())
{
    // mGeneration is already set by the initialiser list, which level() relies on. If the level or
    // layer is not found, the camera keeps its default values.
    if (const MinimapLevel* record = level())
        if (const UMinimapLayer* edited = record->getLayerInfo(mLayerIndex))
            mCamera = FMinimapCamera::ForLayer(*record, *edited);
}

bool MinimapLayerEditor::isStale() const
{
    return mLevels.generation() != mGeneration;
}

const MinimapLevel* MinimapLayerEditor::level() const
{
    if (isStale())
        return nullptr;
    const std::int32_t index = mLevels.find(mPackageName);
    return index >= 0 ? &mLevels[static_cast<std::size_t>(index)] : nullptr;
}

UMinimapLayer* MinimapLayerEditor::layer() const
{
    const MinimapLevel* record = level();
    return record != nullptr ? record->getLayerInfo(mLayerIndex) : nullptr;
}

bool MinimapLayerEditor::propertyChanged(const FString& aName)
{
    UMinimapLayer* edited = layer();
    if (edited == nullptr)
        return false;
    bool clamped = false;
    if (NameIs(aName, L"CameraHeight"))
        clamped = ClampMinimapHeight(edited->CameraHeight);
    else if (NameIs(aName, L"ClipPlaneHeight") || NameIs(aName, L"Height"))
        clamped = ClampMinimapHeight(edited->Height);
    else if (NameIs(aName, L"BackColor"))
        mCamera.BackColor = edited->BackColor;
    // Runs after the clamping above, so the camera follows the corrected height and not the
    // entered one.
    if (NameIs(aName, L"CameraHeight"))
        mCamera.SetHeights(*edited);
    else if (NameIs(aName, L"ClipPlaneHeight") || NameIs(aName, L"Height"))
        mCamera.FarPlane = edited->CameraHeight - edited->Height;
    return clamped;
}

bool MinimapLayerEditor::useActorHeight(const FString& aName, const AActor* aActor)
{
    UMinimapLayer* edited = layer();
    if (edited == nullptr || aActor == nullptr)
        return false;
    if (NameIs(aName, L"CameraHeight"))
        edited->CameraHeight = aActor->Location.Z;
    else if (NameIs(aName, L"ClipPlaneHeight"))
        edited->Height = aActor->Location.Z;
    else
        return false;
    // The actor's height may lie beyond the limits, so it takes the same path as a typed value,
    // which clamps it and updates the camera.
    propertyChanged(aName);
    return true;
}

bool MinimapLayerEditor::capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    const MinimapLevel* record = level();
    if (record == nullptr || !record->storeCapture(mLayerIndex, aSizeX, aSizeY, std::move(aPixels)))
        return false;
    // Sent only after the capture was stored; the browser answers it with a redraw.
    ARVEventManager::GetInstance().Emit(new Event_Editor_RefreshMinimapBrowser);
    return true;
}

void MinimapLayerEditor::close()
{
    // Sorting waits until closing because mLayerIndex is a position: reordering the layers during
    // editing could make it name another layer.
    const MinimapLevel* record = level();
    if (UMinimapInfo* info = record != nullptr ? record->getMinimapInfo() : nullptr)
        info->SortLayers();
}
