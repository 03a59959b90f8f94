/*
 * Runs the modal new-asset dialog: names and a factory go in, and the created object comes out of
 * Run. SelectFactory makes and roots the chosen factory and shows or removes the parent picker
 * panel. While the panel is up, its filter controls lead to RefillList, which copies them into
 * mPicker's filter and rebuilds the rows; a selected row becomes the chosen parent. OK leads to
 * Confirm, which checks the names, creates the object, applies the parent and writes the file, and
 * the dialog closes once that succeeds.
 */
#include "editor/materials/WxDlgNewGeneric.h"

#include "platform/engine/UnMaterialFile.h"
#include "platform/engine/UnMaterialInstanceFile.h"

#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "platform/engine/UnClass.h"
#include "platform/engine/UnFactory.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "ui/fonts/ARVCacheFontFile.h"

#include <algorithm>

namespace
{
    constexpr int ListHeight = 200;
    constexpr int WideBox = 260;
    constexpr int NarrowBox = 160;
    // The panel makes the dialog this much wider.
    constexpr int PanelExtraWidth = 100;

    // PassesBlend and PassesLighting compare these texts literally, and they are saved as
    // settings, so a changed spelling must be changed there too.
    const wchar_t* const BlendModes[] = {L"All", L"BLEND_Opaque", L"BLEND_Masked", L"BLEND_Translucent", L"BLEND_Additive"};
    const wchar_t* const LightingModels[] = {L"All", L"MLM_Phong", L"MLM_Unlit", L"MLM_NonDirectional"};

    wxString ToWx(const FString& aText) { return wxString(aText.c_str()); }
    FString FromWx(const wxString& aText) { return FString(aText.wc_str()); }

    wxComboBox* MakeBox(wxWindow* aParent, int aId, int aWidth, const wxArrayString& aChoices)
    {
        return new wxComboBox(aParent, aId, aChoices.IsEmpty() ? wxString() : aChoices[0], wxDefaultPosition,
                              wxSize(aWidth, -1), aChoices, wxCB_READONLY);
    }

    // The combo box shows aText when it holds it; else the first entry.
    void ShowText(wxComboBox* aBox, const FString& aText)
    {
        // Passing true makes the match case-sensitive. Entry 0 is "All" in the picker's boxes, so
        // a saved category that has left the ini turns into no filter.
        const int found = aBox->FindString(ToWx(aText), true);
        aBox->SetSelection(found != wxNOT_FOUND ? found : 0);
    }

    // Without a group the package itself is the outer. A null result makes Confirm report that
    // nothing was made.
    UObject* OuterFor(const FString& aPackage, const FString& aGroup)
    {
        UPackage* package = UPackage::FindOrCreate(aPackage);
        if (package == nullptr || aGroup.empty())
            return package;
        return appMaterialGroup(*package, aGroup);
    }
}

