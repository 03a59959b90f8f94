/*
 * Turns grid clicks, layer commands and editor events into one selection and into changes of the
 * selected level's layer array. A click runs through selectLevel, which rebuilds the layer names
 * and picks a layer, then through selectLayer, and ends in a redraw by the host. mSelectedIndex is
 * a position in mLevels and mSelectedLayer one in that level's Layers, with -1 for none in both.
 * Both are bare positions, so they must be reset or chosen anew when the array they point into
 * changes.
 */
#include "editor/minimap/MinimapBrowser.h"

#include "editor/EditorClasses.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTexture.h"
#include "world/MinimapInfo.h"

#include <memory>

MinimapBrowser::MinimapBrowser(MinimapBrowserHost* aHost)
    : mHost(aHost), mSettings(ConstructObject<UMinimapViewSettings>(UMinimapViewSettings::StaticClass()))
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &MinimapBrowser::onSerializeHook);
    hub.Connect(this, &MinimapBrowser::onMinimapLevelsUpdated);
    hub.Connect(this, &MinimapBrowser::onRefreshMinimapBrowser);
    hub.Connect(this, &MinimapBrowser::onSaveMinimapLayers);
    // Without this the view would keep the struct's initial zoom of one pixel a tile, since the
    // default zoom is applied only by reset.
    mView.reset(mLevels.loadedBounds());
}

MinimapBrowser::~MinimapBrowser()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &MinimapBrowser::onSerializeHook);
    hub.Disconnect(this, &MinimapBrowser::onMinimapLevelsUpdated);
    hub.Disconnect(this, &MinimapBrowser::onRefreshMinimapBrowser);
    hub.Disconnect(this, &MinimapBrowser::onSaveMinimapLayers);
    announceClosed();
}

void MinimapBrowser::announceClosed()
{
    // The event lives on this stack frame, so it has to go out by the immediate call, while it
    // still exists.
    const Event_Editor_MinimapBrowserClosed closed;
    ARVEventManager::GetInstance().EmitImmediate(&closed);
}

bool MinimapBrowser::canEditLevel() const
{
    // The sign is tested before the cast, because -1 turned into std::size_t would be a huge
    // position. The upper bound also catches an index left over from a longer collection.
    if (mSelectedIndex < 0 || static_cast<std::size_t>(mSelectedIndex) >= mLevels.size())
        return false;
    const MinimapLevel& level = mLevels[static_cast<std::size_t>(mSelectedIndex)];
    return level.isLoaded() && level.isNeighborsLoaded();
}

const wchar_t* MinimapBrowser::chunkLabelKey() const
{
    if (mSelectedIndex < 0 || static_cast<std::size_t>(mSelectedIndex) >= mLevels.size())
        return L"MinimapBrwsrSelectChunk";
    const MinimapLevel& level = mLevels[static_cast<std::size_t>(mSelectedIndex)];
    // The level's own state is asked before its neighbours', so an unloaded level with unloaded
    // neighbours is labelled as unloaded.
    if (!level.isLoaded())
        return L"MinimapBrwsrUnloadedChunk";
    if (!level.isNeighborsLoaded())
        return L"MinimapBrwsrNeighborUnloaded";
    return L"";
}

std::int32_t MinimapBrowser::layerForView(const MinimapLevel& aLevel) const
{
    UMinimapInfo* info = aLevel.isLoaded() ? aLevel.getMinimapInfo() : nullptr;
    return info != nullptr && mSettings != nullptr ? info->GetLayerIndexForHeight(mSettings->ViewHeight) : -1;
}

void MinimapBrowser::selectLevel(std::int32_t aIndex)
{
    // An index outside the collection counts as no selection, so a click beside the tiles, which
    // carries -1, deselects.
    if (aIndex < -1 || aIndex >= static_cast<std::int32_t>(mLevels.size()))
        aIndex = -1;
    // Choosing the same level again keeps the layer picked in the combo box. A caller that needs
    // the names rebuilt has to clear mSelectedIndex first, as deleteLayer does.
    if (aIndex == mSelectedIndex)
        return;
    mSelectedIndex = aIndex;
    mLayerNames.clear();
    std::int32_t layer = -1;
    if (aIndex >= 0 && mLevels[static_cast<std::size_t>(aIndex)].isLoaded())
    {
        const MinimapLevel& level = mLevels[static_cast<std::size_t>(aIndex)];
        const UMinimapInfo* info = level.getMinimapInfo();
        const std::int32_t count = info != nullptr ? static_cast<std::int32_t>(info->Layers.size()) : 0;
        for (std::int32_t i = 0; i < count; ++i)
            mLayerNames.push_back(L"Layer " + std::to_wstring(i));
        layer = layerForView(level);
        // A level with layers gets a selected layer even when none fits the view height: with
        // three layers and a result of -1, layer 0 is taken. With no layers the value stays -1.
        if ((layer < 0 || layer >= count) && count > 0)
            layer = 0;
    }
    // The previous level's layer is forgotten, so that the same index is
    // chosen anew.
    mSelectedLayer = -1;
    selectLayer(layer);
    // selectLayer returns without drawing when the new layer is -1, as for an unloaded level, so
    // the changed level selection needs its own redraw.
    redraw();
}

