// The new-asset dialog as a designer meets it, under Xvfb: ARVGame's editor
// opens Maps/Sample, the File menu's entry opens the dialog with the
// constant material instance factory chosen, its parent picker lists the
// sample parents (a screenshot against a reference), another factory takes
// the panel away and choosing the first again brings it back, a checked map
// box narrows the list, and OK makes the instance with the chosen parent and
// stores the picker's settings in the user's editor ini.
#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/WxContentBrowser.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/materials/WxDlgNewGeneric.h"
#include "launch/ARVEditorLaunch.h"
#include "launch/ARVLaunch.h"
#include "platform/engine/UnFactory.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnMaterialInstanceFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnViewport.h"
#include "tests/editor/EditorScript.h"
#include "tests/tools/autoplay/ScreenshotComparison.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// A second factory that makes new assets, for the dialog's choice.
class UTestNoteFactoryNew : public UFactory
{
    DECLARE_CLASS(UTestNoteFactoryNew, UFactory, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    UTestNoteFactoryNew() { bCreateNew = true; }
};

namespace
{
    namespace fs = std::filesystem;

    // The results are globals because the script's steps are lambdas without captures that run
    // inside ARVMain, while the expectations are checked after ARVMain has returned.
    fs::path GShotFolder;
    std::vector<std::string> GFailures;
    std::vector<FString> GListed;
    std::vector<FString> GListedWithLN;
    // The flags start false and the count at zero, so a step that is never reached makes the test
    // fail instead of passing unseen.
    bool GPanelGoesWithTheOtherFactory = false;
    std::size_t GListedAfterComingBack = 0;
    bool GShot = false;
    // Measured from the frame's top left corner and not the screen's, because the screenshot is
    // taken of the frame.
    ScreenshotArea GDialogArea;
    // Kept as text, so that the check after ARVMain needs no object of an editor that has been
    // closed.
    FString GParentOfMade;
    bool GMadeIsListed = false;
    bool GMeshIsListed = false;

    using FScript = EditorTest::FEditorScript;

