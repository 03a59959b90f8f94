/*
 * Keeps two models behind one frame: mStock for the animation set, levels and extra meshes, and
 * mPage for avatar sets. The stock handlers write a choice into mStock, then redraw the picture
 * and refresh the panel, and those that change more than the sequence also reload the controls
 * through StockChanged. The Component page's handlers only call mPage, and this class, as the
 * page's host, copies the page's state back into the controls in PageChanged and takes up a new
 * mesh in PreviewComposed. Painting never renders: PaintPreview draws the bitmaps left by
 * RenderPreview and PreviewComposed. All controls have to exist before mPage is opened.
 */
#include "editor/bodies/WxAnimSetViewer.h"

#include "editor/WxContentBrowser.h"
#include "editor/bodies/BodyAssets.h"
#include "editor/content/ContentServiceProxy.h"
#include "editor/content/WxAvatarColorDialog.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldRenderer.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/sizer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

namespace
{
    constexpr int ViewerWidth = 1200;
    constexpr int ViewerHeight = 800;
    // The colour swatches' side, pixels.
    constexpr int SwatchSide = 24;
    // The browser notebook's width; the preview takes the rest.
    constexpr int NotebookWidth = 420;
    // The rendered preview's side, pixels: what the panel shows beside the planes.
    constexpr int PreviewSide = 480;
    // The planes' side below it.
    constexpr int PlaneSide = 240;

    wxString Text(const wchar_t* aKey)
    {
        return wxString(Localize(L"UnrealEd", aKey, L"UnrealEd").c_str());
    }

    wxString Shown(const FString& aText)
    {
        return wxString(aText.c_str());
    }

    // Loads a PNG from the content root's editor resources. A file that can't be loaded is logged
    // and replaced by a 16 by 16 bitmap, so the button built from it still gets a valid one.
    wxBitmap EditorBitmap(const char* aName)
    {
        const std::filesystem::path file =
            FObjectPath::GetContentRoot() / "EditorResources" / "Bitmaps" / (std::string(aName) + ".png");
        wxBitmap bitmap;
        if (!bitmap.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG))
        {
            debugf("Warning", "Editor bitmap %s is missing", file.string().c_str());
            bitmap = wxBitmap(16, 16);
        }
        return bitmap;
    }

    // Copies a texture's pixels into a bitmap, dropping the fourth byte of each. A null texture,
    // an empty size or an unexpected pixel count gives an invalid bitmap, which PaintPreview
    // detects with IsOk and leaves out.
    wxBitmap TextureBitmap(const UTexture2D* aTexture)
    {
        if (aTexture == nullptr || aTexture->GetSizeX() <= 0 || aTexture->GetSizeY() <= 0)
            return wxBitmap();
        const std::vector<std::uint8_t>& pixels = aTexture->GetPixels();
        const auto count = static_cast<std::size_t>(aTexture->GetSizeX()) * static_cast<std::size_t>(aTexture->GetSizeY());
        // The loop below trusts four bytes per pixel, so a 256 by 128 texture has to hold exactly
        // 131072 bytes; with fewer it would read past the end.
        if (pixels.size() != count * 4)
            return wxBitmap();
        // False skips clearing the image, since the loop writes every byte of it.
        wxImage image(aTexture->GetSizeX(), aTexture->GetSizeY(), false);
        unsigned char* rgb = image.GetData();
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t channel = 0; channel < 3; ++channel)
                rgb[i * 3 + channel] = pixels[i * 4 + channel];
        return wxBitmap(image);
    }

    // A static page of the stock viewer: what it was opened with.
    wxPanel* InfoPage(wxWindow* aParent, const wxString& aWhat, const UObject* aObject)
    {
        auto* page = new wxPanel(aParent);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(page, wxID_ANY, aWhat + wxT(": ") +
                                                        (aObject != nullptr ? Shown(aObject->GetPathName()) : wxT("None"))),
                   0, wxALL, 6);
        page->SetSizer(sizer);
        return page;
    }

    // Clearing also drops the selection, so a caller that wants one has to set it again
    // afterwards.
    void FillList(wxItemContainer& aList, const std::vector<wxString>& aNames)
    {
        aList.Clear();
        for (const wxString& name : aNames)
            aList.Append(name);
    }

    // Keeps the order and count of aObjects, so a list row is also the index of its object. The
    // entries are dereferenced unchecked and must not be null.
    template <class T>
    std::vector<wxString> AssetNames(const std::vector<T*>& aObjects)
    {
        std::vector<wxString> names;
        for (const T* object : aObjects)
            names.push_back(Shown(BodyAssetName(*object)));
        return names;
    }
}

