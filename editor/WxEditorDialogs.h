// The engine's package / group / name dialog (XRC "ID_DLG_PACKAGEGROUPNAME").
// Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnOutputDeviceError.h"

#include "editor/WxHeaders.h"

// The localised text of aKey as a window's title: without the menu's
// mnemonic "&" and accelerator.
wxString DialogTitle(const wchar_t* aKey);

// The question before unsaved work is lost (a dialog named
// "SaveChangesDialog"): wxID_SAVE, wxID_NO (Discard) or wxID_CANCEL (also
// for Escape and the title bar's close).
int RunSaveChangesDialog(wxWindow* aParent, const wxString& aQuestion);

// False on Cancel or with an empty package or name.
bool RunPackageGroupNameDialog(wxWindow* aParent, FString& aPackage, FString& aGroup, FString& aName);
// The control aName of aWindow's XRC layout; a missing one is an internal
// error that stops the editor with aCheck as its text.
template <class T>
T* RequireControl(wxWindow& aWindow, const char* aName, const char* aCheck)
{
    auto* control = dynamic_cast<T*>(aWindow.FindWindow(wxXmlResource::GetXRCID(aName)));
    if (control == nullptr)
        appErrorf("%s", aCheck);
    return control;
}
