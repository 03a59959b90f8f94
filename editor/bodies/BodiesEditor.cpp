/*
 * Binds the avatar-set, new-asset and import commands to their handlers and registers the body
 * asset classes with the property window. Each handler first turns the command's UI into a window
 * to open its dialog over, and gives up with a message when there is none. The new-asset and
 * import handlers then make factories that live for one dialog and pass the user's choice on to
 * CreateNewBodyAsset or ImportAssetFile. A failure comes back as text for the message box, while a
 * cancelled dialog ends quietly.
 */
#include "editor/bodies/BodiesEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorFactories.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/bodies/BodyAssetProperties.h"
#include "editor/bodies/NewBodyAsset.h"
#include "editor/bodies/WxAnimSetViewer.h"
#include "common/DRXString.h"
#include "player/appearance/BodySet.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/choicdlg.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

namespace
{
    // The dialogs open over the editor's frame; without one (batch runs,
    // tests) the command says so.
    wxWindow* FrameOf(FEditorCommandContext& aContext, const wchar_t* aWhat)
    {
        // The UI's declared type need not be a window, so the cast asks the object itself and
        // gives null when it is not one. Callers must return on null, as the message has been
        // shown by then.
        auto* frame = dynamic_cast<wxWindow*>(&aContext.UI);
        if (frame == nullptr)
            aContext.UI.ShowMessage(FString(aWhat) + L" needs the editor's window");
        return frame;
    }

    // The factories for one dialog, let go of when it ends.
    struct FDialogFactories
    {
        FDialogFactories() : All(MakeEditorFactories(GEditorRegistry())) {}
        ~FDialogFactories()
        {
            // Off the root, the factories may be garbage collected, so no pointer from All may be
            // used after the dialog's scope. As a destructor this runs on every return path of the
            // handlers.
            for (UFactory* factory : All)
                factory->RemoveFromRoot();
        }
        std::vector<UFactory*> All;
    };

    void NewAsset(FEditorCommandContext& aContext)
    {
        wxWindow* frame = FrameOf(aContext, L"The new-asset dialog");
        if (frame == nullptr)
            return;
        FDialogFactories factories;
        const std::vector<UFactory*> creating = NewAssetFactories(factories.All);
        wxArrayString choices;
        for (const UFactory* factory : creating)
            choices.Add(wxString(factory->Description.c_str()));
        wxSingleChoiceDialog dialog(frame, wxT("Factory"), wxT("New Asset"), choices);
        // An empty list stops before the dialog is shown. The choices were added in the order of
        // creating, so the selection below serves directly as its index, which needs at least one
        // entry and an OK.
        if (creating.empty() || dialog.ShowModal() != wxID_OK)
            return;
        UFactory& factory = *creating[static_cast<std::size_t>(dialog.GetSelection())];
        FString package;
        FString group;
        FString name;
        if (!aContext.UI.AskPackageGroupName(package, group, name))
            return;
        std::wstring error;
        if (CreateNewBodyAsset(factory, package, group, name, error) == nullptr)
        {
            aContext.UI.ShowMessage(error);
            return;
        }
        if (factory.SupportedClass == UComponentKismetData::StaticClass())
            aContext.UI.ShowMessage(L"Body Component Kismet Data has no file of its own: a body component's SlotData "
                                    L"line keeps it. This one lasts until the editor closes.");
        aContext.UI.RefreshViews();
    }

    void ImportAsset(FEditorCommandContext& aContext)
    {
        wxWindow* frame = FrameOf(aContext, L"The import dialog");
        if (frame == nullptr)
            return;
        FDialogFactories factories;
        wxString wildcard;
        // wxWidgets wants pairs of description and pattern with a bar between them and between the
        // pairs. Text "Mesh" with extension "abc" gives "Mesh (*.abc)|*.abc", and each later
        // format puts a bar in front.
        for (const FImportFormat& format : ImportFormats(factories.All))
            wildcard += (wildcard.empty() ? wxT("") : wxT("|")) + wxString(format.Text.c_str()) + wxT(" (*.") +
                        wxString(format.Extension.c_str()) + wxT(")|*.") + wxString(format.Extension.c_str());
        wxFileDialog dialog(frame, wxT("Import"), wxEmptyString, wxEmptyString, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return;
        std::string error;
        if (ImportAssetFile(factories.All, dialog.GetPath().ToStdString(), error) == nullptr)
            aContext.UI.ShowMessage(DRX::widen(error));
    }
}

void RegisterBodiesEditor(FEditorRegistry& aRegistry)
{
    aRegistry.Commands.Bind(IDM_OPEN_AVATAR_SET_EDITOR, [](FEditorCommandContext& aContext) {
        if (wxWindow* frame = FrameOf(aContext, L"The avatar-set editor"))
            OpenAvatarSetEditor(frame);
    });
    aRegistry.Commands.Bind(IDM_NEW_ASSET, &NewAsset);
    aRegistry.Commands.Bind(IDM_IMPORT_ASSET, &ImportAsset);
    RegisterBodyAssetProperties();
    // The initialiser of a static local runs once, however often this function is called. The flag
    // only gives the StaticClass calls a place to stand, and the cast below keeps it from counting
    // as unused.
    static const bool registered = [] {
        UBodySet::StaticClass();
        UBodyComponent::StaticClass();
        UComponentKismetData::StaticClass();
        return true;
    }();
    static_cast<void>(registered);
}
