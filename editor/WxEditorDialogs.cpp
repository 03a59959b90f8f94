#include "editor/WxEditorDialogs.h"

#include "editor/WxHeaders.h"

bool RunPackageGroupNameDialog(wxWindow* aParent, FString& aPackage, FString& aGroup, FString& aName)
{
    wxDialog dialog;
    if (!wxXmlResource::Get()->LoadDialog(&dialog, aParent, wxT("ID_DLG_PACKAGEGROUPNAME")))
        appErrorf("%s", "the dialog ID_DLG_PACKAGEGROUPNAME is not in the editor's resources");
    auto* package = RequireControl<wxTextCtrl>(dialog, "ID_TEXT_PACKAGE", "PackageEdit != NULL");
    auto* group = RequireControl<wxTextCtrl>(dialog, "ID_TEXT_GROUP", "GroupEdit != NULL");
    auto* name = RequireControl<wxTextCtrl>(dialog, "ID_TEXT_NAME", "NameEdit != NULL");
    package->SetValue(wxString(aPackage.c_str()));
    group->SetValue(wxString(aGroup.c_str()));
    name->SetValue(wxString(aName.c_str()));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    aPackage = package->GetValue().Trim().Trim(false).ToStdWstring();
    aGroup = group->GetValue().Trim().Trim(false).ToStdWstring();
    aName = name->GetValue().Trim().Trim(false).ToStdWstring();
    return !aPackage.empty() && !aName.empty();
}