WxDlgNewGeneric::WxDlgNewGeneric(wxWindow* aParent, FEditorUI& aUI, std::vector<UClass*> aFactories)
    : wxDialog(aParent, wxID_ANY, wxT("New"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      mUI(aUI), mFactoryClasses(std::move(aFactories))
{
    mMainSizer = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 4, 8);
    const auto field = [&](const wxString& aLabel, wxWindow* aControl) {
        fields->Add(new wxStaticText(this, wxID_ANY, aLabel), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(aControl, 1, wxEXPAND);
    };
    mPackage = new wxTextCtrl(this, wxID_ANY);
    mGroup = new wxTextCtrl(this, wxID_ANY);
    mName = new wxTextCtrl(this, wxID_ANY);
    wxArrayString factoryNames;
    // The names go in in the order of mFactoryClasses, so an index in the box is also an index
    // into that vector.
    for (UClass* factory : mFactoryClasses)
        factoryNames.Add(ToWx(factory->GetName()));
    mFactoryBox = MakeBox(this, ID_FACTORY, WideBox, factoryNames);
    field(wxT("Package"), mPackage);
    field(wxT("Group"), mGroup);
    field(wxT("Name"), mName);
    field(wxT("Factory"), mFactoryBox);
    fields->AddGrowableCol(1);
    mMainSizer->Add(fields, 0, wxEXPAND | wxALL, 8);
    mOptions = new wxStaticText(this, wxID_ANY, wxT("This factory has no options."), wxDefaultPosition, wxSize(-1, 80));
    mMainSizer->Add(mOptions, 1, wxEXPAND | wxALL, 8);
    mMainSizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(mMainSizer);
    mSizeWithoutPanel = GetSize();

    Bind(wxEVT_COMBOBOX, &WxDlgNewGeneric::OnFactoryChanged, this, ID_FACTORY);
    Bind(wxEVT_BUTTON, &WxDlgNewGeneric::OnOK, this, wxID_OK);
    // The factory chosen at opening runs as a choice would.
    if (!mFactoryClasses.empty())
        SelectFactory(0);
}

WxDlgNewGeneric::~WxDlgNewGeneric()
{
    // Gives up the root taken in SelectFactory, so that the collector can have the factory.
    if (mFactory != nullptr)
        mFactory->RemoveFromRoot();
}

// OnOK ends the dialog with wxID_OK after Confirm has set mCreated; a cancel gives null.
UObject* WxDlgNewGeneric::Run()
{
    return ShowModal() == wxID_OK ? mCreated : nullptr;
}

void WxDlgNewGeneric::SetNames(const FString& aPackage, const FString& aGroup, const FString& aName)
{
    mPackage->SetValue(ToWx(aPackage));
    mGroup->SetValue(ToWx(aGroup));
    mName->SetValue(ToWx(aName));
}

void WxDlgNewGeneric::SelectFactory(int aIndex)
{
    // An index outside the list, such as wxNOT_FOUND (-1), changes nothing.
    if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mFactoryClasses.size())
        return;
    // SetSelection sends no event, so this does not come back through OnFactoryChanged.
    mFactoryBox->SetSelection(aIndex);
    UClass* factoryClass = mFactoryClasses[static_cast<std::size_t>(aIndex)];
    // The old factory is unrooted before its pointer is replaced, or it would stay rooted with
    // nothing left to release it. The new one is rooted to keep the collector off it until OK.
    if (mFactory != nullptr)
        mFactory->RemoveFromRoot();
    mFactory = static_cast<UFactory*>(UObject::StaticConstructObject(factoryClass, UObject::GetTransientPackage()));
    if (mFactory != nullptr)
        mFactory->AddToRoot();
    if (factoryClass->IsChildOf(UClass::StaticFindClass(L"UnrealEd.MaterialInstanceConstantFactoryNew")))
    {
        // Going from one picker factory to another keeps the panel, so its handlers are not bound
        // twice.
        if (mPanel == nullptr)
            BuildPickerPanel();
        // The order matters: LoadSettings fills the filter, ShowFilter puts it into the controls
        // and RefillList reads the controls back. With RefillList first, the controls' start
        // values would overwrite the loaded settings.
        mPicker.LoadSettings();
        ShowFilter();
        RefillList();
    }
    else
        RemovePickerPanel();
}

void WxDlgNewGeneric::OnFactoryChanged(wxCommandEvent& aEvent)
{
    SelectFactory(aEvent.GetSelection());
}

// The controls sit inside the panel, but their handlers are bound on the dialog, which command
// events reach by passing up through the parents. A binding added here needs its Unbind in
// RemovePickerPanel.
void WxDlgNewGeneric::BuildPickerPanel()
{
    const int optionsHeight = mOptions->GetSize().GetHeight();
    mOptions->Hide();
    mPanel = new wxPanel(this, wxID_ANY);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);

    auto* search = new wxStaticBoxSizer(wxVERTICAL, mPanel, wxT("Search filter"));
    mList = new wxListCtrl(search->GetStaticBox(), ID_PARENT_LIST, wxDefaultPosition, wxSize(-1, ListHeight),
                           wxLC_REPORT | wxLC_SINGLE_SEL);
    mList->InsertColumn(0, wxT("Parent Name"));
    mList->InsertColumn(1, wxT("Instructions"));
    mList->InsertColumn(2, wxT("Texture Count"));
    search->Add(mList, 1, wxEXPAND | wxALL, 4);

    // Must come before the boxes are made, since their choices are copied from these lists.
    mPicker.ReadPatterns();
    const auto labels = [](const std::vector<FMaterialNamePattern>& aPatterns) {
        wxArrayString choices;
        choices.Add(wxT("All"));
        for (const FMaterialNamePattern& pattern : aPatterns)
            choices.Add(ToWx(pattern.Label));
        return choices;
    };
    const auto fixed = [](const auto& aNames) {
        wxArrayString choices;
        for (const wchar_t* name : aNames)
            choices.Add(name);
        return choices;
    };
    wxWindow* box = search->GetStaticBox();
    mCategory = MakeBox(box, ID_CATEGORY, WideBox, labels(mPicker.GetCategories()));
    mSpecialNote = MakeBox(box, ID_SPECIAL_NOTE, WideBox, labels(mPicker.GetSpecialNotes()));
    mBlendMode = MakeBox(box, ID_BLEND_MODE, NarrowBox, fixed(BlendModes));
    mLightingModel = MakeBox(box, ID_LIGHTING_MODEL, NarrowBox, fixed(LightingModels));
    auto* boxes = new wxFlexGridSizer(4, 4, 8);
    for (const auto& [label, control] : {std::pair{wxT("Category"), mCategory}, std::pair{wxT("Special Note"), mSpecialNote},
                                         std::pair{wxT("BlendMode"), mBlendMode},
                                         std::pair{wxT("LightingModel"), mLightingModel}})
    {
        boxes->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        boxes->Add(control);
    }
    search->Add(boxes, 0, wxALL, 4);
    mRecentOnly = new wxCheckBox(box, ID_RECENT_ONLY, wxT("Show recently used only"));
    mTwoSided = new wxCheckBox(box, ID_TWO_SIDED, wxT("TwoSided Materials"));
    search->Add(mRecentOnly, 0, wxALL, 4);
    search->Add(mTwoSided, 0, wxALL, 4);
    panelSizer->Add(search, 1, wxEXPAND | wxALL, 4);

    auto* maps = new wxStaticBoxSizer(wxVERTICAL, mPanel, wxT("Additional Texture Maps"));
    auto* mapGrid = new wxGridSizer(5, 4, 8);
    for (const FMaterialMapBox& map : MaterialMapBoxes())
    {
        auto* check = new wxCheckBox(maps->GetStaticBox(), map.Id, map.Label);
        mMapBoxes[static_cast<std::size_t>(map.Map)] = check;
        mapGrid->Add(check);
        Bind(wxEVT_CHECKBOX, &WxDlgNewGeneric::OnMapBox, this, map.Id);
    }
    maps->Add(mapGrid, 0, wxALL, 4);
    panelSizer->Add(maps, 0, wxEXPAND | wxALL, 4);
    mPanel->SetSizerAndFit(panelSizer);
    // Position 1 puts the panel between the name fields and the hidden options text.
    mMainSizer->Insert(1, mPanel, 1, wxEXPAND | wxALL, 4);

    for (const int id : {int(ID_CATEGORY), int(ID_BLEND_MODE), int(ID_REFILL_A), int(ID_REFILL_B), int(ID_SPECIAL_NOTE)})
        Bind(wxEVT_COMBOBOX, &WxDlgNewGeneric::OnFilterChanged, this, id);
    for (const int id : {int(ID_RECENT_ONLY), int(ID_TWO_SIDED)})
        Bind(wxEVT_CHECKBOX, &WxDlgNewGeneric::OnFilterChanged, this, id);
    Bind(wxEVT_LIST_ITEM_SELECTED, &WxDlgNewGeneric::OnParentSelected, this, ID_PARENT_LIST);

    // Taken again here, so a size the user has given the dialog since it opened comes back when
    // the panel goes.
    mSizeWithoutPanel = GetSize();
    Layout();
    // The panel's height is added and that of the options text it replaces is taken off: a dialog
    // 300 high with a panel of 500 and options of 80 becomes 720.
    SetSize(mSizeWithoutPanel.GetWidth() + PanelExtraWidth,
            mSizeWithoutPanel.GetHeight() + mPanel->GetBestSize().GetHeight() - optionsHeight);
}