    // Looks through the top-level windows anew on each call, so no step keeps a pointer to a
    // dialog that may be gone. It gives nullptr before the dialog is shown and again after it has
    // closed; the last step uses the second case to tell that OK took effect.
    WxDlgNewGeneric* FindDialog()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<WxDlgNewGeneric*>(top); dialog != nullptr && dialog->IsShown())
                return dialog;
        return nullptr;
    }

    // Reads the first column's text in the order the list shows it, so a comparison with the
    // result checks the sorting as well as the contents.
    std::vector<FString> Rows(const WxDlgNewGeneric& aDialog)
    {
        std::vector<FString> rows;
        for (long row = 0; row < aDialog.GetParentList()->GetItemCount(); ++row)
            rows.emplace_back(aDialog.GetParentList()->GetItemText(row).wc_str());
        return rows;
    }

    // Setting a wxCheckBox from code sends no event, so the dialog would not notice the change.
    // This builds the event a user's click would send and processes it at once: the handlers have
    // run when the call returns, and the caller may read the list straight away.
    void Click(wxWindow* aControl, wxEventType aType)
    {
        wxCommandEvent click(aType, aControl->GetId());
        click.SetEventObject(aControl);
        // The event carries the state the box has now, so a caller sets the value before it calls
        // Click.
        if (aType == wxEVT_CHECKBOX)
            click.SetInt(static_cast<wxCheckBox*>(aControl)->GetValue() ? 1 : 0);
        aControl->GetEventHandler()->ProcessEvent(click);
    }

    // Runs as the frame observer, once the editor's frame exists. A step that returns false is not
    // done yet and is tried again, one that returns true hands over to the next; this is how the
    // script waits for the viewport and the dialog without blocking the event loop.
    void Script(WxEditorFrame& aFrame)
    {
        std::vector<FScript::FStep> steps{
            [](WxEditorFrame& aCurrent) {
                // The menu command waits until the viewport is attached and has drawn ten frames,
                // so the dialog opens over a running editor.
                FViewport* viewport = FViewport::Get();
                return aCurrent.GetLevelViewport()->IsAttached() && viewport != nullptr &&
                       viewport->GetFramesDrawn() >= 10;
            },
            [](WxEditorFrame& aCurrent) {
                // Posted and not processed here: a modal dialog does not return until it is
                // closed, so handling the command inside this step would keep the step from ending
                // and the script from going on.
                wxCommandEvent command(wxEVT_MENU, IDM_NEW_OBJECT);
                wxPostEvent(&aCurrent, command);
                return true;
            },
            // The dialog runs modally; the script's timer goes on inside it.
            [](WxEditorFrame& aCurrent) {
                // The posted command may not have been handled yet, in which case the step asks to
                // be tried again.
                WxDlgNewGeneric* dialog = FindDialog();
                if (dialog == nullptr)
                    return false;
                // Without the picker there is nothing to list or photograph. The dialog is closed,
                // since its modal loop would otherwise go on waiting for an answer.
                if (!dialog->HasPickerPanel())
                {
                    GFailures.push_back("the dialog opened without the parent picker");
                    dialog->EndModal(wxID_CANCEL);
                    return true;
                }
                // Lets pending paint and layout events run, so the rows and the picture show the
                // finished dialog. The argument keeps wxWidgets from complaining if a yield is
                // already under way.
                wxTheApp->Yield(true);
                GListed = Rows(*dialog);
                const wxRect frame = aCurrent.GetScreenRect();
                const wxRect rect = dialog->GetScreenRect();
                // Screen coordinates become frame coordinates: a dialog at x 300 over a frame at x
                // 100 starts at 200 in the picture.
                GDialogArea = {rect.x - frame.x, rect.y - frame.y, rect.width, rect.height};
                std::string error;
                if (!aCurrent.SaveScreenshot(GShotFolder / "new_asset_picker.png", error))
                    GFailures.push_back("screenshot: " + error);
                // Tells that this step was reached with the picker open; whether the picture could
                // be written is told by GFailures.
                GShot = true;
                return true;
            },
            [](WxEditorFrame&) {
                WxDlgNewGeneric* dialog = FindDialog();
                if (dialog == nullptr)
                    return false;
                // Both changes are made in one step because SelectFactory has swapped the panel by
                // the time it returns. If the panel stays away after the second change, the count
                // remains 0 and differs from the seven rows listed before.
                dialog->SelectFactory(1);
                GPanelGoesWithTheOtherFactory = !dialog->HasPickerPanel();
                dialog->SelectFactory(0);
                if (dialog->HasPickerPanel())
                    GListedAfterComingBack = Rows(*dialog).size();
                return true;
            },
            [](WxEditorFrame&) {
                WxDlgNewGeneric* dialog = FindDialog();
                if (dialog == nullptr)
                    return false;
                wxCheckBox* ln = dialog->GetMapBox(EMaterialMap::LN);
                ln->SetValue(true);
                Click(ln, wxEVT_CHECKBOX);
                GListedWithLN = Rows(*dialog);
                // The box must be cleared before a row is chosen. With it checked the list holds
                // M_NE_Hull alone, so row 0 would be another parent than M_ES_Rock.
                ln->SetValue(false);
                Click(ln, wxEVT_CHECKBOX);
                // The first row, M_ES_Rock, chosen; then OK.
                dialog->GetParentList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                // These names come back later: the next step looks the instance up by them, and
                // the test reads DesignerMaterials/MI_Boulder.material from the content folder.
                dialog->SetNames(L"DesignerMaterials", L"", L"MI_Boulder");
                wxWindow* ok = dialog->FindWindow(wxID_OK);
                if (ok == nullptr)
                {
                    GFailures.push_back("the dialog has no OK button");
                    dialog->EndModal(wxID_CANCEL);
                    return true;
                }
                Click(ok, wxEVT_BUTTON);
                return true;
            },
            [](WxEditorFrame& aCurrent) {
                // While the dialog is still shown the instance may not exist, so the lookup waits
                // until it has closed.
                if (FindDialog() != nullptr)
                    return false;
                UObject* package = UObject::StaticFindObject(UPackage::StaticClass(), nullptr, FName(L"DesignerMaterials"));
                auto* made = static_cast<UMaterialInstanceConstant*>(
                    UObject::StaticFindObject(UMaterialInstanceConstant::StaticClass(), package, FName(L"MI_Boulder")));
                // A missing instance or parent leaves GParentOfMade empty, which the test reports
                // as a wrong name instead of crashing inside the editor.
                if (made != nullptr && made->GetBaseMaterial() != nullptr)
                    GParentOfMade = made->GetBaseMaterial()->GetName();
                // The content browser was listed again once the asset was made.
                for (const FBrowserEntry& entry : aCurrent.GetContentBrowser()->GetEntries())
                {
                    // The null check matters: without it an entry that has no object would count
                    // as the instance when none was made.
                    GMadeIsListed |= made != nullptr && entry.Object == made;
                    const auto* mesh = dynamic_cast<const UStaticMesh*>(entry.Object);
                    GMeshIsListed |= mesh != nullptr && mesh->SourcePath == L"Meshes.Environment.Tree";
                }
                // Closing the frame ends the editor's run, which lets ARVMain return to the test.
                aCurrent.Close();
                return true;
            },
        };
        FScript::Start(aFrame, std::move(steps), [](const std::string& aWhat) { GFailures.push_back(aWhat); }, 150);
    }
}

