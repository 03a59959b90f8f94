// The content browser: the assets of the content folder that a browser
// type lists (the game's prebuilds through UGenericBrowserType_ARVPrebuild,
// static meshes, material instances made with New Asset, cached fonts),
// each framed in its type's border colour. The selected asset is the
// editor's browser selection (what "AddPrebuild" places). Main thread only.
#pragma once

#include "platform/engine/UnSceneCapture.h"

#include "editor/WxHeaders.h"

#include <vector>

class FEditorRegistry;
class UGenericBrowserType;
class UObject;
class UUnrealEdEngine;

// One listed asset.
struct FBrowserEntry
{
    UObject* Object = nullptr;
    FColor BorderColor;
};

// The browser type objects of the registry's UnrealEd list, then the
// engine's (static meshes, material instances, fonts), each Init'ed.
std::vector<UGenericBrowserType*> MakeBrowserTypes(const FEditorRegistry& aRegistry);
// The assets the types list: the prebuild files, the static meshes and the
// cached fonts under the content folder, and the loaded assets of the types' classes.
std::vector<FBrowserEntry> ListBrowserAssets(const std::vector<UGenericBrowserType*>& aTypes);

// The entries every asset's context menu ends with, after its type's own.
const std::vector<struct FMenuEntry>& StandardObjectEntries();

class WxContentBrowser final : public wxVListBox
{
public:
    WxContentBrowser(wxWindow* aParent, UUnrealEdEngine& aEditor, const FEditorRegistry& aRegistry);
    ~WxContentBrowser() override;

    // Lists the assets again. Not wx's Refresh, which the list box calls
    // itself while it selects a row: relisting there recursed without end.
    void Relist();
    const std::vector<FBrowserEntry>& GetEntries() const { return mEntries; }
    // Selects entry aIndex as a click would.
    void SelectEntry(std::size_t aIndex);
    // Lists the assets again and selects the first entry of aObjects; false
    // when none of them is listed.
    bool SyncToObjects(const std::vector<UObject*>& aObjects);

    // The pane's window name, by which other windows find it.
    static constexpr const wchar_t* PaneName = L"GenericBrowser";

private:
    void OnDrawItem(wxDC& aDC, const wxRect& aRect, size_t aIndex) const override;
    wxCoord OnMeasureItem(size_t aIndex) const override;
    void OnSelect(wxCommandEvent& aEvent);
    // The entry's type's context menu and the standard entries; its
    // open-editor entry runs the first type's editor that opens for each
    // selected asset, stopping there, and without one shows the assets in
    // the property window, as the properties entry does. Save writes each
    // selected asset changed since it was saved.
    void OnRightClick(wxMouseEvent& aEvent);
    void OnMenu(wxCommandEvent& aEvent);
    void SaveSelection();

    UUnrealEdEngine& mEditor;
    std::vector<UGenericBrowserType*> mTypes;
    std::vector<FBrowserEntry> mEntries;
};