// mPage receives this frame as its host while every control pointer is still null, so nothing may
// call back into the window until the body has built the pages and the preview panel.
WxAnimSetViewer::WxAnimSetViewer(wxWindow* aParent, wxWindowID aId, USkeletalMesh* aSkeletalMesh, UAnimSet* aAnimSet,
                                 UMorphTargetSet* aMorphTargetSet, UBodySet* aBodySet)
    : wxFrame(aParent, aId, wxT("Avatar Set Editor"), wxDefaultPosition, wxSize(ViewerWidth, ViewerHeight),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      mPage(*this, GContentServiceProxy)
{
    static_cast<void>(aMorphTargetSet);
    mPreview = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass());
    if (mPreview != nullptr)
    {
        // The garbage collector doesn't see a plain pointer held by a window; rooting keeps the
        // component alive until the destructor releases it. The render target below is handled the
        // same way.
        mPreview->AddToRoot();
        mPreview->SetSkeletalMesh(aSkeletalMesh);
        mStock = std::make_unique<FAnimSetPreview>(*mPreview);
    }
    mTarget = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
    if (mTarget != nullptr)
    {
        mTarget->AddToRoot();
        // RenderPreview uses the same side for its view and for checking the pixels read back, so
        // the three must change together.
        mTarget->Init(PreviewSide, PreviewSide);
    }
    auto* root = new wxBoxSizer(wxHORIZONTAL);
    mNotebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(NotebookWidth, -1));
    // The Component page has to stay last, because OpenAvatarSetEditor selects the last page.
    mNotebook->AddPage(BuildMeshPage(mNotebook, aSkeletalMesh), wxT("Mesh"));
    mNotebook->AddPage(BuildAnimPage(mNotebook, aAnimSet), wxT("Anim"));
    mNotebook->AddPage(InfoPage(mNotebook, wxT("Morph Target Set"), nullptr), wxT("Morph"));
    mNotebook->AddPage(BuildComponentPage(mNotebook), Text(L"Component"));
    root->Add(mNotebook, 0, wxEXPAND);
    mPreviewPanel = new wxPanel(this, wxID_ANY);
    // This style stops the system erasing the background before a paint, which avoids flicker but
    // obliges PaintPreview to clear the whole panel itself.
    mPreviewPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    mPreviewPanel->Bind(wxEVT_PAINT, &WxAnimSetViewer::PaintPreview, this);
    root->Add(mPreviewPanel, 1, wxEXPAND);
    SetSizer(root);
    // Set after BuildAnimPage has listed the set and before StockChanged, which looks it up in
    // that list to select it.
    if (mStock != nullptr)
        mStock->SetAnimSet(aAnimSet);
    StockChanged();
    // Comes last because the page reports back through PageChanged and PreviewComposed, which use
    // the controls of several pages and the preview panel without null checks.
    mPage.Open(aBodySet);
}

WxAnimSetViewer::~WxAnimSetViewer()
{
    // mStock works on *mPreview, so it goes first, while the component is still rooted.
    // RemoveFromRoot deletes nothing; it only lets the collector take the object.
    mStock.reset();
    if (mPreview != nullptr)
        mPreview->RemoveFromRoot();
    if (mTarget != nullptr)
        mTarget->RemoveFromRoot();
}

