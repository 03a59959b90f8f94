/*
 * Runs a one-page wizard that edits the editor's random rotation and scale limits. The page loads
 * its panel from the XRC resources, looks up its controls and fills them from EditorFlags and
 * RandomLimits. FRandomActorSettingsPage carries the values as text between the controls and the
 * editor in both directions. Nothing is written back until the wizard finishes and Store accepts
 * the whole page.
 */
#include "editor/WxRandomActorSettings.h"

#include "editor/RandomActorSettings.h"
#include "editor/WxEditorDialogs.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnOutputDeviceError.h"

#include "editor/WxHeaders.h"

namespace
{
    // The page's size, pixels.
    constexpr int PageWidth = 275;
    constexpr int PageHeight = 400;
}

// The base page is default-constructed, and LoadPanel then creates the window with its children.
// The control lookups therefore have to come after it.
WxRandomActorSettings_Page1::WxRandomActorSettings_Page1(wxWizard* aParent, UUnrealEdEngine& aEditor)
    : mEditor(aEditor)
{
    if (!wxXmlResource::Get()->LoadPanel(this, aParent, wxT("ID_DLG_RANDOMACTORSETTINGS")))
        appErrorf("%s", "ARV_RandomSettingsDlg: the panel ID_DLG_RANDOMACTORSETTINGS is not in the editor's resources");
    // The entries point at the member pointers themselves, so the loop can assign the members. The
    // names and check texts are parallel arrays: an entry added or moved in one has to be added or
    // moved in the others.
    wxTextCtrl** rotations[] = {&RotXMin, &RotXMax, &RotYMin, &RotYMax, &RotZMin, &RotZMax};
    const char* rotationNames[] = {"ID_TEXT_XROT_MIN", "ID_TEXT_XROT_MAX", "ID_TEXT_YROT_MIN",
                                   "ID_TEXT_YROT_MAX", "ID_TEXT_ZROT_MIN", "ID_TEXT_ZROT_MAX"};
    const char* rotationChecks[] = {"RotXMin != NULL", "RotXMax != NULL", "RotYMin != NULL",
                                    "RotYMax != NULL", "RotZMin != NULL", "RotZMax != NULL"};
    for (int index = 0; index < 6; ++index)
        *rotations[index] = RequireControl<wxTextCtrl>(*this, rotationNames[index], rotationChecks[index]);
    UniformScaleButton = RequireControl<wxRadioButton>(*this, "ID_RADIOBUTTON_UNIFORMSCALE", "UniformScaleButton != NULL");
    NonUniformScaleButton =
        RequireControl<wxRadioButton>(*this, "ID_RADIOBUTTON_NONUNIFORMSCALE", "NonUniformScaleButton != NULL");
    UniformScaleMin = RequireControl<wxTextCtrl>(*this, "ID_TEXT_UNIFORMSCALE_MIN", "UniformScaleMin != NULL");
    UniformScaleMax = RequireControl<wxTextCtrl>(*this, "ID_TEXT_UNIFORMSCALE_MAX", "UniformScaleMax != NULL");
    wxTextCtrl** scales[] = {&ScaleXMin, &ScaleXMax, &ScaleYMin, &ScaleYMax, &ScaleZMin, &ScaleZMax};
    const char* scaleNames[] = {"ID_TEXT_XSCALE_MIN", "ID_TEXT_XSCALE_MAX", "ID_TEXT_YSCALE_MIN",
                                "ID_TEXT_YSCALE_MAX", "ID_TEXT_ZSCALE_MIN", "ID_TEXT_ZSCALE_MAX"};
    const char* scaleChecks[] = {"ScaleXMin != NULL", "ScaleXMax != NULL", "ScaleYMin != NULL",
                                 "ScaleYMax != NULL", "ScaleZMin != NULL", "ScaleZMax != NULL"};
    for (int index = 0; index < 6; ++index)
        *scales[index] = RequireControl<wxTextCtrl>(*this, scaleNames[index], scaleChecks[index]);

    // The controls lie in minimum, maximum pairs by axis: axis 1 (Y) uses entries 2 and 3 of both
    // arrays.
    const FRandomActorSettingsPage page = FillRandomActorSettingsPage(mEditor.EditorFlags, mEditor.RandomLimits);
    for (int axis = 0; axis < 3; ++axis)
    {
        (*rotations[axis * 2])->SetValue(wxString(page.RotationMin[axis].c_str()));
        (*rotations[axis * 2 + 1])->SetValue(wxString(page.RotationMax[axis].c_str()));
        (*scales[axis * 2])->SetValue(wxString(page.ScaleMin[axis].c_str()));
        (*scales[axis * 2 + 1])->SetValue(wxString(page.ScaleMax[axis].c_str()));
    }
    // Both buttons are set from the one flag, so exactly one of the two is asked to be on.
    UniformScaleButton->SetValue(page.bUniformScale);
    NonUniformScaleButton->SetValue(!page.bUniformScale);
    UniformScaleMin->SetValue(wxString(page.UniformScaleMin.c_str()));
    UniformScaleMax->SetValue(wxString(page.UniformScaleMax.c_str()));
}

