// The new-asset dialog: package, group, name and the factory that makes the
// asset. With the constant material instance factory chosen it shows the
// parent picker's panel (MaterialParentPicker.h) in place of its option
// area: the filtered list of parent materials, the filter boxes and the ten
// texture-map boxes; OK then gives the new instance the chosen parent and
// saves the picker's settings. Any other way of closing stores nothing.
// Modal, main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/materials/MaterialParentPicker.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <array>
#include <memory>
#include <vector>

class FEditorUI;
class UClass;
class UFactory;
class UObject;

class WxDlgNewGeneric final : public wxDialog
{
public:
    // The window ids of the dialog and its picker panel.
    enum : int
    {
        ID_FACTORY = 1,
        ID_CATEGORY = 4,
        ID_LIGHTING_MODEL = 4,
        ID_BLEND_MODE = 5,
        ID_REFILL_A = 6,
        ID_REFILL_B = 7,
        ID_PARENT_LIST = 8,
        ID_TWO_SIDED = 9,
        ID_RECENT_ONLY = 10,
        ID_SPECIAL_NOTE = 11,
    };

    // aFactories: the factory classes offered, the first chosen at opening.
    WxDlgNewGeneric(wxWindow* aParent, FEditorUI& aUI, std::vector<UClass*> aFactories);
    ~WxDlgNewGeneric() override;

    // Runs the dialog; the object made, or null when it was cancelled.
    UObject* Run();

    // The steps the controls run, for the dialog's tests.
    void SelectFactory(int aIndex);
    // The confirm step with the texts in the fields: false (dialog stays
    // open, the message shown) when a name is refused or nothing was made.
    bool Confirm();
    bool HasPickerPanel() const { return mPanel != nullptr; }
    FMaterialParentPicker& GetPicker() { return mPicker; }
    wxListCtrl* GetParentList() const { return mList; }
    wxCheckBox* GetMapBox(EMaterialMap aMap) const { return mMapBoxes[static_cast<std::size_t>(aMap)]; }
    void SetNames(const FString& aPackage, const FString& aGroup, const FString& aName);
    UObject* GetCreated() const { return mCreated; }

private:
    void OnFactoryChanged(wxCommandEvent& aEvent);
    void OnFilterChanged(wxCommandEvent& aEvent);
    void OnMapBox(wxCommandEvent& aEvent);
    void OnParentSelected(wxListEvent& aEvent);
    void OnOK(wxCommandEvent& aEvent);

    void BuildPickerPanel();
    void RemovePickerPanel();
    // The filter from the boxes, then the list from the filter.
    void RefillList();
    // The boxes from the picker's filter.
    void ShowFilter();

    FEditorUI& mUI;
    std::vector<UClass*> mFactoryClasses;
    UFactory* mFactory = nullptr;
    UObject* mCreated = nullptr;
    FMaterialParentPicker mPicker;
    std::vector<FMaterialParentRow> mRows;

    wxBoxSizer* mMainSizer = nullptr;
    wxTextCtrl* mPackage = nullptr;
    wxTextCtrl* mGroup = nullptr;
    wxTextCtrl* mName = nullptr;
    wxComboBox* mFactoryBox = nullptr;
    wxWindow* mOptions = nullptr;
    wxPanel* mPanel = nullptr;
    wxSize mSizeWithoutPanel;
    wxListCtrl* mList = nullptr;
    wxComboBox* mCategory = nullptr;
    wxComboBox* mSpecialNote = nullptr;
    wxComboBox* mBlendMode = nullptr;
    wxComboBox* mLightingModel = nullptr;
    wxCheckBox* mRecentOnly = nullptr;
    wxCheckBox* mTwoSided = nullptr;
    std::array<wxCheckBox*, MaterialMapCount> mMapBoxes{};
};

// The factory classes the dialog offers: every factory of the editor's
// class lists that makes new assets (bCreateNew), in their order, once each.
std::vector<UClass*> NewAssetFactoryClasses();
