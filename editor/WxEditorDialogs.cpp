/*
 * Builds short modal questions on the stack, blocks in ShowModal until the user answers, and hands
 * the answer back as a plain value. One dialog is laid out here in code and the other is loaded
 * from XRC resources. Both rest on ids: a button's id ends the dialog, and a control's XRC name
 * finds its field.
 */
#include "editor/WxEditorDialogs.h"

#include "editor/WxHeaders.h"
#include "platform/engine/UnLocalize.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/button.h>
#include <wx/sizer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

wxString DialogTitle(const wchar_t* aKey)
{
    // "&Open\tCtrl+O" becomes "Open".
    return wxStripMenuCodes(wxString(Localize(L"UnrealEd", aKey, L"UnrealEd").c_str()), wxStrip_All);
}

int RunSaveChangesDialog(wxWindow* aParent, const wxString& aQuestion)
{
    wxDialog dialog(aParent, wxID_ANY, wxT("ARV Editor"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
                    wxT("SaveChangesDialog"));
    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->Add(new wxStaticText(&dialog, wxID_ANY, aQuestion), 0, wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(&dialog, wxID_SAVE, wxT("Save")), 0, wxALL, 4);
    buttons->Add(new wxButton(&dialog, wxID_NO, wxT("Discard")), 0, wxALL, 4);
    buttons->Add(new wxButton(&dialog, wxID_CANCEL, wxT("Cancel")), 0, wxALL, 4);
    rows->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    dialog.SetSizerAndFit(rows);
    // Escape and the title bar's close act as a press of Cancel, so they too end through the
    // button handler below.
    dialog.SetEscapeId(wxID_CANCEL);
    dialog.SetAffirmativeId(wxID_SAVE);
    // Every button ends the question with its own id.
    dialog.Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent& aEvent) { dialog.EndModal(aEvent.GetId()); });
    dialog.CentreOnParent();
    const int chosen = dialog.ShowModal();
    // A dialog ended from elsewhere with another id counts as Cancel, so no unexpected result can
    // discard work.
    return chosen == wxID_SAVE || chosen == wxID_NO ? chosen : wxID_CANCEL;
}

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
    // Cancel returns before the caller's strings are touched.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Trim() cuts the right end and Trim(false) the left: "  Pkg " gives "Pkg", and blanks alone
    // give an empty string.
    aPackage = package->GetValue().Trim().Trim(false).ToStdWstring();
    aGroup = group->GetValue().Trim().Trim(false).ToStdWstring();
    aName = name->GetValue().Trim().Trim(false).ToStdWstring();
    // The group may stay empty. The caller's strings already hold the typed text, even when this
    // returns false.
    return !aPackage.empty() && !aName.empty();
}