// Two checks can refuse the page: the controls' validators first, then the conversion of the text.
// Either one shows the same localized message and returns false.
bool WxRandomActorSettings_Page1::Store()
{
    if (!Validate())
    {
        appMsgf("%s", appToUTF8(Localize(L"UnrealEd", L"Error_InvalidInput", L"UnrealEd")).c_str());
        return false;
    }
    FRandomActorSettingsPage page;
    // These arrays hold the controls directly and must keep the constructor's order, or a limit
    // would be read from another axis's field.
    wxTextCtrl* rotations[] = {RotXMin, RotXMax, RotYMin, RotYMax, RotZMin, RotZMax};
    wxTextCtrl* scales[] = {ScaleXMin, ScaleXMax, ScaleYMin, ScaleYMax, ScaleZMin, ScaleZMax};
    for (int axis = 0; axis < 3; ++axis)
    {
        page.RotationMin[axis] = rotations[axis * 2]->GetValue().ToStdWstring();
        page.RotationMax[axis] = rotations[axis * 2 + 1]->GetValue().ToStdWstring();
        page.ScaleMin[axis] = scales[axis * 2]->GetValue().ToStdWstring();
        page.ScaleMax[axis] = scales[axis * 2 + 1]->GetValue().ToStdWstring();
    }
    // Only the uniform button is read, as the other is its opposite. The uniform and the per-axis
    // texts are both handed over, whichever is chosen.
    page.bUniformScale = UniformScaleButton->GetValue();
    page.UniformScaleMin = UniformScaleMin->GetValue().ToStdWstring();
    page.UniformScaleMax = UniformScaleMax->GetValue().ToStdWstring();
    if (!StoreRandomActorSettingsPage(page, mEditor.EditorFlags, mEditor.RandomLimits))
    {
        appMsgf("%s", appToUTF8(Localize(L"UnrealEd", L"Error_InvalidInput", L"UnrealEd")).c_str());
        return false;
    }
    return true;
}

// The page is made as a child of the wizard, which destroys it along with itself.
WxWizard_RandomActorSettings::WxWizard_RandomActorSettings(wxWindow* aParent, int aId, UUnrealEdEngine& aEditor)
    : wxWizard(aParent, aId, wxString(Localize(L"UnrealEd", L"RandomActorSettings", L"UnrealEd").c_str()))
{
    mPage = new WxRandomActorSettings_Page1(this, aEditor);
    SetPageSize(wxSize(PageWidth, PageHeight));
}

bool WxWizard_RandomActorSettings::Run()
{
    // A cancelled wizard ends at the first operand, so Store is not called and the editor's limits
    // stay as they were. A page that Store refuses gives the same false as a cancel. Store reads
    // the controls after RunWizard has returned, so the wizard must still exist then.
    return RunWizard(mPage) && mPage->Store();
}

bool RunRandomActorSettingsWizard(wxWindow* aParent, UUnrealEdEngine& aEditor)
{
    // The wizard is made on the heap because Destroy deletes it, possibly only once its pending
    // events are handled. The result is taken before that, and the pointer is not used afterwards.
    auto* wizard = new WxWizard_RandomActorSettings(aParent, wxID_ANY, aEditor);
    const bool stored = wizard->Run();
    wizard->Destroy();
    return stored;
}