wxPanel* WxAnimSetViewer::BuildMeshPage(wxWindow* aParent, USkeletalMesh* aSkeletalMesh)
{
    // The order found here is fixed for the viewer's life: entry n of an extra mesh choice stands
    // for mMeshes[n - 1], as entry 0 is "None".
    for (TObjectIterator<USkeletalMesh> mesh; mesh; ++mesh)
        mMeshes.push_back(*mesh);
    auto* page = InfoPage(aParent, wxT("Skeletal Mesh"), aSkeletalMesh);
    wxSizer* sizer = page->GetSizer();
    sizer->Add(new wxStaticText(page, wxID_ANY, wxT("LOD")), 0, wxLEFT | wxTOP, 6);
    // Left empty here; StockChanged fills it, since the number of levels depends on the mesh
    // shown.
    mLodChoice = new wxChoice(page, ID_LodChoice);
    sizer->Add(mLodChoice, 0, wxEXPAND | wxALL, 3);
    mLodChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& aEvent) {
        // The entry's index is itself the forced level's value: 0 is "Auto", 1 the base level, and
        // "LOD 2" is entry 3. No selection comes as -1 and is raised to 0.
        if (mStock != nullptr)
            mStock->SetForcedLod(std::max(aEvent.GetSelection(), 0));
        StockChanged();
        RenderPreview();
        mPreviewPanel->Refresh();
    });
    wxArrayString meshes;
    meshes.Add(wxT("None"));
    for (const USkeletalMesh* mesh : mMeshes)
        meshes.Add(Shown(mesh->GetPathName()));
    for (std::size_t index = 0; index < mExtraMeshChoices.size(); ++index)
    {
        sizer->Add(new wxStaticText(page, wxID_ANY, wxString::Format(wxT("Extra Mesh %zu"), index + 1)), 0,
                   wxLEFT | wxTOP, 6);
        // The ids count up from ID_ExtraMesh1, so an id added after it in the enum would collide
        // with the second choice.
        mExtraMeshChoices[index] = new wxChoice(page, ID_ExtraMesh1 + static_cast<int>(index), wxDefaultPosition,
                                                wxDefaultSize, meshes);
        sizer->Add(mExtraMeshChoices[index], 0, wxEXPAND | wxALL, 3);
        // index is captured by value because the handler runs long after the loop has ended.
        mExtraMeshChoices[index]->Bind(wxEVT_CHOICE, [this, index](wxCommandEvent& aEvent) {
            const int chosen = aEvent.GetSelection();
            if (mStock != nullptr)
                mStock->SetExtraMesh(index, chosen > 0 && static_cast<std::size_t>(chosen) <= mMeshes.size()
                                                ? mMeshes[static_cast<std::size_t>(chosen - 1)]
                                                : nullptr);
            StockChanged();
            RenderPreview();
            mPreviewPanel->Refresh();
        });
    }
    return page;
}

wxPanel* WxAnimSetViewer::BuildAnimPage(wxWindow* aParent, UAnimSet* aAnimSet)
{
    for (TObjectIterator<UAnimSet> set; set; ++set)
        mAnimSets.push_back(*set);
    // A set that the iterator didn't yield is added, without duplicates, so that StockChanged can
    // show it as selected.
    if (aAnimSet != nullptr && std::find(mAnimSets.begin(), mAnimSets.end(), aAnimSet) == mAnimSets.end())
        mAnimSets.push_back(aAnimSet);
    auto* page = new wxPanel(aParent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, wxT("Anim Set")), 0, wxLEFT | wxTOP, 6);
    wxArrayString sets;
    sets.Add(wxT("None"));
    for (const UAnimSet* set : mAnimSets)
        sets.Add(Shown(set->GetPathName()));
    mAnimSetChoice = new wxChoice(page, ID_AnimSetChoice, wxDefaultPosition, wxDefaultSize, sets);
    sizer->Add(mAnimSetChoice, 0, wxEXPAND | wxALL, 3);
    mPreviewMeshName = new wxStaticText(page, wxID_ANY, wxEmptyString);
    sizer->Add(mPreviewMeshName, 0, wxEXPAND | wxALL, 6);
    mSequences = new wxListBox(page, ID_SequenceList, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    sizer->Add(mSequences, 1, wxEXPAND | wxALL, 3);
    page->SetSizer(sizer);
    mAnimSetChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& aEvent) {
        const int chosen = aEvent.GetSelection();
        // The list is offset by its "None" entry, so entry 1 is mAnimSets[0], and entry 0 or no
        // selection removes the set.
        if (mStock != nullptr)
            mStock->SetAnimSet(chosen > 0 && static_cast<std::size_t>(chosen) <= mAnimSets.size()
                                   ? mAnimSets[static_cast<std::size_t>(chosen - 1)]
                                   : nullptr);
        StockChanged();
        RenderPreview();
        mPreviewPanel->Refresh();
    });
    // The sequence is found by the row's text, so rows must carry the exact sequence name.
    // StockChanged isn't called here: only the selection moved, and it would clear the very list
    // being clicked.
    mSequences->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& aEvent) {
        if (mStock != nullptr)
            mStock->SelectSequence(FName(aEvent.GetString().ToStdWstring()));
        RenderPreview();
        mPreviewPanel->Refresh();
    });
    return page;
}