TEST(NewAssetDialogProgram, ThePickerListsTheSampleParentsAndTheNewInstanceGetsTheChosenOne)
{
    // The process id keeps runs at the same time apart; the folder is emptied first because an id
    // can come round again and a failed run leaves its files behind.
    const fs::path run = fs::temp_directory_path() / ("arv_new_asset_" + std::to_string(::getpid()));
    fs::remove_all(run);
    GShotFolder = run / "Shots";
    fs::create_directories(GShotFolder);
    const std::string userArgument = "USERDIR=" + (run / "user").string();
    // A copy: the new instance's file is written into the content folder.
    const fs::path content = run / "content";
    fs::copy(ARV_CONTENT_DIR, content, fs::copy_options::recursive);
    const std::string baseArgument = "BASEDIR=" + content.string();
    // The array points into baseArgument and userArgument, so both strings have to live until
    // ARVMain returns. The count passed to it is 6, which leaves out the closing nullptr.
    const char* arguments[] = {"ARVGame", "EDITOR", "Maps/Sample", baseArgument.c_str(), userArgument.c_str(),
                               "UNATTENDED", nullptr};
    ARVInstallEditor();
    ARVRegisterEditorFolders();
    // The second factory and the observer are set up before ARVMain, because that call runs the
    // editor from start to end and leaves no later moment to add them.
    GEditorRegistry().AddPackageClass(L"Editor", &UTestNoteFactoryNew::StaticClass);
    WxUnrealEdApp::SetFrameObserver(&Script);
    EXPECT_EQ(ARVMain(6, arguments), 0);

    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    // The order is by character code, where capitals come before the underscore: in M_ES_Rock the
    // S (83) sorts ahead of the second underscore (95) of M_E_Glow_Additive. The script relies on
    // it when it takes row 0 for M_ES_Rock.
    EXPECT_EQ(GListed, (std::vector<FString>{L"M_ES_Rock", L"M_E_Glow_Additive", L"M_NE_Hull", L"M_NTM_Wall",
                                             L"M_N_Ground-NonDir", L"M_SaSP_Metal", L"M_Sky_Unlit"}));
    EXPECT_TRUE(GPanelGoesWithTheOtherFactory);
    EXPECT_EQ(GListedAfterComingBack, GListed.size());
    EXPECT_EQ(GListedWithLN, (std::vector<FString>{L"M_NE_Hull"})) << "only the hull has an LN texture";
    EXPECT_EQ(GParentOfMade, L"M_ES_Rock");
    EXPECT_TRUE(GMadeIsListed) << "the content browser lists the new instance";
    EXPECT_TRUE(GMeshIsListed) << "the content browser lists the content's static meshes";
    std::string settings, error;
    {
        std::string text;
        ASSERT_TRUE(appReadFileBytes((content / "DesignerMaterials" / "MI_Boulder.material").string(), 1 << 16, text, error))
            << error;
        FMaterialInstanceRecord saved;
        ASSERT_TRUE(appReadMaterialInstanceText(text, saved, error)) << error;
        // The file names the parent with its package, while GParentOfMade holds the bare object
        // name.
        EXPECT_EQ(saved.ParentPath, L"ParentMaterials.M_ES_Rock") << "the instance is saved beside the materials";
    }
    EXPECT_TRUE(appReadFileBytes((run / "user" / "Config" / "ARVEditor.ini").string(), 1 << 16, settings, error)) << error;
    EXPECT_NE(settings.find("[ARVMaterialInstanceUI]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("RecentMaterials=M_ES_Rock"), std::string::npos) << settings;
    ASSERT_TRUE(GShot);
    // Just the dialog's rectangle is compared, so what the level viewport draws around it has no
    // say in the result.
    const ScreenshotDifference difference = CompareScreenshot(
        GShotFolder / "new_asset_picker.png", fs::path(ARV_TEST_SOURCE_DIR) / "reference" / "new_asset_picker.png", GDialogArea);
    EXPECT_TRUE(difference.compared) << difference.why;
    EXPECT_LE(difference.differingShare, ScreenshotDifferingShare) << (GShotFolder / "new_asset_picker.png").string();
    // After a failure the folder stays, so the screenshot named in the message can be opened.
    if (!HasFailure())
        fs::remove_all(run);
}