void WxDlgNewGeneric::RemovePickerPanel()
{
    if (mPanel == nullptr)
        return;
    // The dialog outlives the panel, so handlers left bound on it would pile up with each rebuild.
    for (const FMaterialMapBox& map : MaterialMapBoxes())
        Unbind(wxEVT_CHECKBOX, &WxDlgNewGeneric::OnMapBox, this, map.Id);
    for (const int id : {int(ID_CATEGORY), int(ID_BLEND_MODE), int(ID_REFILL_A), int(ID_REFILL_B), int(ID_SPECIAL_NOTE)})
        Unbind(wxEVT_COMBOBOX, &WxDlgNewGeneric::OnFilterChanged, this, id);
    for (const int id : {int(ID_RECENT_ONLY), int(ID_TWO_SIDED)})
        Unbind(wxEVT_CHECKBOX, &WxDlgNewGeneric::OnFilterChanged, this, id);
    Unbind(wxEVT_LIST_ITEM_SELECTED, &WxDlgNewGeneric::OnParentSelected, this, ID_PARENT_LIST);
    mMainSizer->Detach(mPanel);
    // The child controls go with the panel, so the pointers to them are cleared below. A null
    // mPanel is what tells SelectFactory and Confirm that there is no picker.
    mPanel->Destroy();
    mPanel = nullptr;
    mList = nullptr;
    mCategory = mSpecialNote = mBlendMode = mLightingModel = nullptr;
    mRecentOnly = mTwoSided = nullptr;
    mMapBoxes.fill(nullptr);
    mRows.clear();
    mOptions->Show();
    SetSize(mSizeWithoutPanel);
    Layout();
}