// Reloads the Mesh and Anim pages' controls from mStock, so both pages must be built first.
// Setting selections from code raises no choice or list events in wxWidgets, so the handlers that
// call this aren't entered again.
void WxAnimSetViewer::StockChanged()
{
    if (mStock == nullptr)
        return;
    UAnimSet* set = mStock->GetAnimSet();
    const auto setAt = std::find(mAnimSets.begin(), mAnimSets.end(), set);
    // A set at position 2 selects entry 3; no set, or one that isn't listed, selects "None".
    mAnimSetChoice->SetSelection(set != nullptr && setAt != mAnimSets.end()
                                     ? static_cast<int>(setAt - mAnimSets.begin()) + 1
                                     : 0);
    mPreviewMeshName->SetLabel(wxT("Preview Mesh: ") +
                               (set != nullptr && !set->PreviewSkelMeshName.empty() ? Shown(set->PreviewSkelMeshName)
                                                                                    : wxString(wxT("None"))));
    mSequences->Clear();
    if (set != nullptr)
        for (const UAnimSequence* sequence : set->Sequences)
            if (sequence != nullptr)
            {
                const int at = mSequences->Append(Shown(sequence->SequenceName.ToString()));
                if (sequence == mStock->GetSequence())
                    mSequences->SetSelection(at);
            }
    mLodChoice->Clear();
    mLodChoice->Append(wxT("Auto"));
    for (std::int32_t lod = 0; lod < mStock->GetLodCount(); ++lod)
        mLodChoice->Append(lod == 0 ? wxString(wxT("Base LOD")) : wxString::Format(wxT("LOD %d"), lod));
    // Works without an offset because "Auto" takes entry 0 and each level sits one entry after its
    // number.
    mLodChoice->SetSelection(mStock->GetForcedLod());
    for (std::size_t index = 0; index < mExtraMeshChoices.size(); ++index)
    {
        const auto meshAt = std::find(mMeshes.begin(), mMeshes.end(), mStock->GetExtraMesh(index));
        mExtraMeshChoices[index]->SetSelection(
            mStock->GetExtraMesh(index) != nullptr && meshAt != mMeshes.end() ? static_cast<int>(meshAt - mMeshes.begin()) + 1
                                                                                : 0);
    }
}