void MinimapBrowser::selectLayer(std::int32_t aIndex)
{
    if (aIndex == mSelectedLayer)
        return;
    mSelectedLayer = aIndex;
    redraw();
}

void MinimapBrowser::click(HMinimap aHit, bool aDouble)
{
    // The level is selected first, so that the double click acts on the level under the pointer.
    // If that level was selected already, the dialog opens on the layer chosen before, not on one
    // picked by height.
    selectLevel(aHit.LevelIndex);
    if (aDouble && mSelectedLayer != -1 && canEditLevel() && mHost != nullptr)
        mHost->openLayerDialog(mLevels[static_cast<std::size_t>(mSelectedIndex)].packageName(), mSelectedLayer);
}

bool MinimapBrowser::addLayer()
{
    if (!canEditLevel())
        return false;
    const MinimapLevel& level = mLevels[static_cast<std::size_t>(mSelectedIndex)];
    UMinimapInfo* info = level.getMinimapInfo();
    if (info == nullptr)
        return false;
    // The description is the new layer's outer, which places the layer in the level's own package.
    auto* layer = ConstructObject<UMinimapLayer>(UMinimapLayer::StaticClass(), info);
    if (layer == nullptr)
        return false;
    level.recordChange();
    info->Layers.push_back(layer);
    // Taken after the append: two layers become three, so last is 2 and the new name is "Layer 2".
    // The names only count positions, so sorting does not make them wrong.
    const std::int32_t last = static_cast<std::int32_t>(info->Layers.size()) - 1;
    mLayerNames.push_back(L"Layer " + std::to_wstring(last));
    info->SortLayers();
    selectLayer(last);
    if (mHost != nullptr)
        mHost->openLayerDialog(level.packageName(), last);
    redraw();
    return true;
}

bool MinimapBrowser::deleteLayer()
{
    if (!canEditLevel() || mSelectedLayer < 0)
        return false;
    const MinimapLevel& level = mLevels[static_cast<std::size_t>(mSelectedIndex)];
    UMinimapInfo* info = level.getMinimapInfo();
    UMinimapLayer* layer = level.getLayerInfo(mSelectedLayer);
    if (info == nullptr || layer == nullptr)
        return false;
    UUnrealEdEngine* editor = GetEditorEngine();
    std::unique_ptr<FScopedTransaction> transaction;
    // Without an editor engine the layer is still deleted, just outside a transaction. With one,
    // the transaction is opened before recordChange, so that the recorded change falls inside it.
    if (editor != nullptr)
        transaction = std::make_unique<FScopedTransaction>(
            editor->Trans, L"Delete minimap layer: " + level.packageName() + L":" + std::to_wstring(mSelectedLayer));
    level.recordChange();
    if (layer->IsAutoGenerate() && layer->Texture != nullptr)
    {
        // The rendered picture goes with its layer.
        layer->Texture->Rename(NAME_None);
        layer->Texture = nullptr;
    }
    info->Layers.erase(info->Layers.begin() + mSelectedLayer);
    info->SortLayers();
    if (UPackage* package = appGetOutermostPackage(info))
        package->SetDirtyFlag(true);
    // Ends the transaction here, so that the selection and the redraw below stay outside it.
    transaction.reset();
    // The combo box is filled anew.
    const std::int32_t selected = mSelectedIndex;
    // Clearing the index defeats the early return in selectLevel. The names are then counted
    // again, so three layers leave "Layer 0" and "Layer 1", and the selected layer is chosen by
    // view height.
    mSelectedIndex = -1;
    selectLevel(selected);
    return true;
}

void MinimapBrowser::onSerializeHook(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    // The archive takes a reference to a UObject pointer, so a local of that type is passed and
    // its value copied back, in case the archive replaced it.
    UObject* settings = mSettings;
    *aEvent->mArchive << settings;
    mSettings = static_cast<UMinimapViewSettings*>(settings);
}

void MinimapBrowser::onMinimapLevelsUpdated(const Event_Editor_MinimapLevelsUpdated*, void*)
{
    // The old positions may name other levels in the updated collection. The fields are set
    // directly because selectLevel(-1) would return early when nothing was selected, and the view
    // must be reset in that case too.
    mSelectedIndex = -1;
    mSelectedLayer = -1;
    mLayerNames.clear();
    mView.reset(mLevels.loadedBounds());
    redraw();
}

void MinimapBrowser::onRefreshMinimapBrowser(const Event_Editor_RefreshMinimapBrowser*, void*)
{
    redraw();
}

void MinimapBrowser::onSaveMinimapLayers(const Event_Editor_SaveMinimapLayers*, void*)
{
    mLevels.generateAllMinimaps();
}

void MinimapBrowser::redraw()
{
    if (mHost != nullptr)
        mHost->redraw();
}