// Setting these values in code sends no events, so the list is not refilled for each control;
// SelectFactory refills it once afterwards.
void WxDlgNewGeneric::ShowFilter()
{
    const FMaterialPickerFilter& filter = mPicker.Filter();
    ShowText(mCategory, filter.Category);
    ShowText(mSpecialNote, filter.SpecialNote);
    ShowText(mBlendMode, filter.BlendMode);
    ShowText(mLightingModel, filter.LightingModel);
    mRecentOnly->SetValue(filter.bRecentOnly);
    mTwoSided->SetValue(filter.bTwoSided);
    for (const FMaterialMapBox& map : MaterialMapBoxes())
        mMapBoxes[static_cast<std::size_t>(map.Map)]->SetValue(filter.IsChecked(map.Map));
}

// The controls are the source here: what they show overwrites the filter, including a text that
// ShowText reset to the first entry. The panel must exist, since its controls are used without a
// check.
void WxDlgNewGeneric::RefillList()
{
    FMaterialPickerFilter& filter = mPicker.Filter();
    filter.Category = FromWx(mCategory->GetValue());
    filter.SpecialNote = FromWx(mSpecialNote->GetValue());
    filter.BlendMode = FromWx(mBlendMode->GetValue());
    filter.LightingModel = FromWx(mLightingModel->GetValue());
    filter.bRecentOnly = mRecentOnly->GetValue();
    filter.bTwoSided = mTwoSided->GetValue();
    for (const FMaterialMapBox& map : MaterialMapBoxes())
        filter.Maps[static_cast<std::size_t>(map.Map)] = mMapBoxes[static_cast<std::size_t>(map.Map)]->GetValue();

    mList->DeleteAllItems();
    // The rows and the list control are rebuilt together, so that row i of the control is
    // mRows[i]; OnParentSelected relies on this.
    mRows = mPicker.FillList();
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        const long row = mList->InsertItem(static_cast<long>(i), ToWx(mRows[i].Name));
        mList->SetItem(row, 1, ToWx(mRows[i].Instructions));
        mList->SetItem(row, 2, ToWx(mRows[i].TextureCount));
        mList->SetItemData(row, static_cast<long>(i));
    }
    // Fits the column to the names; with no rows there is nothing to measure and the width stays.
    if (!mRows.empty())
        mList->SetColumnWidth(0, wxLIST_AUTOSIZE);
}

void WxDlgNewGeneric::OnFilterChanged(wxCommandEvent&)
{
    RefillList();
}

void WxDlgNewGeneric::OnMapBox(wxCommandEvent& aEvent)
{
    for (const FMaterialMapBox& map : MaterialMapBoxes())
        if (map.Id == aEvent.GetId())
        {
            // SetMap changes the filter, and the boxes must follow before RefillList copies them
            // back into it. Checking S while SaSP is on clears SaSP in the filter; without the
            // loop below, the stale box would switch it on again.
            mPicker.SetMap(map.Map, aEvent.IsChecked());
            // The exclusive boxes show what SetMap cleared.
            for (const FMaterialMapBox& other : MaterialMapBoxes())
                mMapBoxes[static_cast<std::size_t>(other.Map)]->SetValue(mPicker.Filter().IsChecked(other.Map));
        }
    RefillList();
}

// The material behind the row is kept in mPicker until Confirm has it applied to the new instance.
void WxDlgNewGeneric::OnParentSelected(wxListEvent& aEvent)
{
    const long row = aEvent.GetIndex();
    if (row >= 0 && static_cast<std::size_t>(row) < mRows.size())
        mPicker.ChooseParent(mRows[static_cast<std::size_t>(row)].Material);
}

