// The minimap browser's model: the level collection, the grid view, the
// view settings, the selected level and layer, and the layer commands (add,
// delete, open the layer dialog). It subscribes the browser's notices
// (levels updated: select none and reset the view; refresh: redraw; save
// the minimap layers: run the batch) and raises
// Event_Editor_MinimapBrowserClosed at once when it goes, after it let go
// of them, so that open layer dialogs close. The wx page draws it and
// forwards its input here. Main thread only.
#pragma once

#include "editor/minimap/MinimapGridView.h"
#include "editor/minimap/MinimapLevelCollection.h"

#include <cstdint>
#include <vector>

struct Event_Core_SerializeHook;
struct Event_Editor_MinimapLevelsUpdated;
struct Event_Editor_RefreshMinimapBrowser;
struct Event_Editor_SaveMinimapLayers;
class UMinimapViewSettings;

// What the model asks of its page.
class MinimapBrowserHost
{
public:
    virtual ~MinimapBrowserHost() = default;
    virtual void redraw() {}
    // The grid view's size in pixels (fit needs it).
    virtual std::pair<std::int32_t, std::int32_t> gridSize() const { return {0, 0}; }
    // Opens a layer dialog on layer aLayer of the level aPackageName.
    virtual void openLayerDialog(const FString& aPackageName, std::int32_t aLayer)
    {
        static_cast<void>(aPackageName);
        static_cast<void>(aLayer);
    }
};

class MinimapBrowser
{
public:
    explicit MinimapBrowser(MinimapBrowserHost* aHost = nullptr);
    ~MinimapBrowser();
    MinimapBrowser(const MinimapBrowser&) = delete;
    MinimapBrowser& operator=(const MinimapBrowser&) = delete;

    // The page that shows the model (null: none); it must clear itself before it goes.
    void setHost(MinimapBrowserHost* aHost) { mHost = aHost; }
    // The browser's window is gone (its page closed, or the model with it):
    // the open layer dialogs close at once.
    static void announceClosed();
    MinimapLevelCollection& levels() { return mLevels; }
    FMinimapGridView& view() { return mView; }
    UMinimapViewSettings* settings() const { return mSettings; }
    std::int32_t selectedIndex() const { return mSelectedIndex; }
    std::int32_t selectedLayer() const { return mSelectedLayer; }
    // "Layer 0", "Layer 1", ... of the selected level, for the combo box.
    const std::vector<FString>& layerNames() const { return mLayerNames; }
    // The layer commands are open: a loaded level with loaded neighbours.
    bool canEditLevel() const;
    // The localisation key of the chunk label, or empty when the label is
    // the selected level's package name.
    const wchar_t* chunkLabelKey() const;

    // The layer a tile shows for the view height; -1 when none.
    std::int32_t layerForView(const MinimapLevel& aLevel) const;

    void selectLevel(std::int32_t aIndex);
    void selectLayer(std::int32_t aIndex);
    // A click on the grid: selects the level under it; a double click also
    // opens the layer dialog when a layer is selected and the level and its
    // neighbours are loaded.
    void click(HMinimap aHit, bool aDouble);
    // Appends a default layer to the selected level, sorts, selects the new
    // (last) index and opens the dialog on it; false when no level with a
    // description is selected.
    bool addLayer();
    // Removes the selected layer (its rendered picture let go) and selects
    // the level again; false without a selected layer.
    bool deleteLayer();

    void onSerializeHook(const Event_Core_SerializeHook* aEvent, void* aSubject);
    void onMinimapLevelsUpdated(const Event_Editor_MinimapLevelsUpdated* aEvent, void* aSubject);
    void onRefreshMinimapBrowser(const Event_Editor_RefreshMinimapBrowser* aEvent, void* aSubject);
    void onSaveMinimapLayers(const Event_Editor_SaveMinimapLayers* aEvent, void* aSubject);

private:
    void redraw();

    MinimapLevelCollection mLevels;
    MinimapBrowserHost* mHost = nullptr;
    FMinimapGridView mView;
    UMinimapViewSettings* mSettings = nullptr;
    std::int32_t mSelectedIndex = -1;
    std::int32_t mSelectedLayer = -1;
    std::vector<FString> mLayerNames;
};
