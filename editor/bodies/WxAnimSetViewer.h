// The animation-set viewer as the avatar-set editor: a browser notebook
// whose last page, "Component", edits avatar sets (AvatarSetPage), beside a
// preview of the composed mesh: its first two materials shown on two
// texture planes. The skeletal-mesh, animation and morph pages show what
// the viewer was opened with. Each viewer owns its page and its preview
// component, released when the window goes. Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/bodies/AnimSetPreview.h"
#include "editor/bodies/AvatarSetPage.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <array>
#include <memory>

class UAnimSet;
class UMorphTargetSet;
class USkeletalMesh;
class UTextureRenderTarget2D;

class WxAnimSetViewer final : public wxFrame, public FAvatarSetPageHost
{
public:
    // The Component page's window ids.
    enum EId : int
    {
        ID_BodySetList = 26181,
        ID_AvatarSetList = 26182,
        ID_AvailableList = 26183,
        ID_SlotFilter = 26184,
        ID_AppliedList = 26186,
        ID_NameFilter = 26187,
        ID_AddComponent = 26188,
        ID_RemoveComponent = 26189,
        ID_SaveMob = 26191,
        ID_ViewComponent = 26192,
        ID_PrimaryColor = 26193,
        ID_SecondaryColor = 26194,
        ID_SkinColor = 26195,
    };
    // The stock pages' controls.
    enum EStockId : int
    {
        ID_AnimSetChoice = wxID_HIGHEST + 1,
        ID_SequenceList,
        ID_LodChoice,
        ID_ExtraMesh1,
    };

    WxAnimSetViewer(wxWindow* aParent, wxWindowID aId, USkeletalMesh* aSkeletalMesh, UAnimSet* aAnimSet,
                    UMorphTargetSet* aMorphTargetSet, UBodySet* aBodySet);
    ~WxAnimSetViewer() override;

    AvatarSetPage& GetPage() { return mPage; }
    wxNotebook* GetBrowserNotebook() const { return mNotebook; }
    // Null when the preview component could not be made.
    FAnimSetPreview* GetStockPreview() { return mStock.get(); }

    USkeletalMeshComponent* GetPreviewComponent() override { return mPreview; }
    void PreviewComposed() override;
    void PageChanged() override;
    bool ShowInBrowser(UObject& aObject) override;

private:
    wxPanel* BuildComponentPage(wxWindow* aParent);
    wxPanel* BuildMeshPage(wxWindow* aParent, USkeletalMesh* aSkeletalMesh);
    wxPanel* BuildAnimPage(wxWindow* aParent, UAnimSet* aAnimSet);
    // The stock pages' controls drawn from mStock: the sequence list of the
    // set, the levels of the mesh, the extra meshes.
    void StockChanged();
    void OnColorButton(wxCommandEvent& aEvent);
    void PaintPreview(wxPaintEvent& aEvent);
    static std::vector<std::size_t> Selections(const wxListBox& aList);
    // The composed mesh drawn by the world renderer into mTarget, read back
    // into mPicture; an empty picture without a mesh or a target.
    void RenderPreview();

    AvatarSetPage mPage;
    USkeletalMeshComponent* mPreview = nullptr;
    std::unique_ptr<FAnimSetPreview> mStock;
    // What the stock pages offer, as loaded when the viewer opened.
    std::vector<UAnimSet*> mAnimSets;
    std::vector<USkeletalMesh*> mMeshes;
    wxChoice* mAnimSetChoice = nullptr;
    wxStaticText* mPreviewMeshName = nullptr;
    wxListBox* mSequences = nullptr;
    wxChoice* mLodChoice = nullptr;
    std::array<wxChoice*, FAnimSetPreview::NumExtraMeshes> mExtraMeshChoices{};
    wxNotebook* mNotebook = nullptr;
    wxStaticText* mLoadedSet = nullptr;
    wxComboBox* mAvatarSets = nullptr;
    wxComboBox* mBodySets = nullptr;
    wxComboBox* mSlotFilter = nullptr;
    wxTextCtrl* mNameFilter = nullptr;
    std::array<wxPanel*, AvatarSetPage::NumColors> mSwatches{};
    wxListBox* mAvailable = nullptr;
    wxListBox* mApplied = nullptr;
    wxPanel* mPreviewPanel = nullptr;
    // What the texture planes show: the composed mesh's first two materials.
    std::array<wxBitmap, 2> mPlanes;
    UTextureRenderTarget2D* mTarget = nullptr;
    wxBitmap mPicture;
};

// Opens a new, independent avatar-set editor over aMainFrame: no mesh, set
// or body set, 1200 by 800, on its Component page, the body packages loaded.
WxAnimSetViewer* OpenAvatarSetEditor(wxWindow* aMainFrame);