// Returns true with mCreated set, or false after a message to the user, which leaves the dialog
// open for another try.
bool WxDlgNewGeneric::Confirm()
{
    const FString package = FromWx(mPackage->GetValue());
    const FString group = FromWx(mGroup->GetValue());
    const FString name = FromWx(mName->GetValue());
    // The names are checked before OuterFor runs, so a refused name does not create a package. An
    // empty group is allowed and skips the check.
    for (const auto& [what, text, optional] : {std::tuple{L"Package", &package, false}, std::tuple{L"Group", &group, true},
                                               std::tuple{L"Name", &name, false}})
    {
        if (optional && text->empty())
            continue;
        if (const char* problem = FObjectPath::ElementProblem(*text))
        {
            mUI.ShowMessage(FString(what) + L" \"" + *text + L"\" is refused: " + appFromUTF8(problem));
            return false;
        }
    }
    UObject* outer = OuterFor(package, group);
    // A missing factory, a missing outer and a refusal by FactoryCreateNew all end as null and
    // share one message.
    UObject* made = mFactory != nullptr && outer != nullptr ? mFactory->FactoryCreateNew(mFactory->SupportedClass, outer, FName(name), 0) : nullptr;
    if (made == nullptr)
    {
        mUI.ShowMessage(L"Nothing was made: " + package + L"." + (group.empty() ? FString() : group + L".") + name +
                        L" exists already or the factory makes no new asset.");
        return false;
    }
    // The parent is set before the file is written below, so that the saved instance can include
    // it. Settings that could not be saved are just logged, and the creation goes on.
    if (mPanel != nullptr)
    {
        std::string error;
        if (!mPicker.ApplyToCreated(made, error))
            debugf("Warning", "The parent picker's settings were not saved: %s", error.c_str());
    }
    // An instance is content: its file is written beside the materials at
    // once, and without it nothing is kept. So is a cached font, with its pages.
    auto* instance = dynamic_cast<UMaterialInstanceConstant*>(made);
    auto* font = dynamic_cast<UARVCacheFont*>(made);
    // An object that is neither an instance nor a font skips the file step and is returned without
    // being written here.
    if (instance != nullptr || font != nullptr)
    {
        std::filesystem::path file;
        std::string error;
        std::error_code code;
        const bool named = instance != nullptr ? appMaterialInstanceFile(*instance, file, error)
                                               : appCacheFontFile(*font, file, error);
        const bool exists = named && std::filesystem::exists(file, code);
        // The save stands behind the || so that it does not run when the file is already there.
        // The exists call above takes an error code, so a failed lookup gives false instead of
        // throwing.
        if (exists || !(instance != nullptr ? appSaveMaterialInstance(*instance, error) : appSaveCacheFont(*font, error)))
        {
            // Takes the creation back: the root is given up, and the object leaves the typed name,
            // which the factory would otherwise find taken at the next OK.
            made->RemoveFromRoot();
            made->Rename(NAME_None);
            mUI.ShowMessage(exists ? appFromUTF8(file.string()) + L" exists already: nothing was made."
                                   : FString(instance != nullptr ? L"The instance" : L"The font") +
                                         L" was not saved, so nothing was made: " + appFromUTF8(error));
            return false;
        }
    }
    mCreated = made;
    return true;
}

// The event is not skipped, so wx's own OK handling does not close the dialog after a failed
// Confirm.
void WxDlgNewGeneric::OnOK(wxCommandEvent&)
{
    if (Confirm())
        EndModal(wxID_OK);
}

// Goes through the "UnrealEd" list and then "Editor"; a class found in both is offered once. The
// first class kept is the one the dialog opens with.
std::vector<UClass*> NewAssetFactoryClasses()
{
    std::vector<UClass*> classes;
    for (const wchar_t* list : {L"UnrealEd", L"Editor"})
        for (FEditorRegistry::FStaticClass staticClass : GEditorRegistry().GetPackageList(list))
        {
            UClass* found = staticClass();
            if (found == nullptr || !found->IsChildOf(UFactory::StaticClass()) ||
                std::find(classes.begin(), classes.end(), found) != classes.end())
                continue;
            // Asked of a throw-away instance, which the collector takes.
            const auto* factory = static_cast<const UFactory*>(UObject::StaticConstructObject(found, UObject::GetTransientPackage()));
            // The flag is a member that a factory's constructor sets, so it cannot be read from
            // the class alone.
            if (factory != nullptr && factory->bCreateNew)
                classes.push_back(found);
        }
    return classes;
}