// Creates the controls, lays them out, then binds them. The handlers read the controls when an
// event comes and pass names or row indices to mPage; they change no list themselves.
wxPanel* WxAnimSetViewer::BuildComponentPage(wxWindow* aParent)
{
    auto* page = new wxPanel(aParent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const auto add = [&](wxWindow* aWindow, int aProportion = 0) { sizer->Add(aWindow, aProportion, wxEXPAND | wxALL, 3); };
    mLoadedSet = new wxStaticText(page, wxID_ANY, Text(L"LoadedAvatarSet"));
    add(mLoadedSet);
    // Editable, unlike the two boxes below, so that a name not yet in the list can be typed and
    // saved. Those are read-only because their choice is passed on as an index.
    mAvatarSets = new wxComboBox(page, ID_AvatarSetList, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_DROPDOWN);
    add(mAvatarSets);
    add(new wxStaticText(page, wxID_ANY, Text(L"BodySet")));
    mBodySets = new wxComboBox(page, ID_BodySetList, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxCB_READONLY);
    add(mBodySets);
    add(new wxStaticText(page, wxID_ANY, wxT("Body slot filter")));
    mSlotFilter = new wxComboBox(page, ID_SlotFilter, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_READONLY);
    add(mSlotFilter);
    add(new wxStaticText(page, wxID_ANY, wxT("Component name filter")));
    mNameFilter = new wxTextCtrl(page, ID_NameFilter);
    add(mNameFilter);

    // The order must match both AvatarSetPage::EColor and the run of button ids: OnColorButton
    // derives the colour from the id, and PageChanged finds the swatch by the colour's value.
    const std::array<std::pair<int, const wchar_t*>, AvatarSetPage::NumColors> buttons{
        {{ID_PrimaryColor, L"Primary Color"}, {ID_SecondaryColor, L"Secondary Color"}, {ID_SkinColor, L"Skin Color"}}};
    for (std::size_t index = 0; index < buttons.size(); ++index)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        auto* button = new wxButton(page, buttons[index].first, buttons[index].second);
        button->Bind(wxEVT_BUTTON, &WxAnimSetViewer::OnColorButton, this);
        line->Add(button, 1, wxALL, 1);
        mSwatches[index] = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxSize(SwatchSide, SwatchSide), wxBORDER_STATIC);
        line->Add(mSwatches[index], 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
    }

    add(new wxStaticText(page, wxID_ANY, Text(L"ComponentsAvailable")));
    mAvailable = new wxListBox(page, ID_AvailableList, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED);
    add(mAvailable, 1);
    // A row of buttons, each with its tooltip key.
    const auto row = [&](std::initializer_list<std::pair<wxButton*, const wchar_t*>> aButtons) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& [button, tooltip] : aButtons)
        {
            button->SetToolTip(Text(tooltip));
            line->Add(button, 0, wxALL, 2);
        }
        sizer->Add(line, 0, wxALL, 3);
    };
    // Created before the applied list but laid out below it by row; wxWidgets tabs through
    // controls in creation order, so the arrows are reached before that list.
    auto* addButton = new wxBitmapButton(page, ID_AddComponent, EditorBitmap("Arrow1_Right"));
    auto* removeButton = new wxBitmapButton(page, ID_RemoveComponent, EditorBitmap("Arrow1_Left"));
    add(new wxStaticText(page, wxID_ANY, Text(L"ComponentsApplied")));
    mApplied = new wxListBox(page, ID_AppliedList, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED);
    add(mApplied, 1);
    row({{addButton, L"ToolTip_AddComponent"}, {removeButton, L"ToolTip_RemoveComponent"}});
    auto* save = new wxButton(page, ID_SaveMob, wxT("Save"));
    auto* view = new wxButton(page, ID_ViewComponent, wxT("View"));
    row({{save, L"ToolTip_SaveMob"}, {view, L"ToolTip_ViewBodyComponent"}});
    page->SetSizer(sizer);

    mAvatarSets->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& aEvent) {
        // The chosen entry's text: the edit text may not show it yet.
        const int chosen = aEvent.GetSelection();
        // With no entry chosen, the text in the box is used as the name instead.
        mPage.LoadAvatarSet((chosen >= 0 ? mAvatarSets->GetString(static_cast<unsigned>(chosen)) : mAvatarSets->GetValue())
                                .ToStdWstring());
    });
    mBodySets->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& aEvent) {
        // No selection is -1, which has to become None explicitly, as the cast alone would turn it
        // into a huge index.
        mPage.ChooseBodySet(aEvent.GetSelection() < 0 ? AvatarSetPage::None : static_cast<std::size_t>(aEvent.GetSelection()));
    });
    mSlotFilter->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& aEvent) {
        mPage.ChooseSlotFilter(aEvent.GetSelection() < 0 ? AvatarSetPage::None : static_cast<std::size_t>(aEvent.GetSelection()));
    });
    // Runs on each edit. PageChanged leaves this control alone, so the text and caret survive the
    // refiltering.
    mNameFilter->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { mPage.SetNameFilter(mNameFilter->GetValue().ToStdWstring()); });
    mAvailable->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { mPage.AddComponents(Selections(*mAvailable)); });
    addButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { mPage.AddComponents(Selections(*mAvailable)); });
    mApplied->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { mPage.RemoveComponents(Selections(*mApplied)); });
    removeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { mPage.RemoveComponents(Selections(*mApplied)); });
    // Saves under the name now in the box, which may differ from the set that was loaded.
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { mPage.SaveAvatarSet(mAvatarSets->GetValue().ToStdWstring()); });
    view->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { mPage.ViewComponent(Selections(*mAvailable)); });
    return page;
}

// Returns the selected rows in ascending order, or nothing when none is selected. They are valid
// as indices into the page's lists only until PageChanged refills the boxes.
std::vector<std::size_t> WxAnimSetViewer::Selections(const wxListBox& aList)
{
    wxArrayInt selected;
    aList.GetSelections(selected);
    std::vector<std::size_t> indices;
    for (int index : selected)
        if (index >= 0)
            indices.push_back(static_cast<std::size_t>(index));
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Rewrites the Component page from mPage, apart from the name filter. Freeze holds back drawing
// while the lists are refilled; it must be matched by Thaw, so an early return between them would
// leave the window frozen.
void WxAnimSetViewer::PageChanged()
{
    Freeze();
    // Refilling the box would lose a name the user is typing, so it is kept and put back.
    // ChangeValue, unlike SetValue, sends no text event.
    const wxString typed = mAvatarSets->GetValue();
    std::vector<wxString> sets;
    for (const FString& name : mPage.GetAvatarSets())
        sets.push_back(Shown(name));
    FillList(*mAvatarSets, sets);
    mAvatarSets->ChangeValue(typed);
    FillList(*mBodySets, AssetNames(mPage.GetBodySets()));
    // With None the refilled box simply stays without a selection.
    if (mPage.GetSelectedBodySet() != AvatarSetPage::None)
        mBodySets->SetSelection(static_cast<int>(mPage.GetSelectedBodySet()));
    std::vector<wxString> slots;
    for (const AvatarSetPage::FSlotEntry& entry : mPage.GetSlotFilter())
        slots.push_back(Shown(entry.Name));
    FillList(*mSlotFilter, slots);
    if (mPage.GetSelectedSlotFilter() != AvatarSetPage::None)
        mSlotFilter->SetSelection(static_cast<int>(mPage.GetSelectedSlotFilter()));
    FillList(*mAvailable, AssetNames(mPage.GetAvailable()));
    FillList(*mApplied, AssetNames(mPage.GetApplied()));
    for (std::size_t index = 0; index < mSwatches.size(); ++index)
    {
        const FAvatarColor& color = mPage.GetColor(static_cast<AvatarSetPage::EColor>(index));
        mSwatches[index]->SetBackgroundColour(wxColour(color.R, color.G, color.B));
        mSwatches[index]->Refresh();
    }
    // With no loaded set the label keeps its previous text.
    if (!mPage.GetLoadedSet().empty())
        mLoadedSet->SetLabel(Text(L"LoadedAvatarSet") + wxT(" ") + Shown(mPage.GetLoadedSet()));
    Thaw();
}

void WxAnimSetViewer::OnColorButton(wxCommandEvent& aEvent)
{
    // The ids are consecutive, so ID_SkinColor, 26195, less ID_PrimaryColor, 26193, gives colour
    // 2.
    const auto which = static_cast<AvatarSetPage::EColor>(aEvent.GetId() - ID_PrimaryColor);
    if (which >= AvatarSetPage::NumColors)
        return;
    // The dialog edits a copy, and the page only receives it when the dialog returns true, so
    // cancelling changes nothing.
    FAvatarColor color = mPage.GetColor(which);
    if (ChooseAvatarColor(this, mPage.CustomColors(which), color))
        mPage.SetColor(which, color);
}

// Takes up a newly composed mesh. StockChanged has to follow the mStock calls, because it shows
// the level count and the set's preview mesh name that they may alter.
void WxAnimSetViewer::PreviewComposed()
{
    const USkeletalMesh* mesh = mPreview != nullptr ? mPreview->SkeletalMesh : nullptr;
    // Both planes are always assigned: a mesh with one material gets an empty second plane instead
    // of keeping the previous mesh's texture.
    for (std::size_t index = 0; index < mPlanes.size(); ++index)
        mPlanes[index] = mesh != nullptr && index < mesh->Materials.size() ? TextureBitmap(mesh->Materials[index].Texture)
                                                                          : wxBitmap();
    // As after a new skeletal mesh is chosen; the set then names the mesh.
    if (mStock != nullptr)
    {
        mStock->NewMeshShown();
        mStock->NameAnimSetPreviewMesh();
    }
    StockChanged();
    RenderPreview();
    mPreviewPanel->Refresh();
}

void WxAnimSetViewer::RenderPreview()
{
    // Cleared first, so that each early return below leaves no picture instead of a stale one.
    mPicture = wxBitmap();
    const USkeletalMesh* mesh = mPreview != nullptr ? mPreview->SkeletalMesh : nullptr;
    FTextureResource* resource = mTarget != nullptr ? mTarget->GameThread_GetRenderTargetResource() : nullptr;
    if (mesh == nullptr || !mesh->Bounds.IsValid || resource == nullptr)
        return;
    // From the front (the sample bodies face -Y), far enough back to hold it
    // whole, lit from over the viewer's shoulder.
    const FVector centre = mesh->Bounds.GetCenter();
    const FVector size = mesh->Bounds.Max - mesh->Bounds.Min;
    // Half the longest side, with a floor of 1 so a mesh without extent still gets a camera
    // distance. A size of 60 by 40 by 180 gives radius 90, a camera 270 units from the centre and
    // a far plane at 900.
    const float radius = std::max({size.X, size.Y, size.Z, 1.0f}) * 0.5f;
    FSceneViewInit init;
    init.ViewLocation = centre + FVector(0.0f, -radius * 3.0f, 0.0f);
    // A full turn is 65536 units, so a yaw of 16384 is 90 degrees and looks along +Y, from the
    // camera back to the centre.
    init.ViewRotation = FRotator{0, 16384, 0};
    init.FOV = 45.0f;
    init.SizeX = PreviewSide;
    init.SizeY = PreviewSide;
    init.NearPlane = 1.0f;
    init.FarPlane = radius * 10.0f;
    // Shared, because the draw command runs on the rendering thread and its captured copy keeps
    // the list alive there. Changes to the list must be finished before the command is queued.
    auto list = std::make_shared<FWorldDrawList>();
    BuildComponentDrawList(FSceneView(init), *mPreview, *list);
    // A forced lower level draws its own geometry in the mesh's record.
    if (const std::shared_ptr<const FMeshRenderData> forced = mStock != nullptr ? mStock->GetForcedRenderData() : nullptr)
        for (FWorldDrawRecord& record : list->Records)
            if (record.Mesh == mesh->RenderData && forced->Sections.size() == mesh->RenderData->Sections.size())
                record.Mesh = forced;
    list->SkyColor = FLinearColor{0.12f, 0.12f, 0.16f, 1.0f};
    list->SunDirection = FVector(0.3f, 0.8f, -0.52f);
    std::vector<std::uint8_t> pixels;
    EnqueueRenderCommand("DrawAvatarPreview", [list, resource] { RenderWorldDrawList(*list, resource->Target); });
    // Queued after the draw so that it reads the finished image. It writes to a local by
    // reference, so the flush below must wait for it before this function can return.
    EnqueueRenderCommand("ReadAvatarPreview", [&pixels, resource] { pixels = GetCanvasBackEnd().ReadPixels(resource->Target); });
    FlushRenderingCommands();
    const auto count = static_cast<std::size_t>(PreviewSide) * PreviewSide;
    // A full read is 480 * 480 * 4 = 921600 bytes; any other size leaves the picture empty.
    if (pixels.size() != count * 4)
        return;
    wxImage image(PreviewSide, PreviewSide, false);
    unsigned char* rgb = image.GetData();
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t channel = 0; channel < 3; ++channel)
            rgb[i * 3 + channel] = pixels[i * 4 + channel];
    mPicture = wxBitmap(image);
}

void WxAnimSetViewer::PaintPreview(wxPaintEvent&)
{
    // A paint handler has to create this even if it draws nothing, or Windows keeps sending paint
    // messages for the same area.
    wxPaintDC dc(mPreviewPanel);
    dc.SetBackground(wxBrush(wxColour(32, 32, 40)));
    dc.Clear();
    const USkeletalMesh* mesh = mPreview != nullptr ? mPreview->SkeletalMesh : nullptr;
    dc.SetTextForeground(wxColour(230, 230, 230));
    dc.DrawText(mesh != nullptr ? wxString::Format(wxT("%s: %zu vertices"), Shown(mesh->GetName()),
                                                   mesh->RenderData ? mesh->RenderData->Vertices.size() : std::size_t{0})
                                : wxString(wxT("No composed mesh")),
                8, 8);
    dc.SetPen(wxPen(wxColour(96, 96, 96)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // One pixel outside the picture on each side: the frame starts at 15, 31 and is 482 wide
    // around a 480 picture at 16, 32. It is drawn even when there is no picture.
    dc.DrawRectangle(15, 31, PreviewSide + 2, PreviewSide + 2);
    if (mPicture.IsOk())
        dc.DrawBitmap(mPicture, 16, 32);
    // The two texture planes below the preview.
    for (std::size_t index = 0; index < mPlanes.size(); ++index)
    {
        // The first plane starts at x 16 and the second at 16 + 256 = 272, both at y 528.
        const int x = 16 + static_cast<int>(index) * (PlaneSide + 16);
        const int y = PreviewSide + 48;
        dc.DrawRectangle(x - 1, y - 1, PlaneSide + 2, PlaneSide + 2);
        if (mPlanes[index].IsOk())
            dc.DrawBitmap(wxBitmap(mPlanes[index].ConvertToImage().Scale(PlaneSide, PlaneSide)), x, y);
    }
}

bool WxAnimSetViewer::ShowInBrowser(UObject& aObject)
{
    // The browser is looked up by window name on each call, so none is remembered after it closes.
    // A missing window, or one of another type, becomes null and the call reports false.
    auto* browser = dynamic_cast<WxContentBrowser*>(wxWindow::FindWindowByName(WxContentBrowser::PaneName));
    if (browser == nullptr)
        return false;
    // The browser may sit in a different top-level window from this one, which has to come forward
    // for the result to be seen.
    wxGetTopLevelParent(browser)->Raise();
    return browser->SyncToObjects({&aObject});
}

WxAnimSetViewer* OpenAvatarSetEditor(wxWindow* aMainFrame)
{
    // Must come before the viewer is made, because its constructor lists the meshes and animation
    // sets that are loaded at that moment.
    LoadBodyAssetPackages();
    // The main frame owns the viewer as its parent, so the returned pointer isn't the caller's to
    // delete.
    auto* viewer = new WxAnimSetViewer(aMainFrame, wxID_ANY, nullptr, nullptr, nullptr, nullptr);
    viewer->SetSize(ViewerWidth, ViewerHeight);
    viewer->GetBrowserNotebook()->SetSelection(viewer->GetBrowserNotebook()->GetPageCount() - 1);
    viewer->Show();
    return viewer;
}
