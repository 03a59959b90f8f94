/*
 * Lists the content's assets as framed rows and turns clicks on them into the editor's browser
 * selection. The browser type objects decide what is listed, in which colour, with which context
 * menu and which editor; where several could answer, the first in the vector does. Relist rebuilds
 * the rows from the prebuild files and the loaded objects. SelectEntry and OnSelect write
 * mEditor.BrowserSelection, and the menu commands read their targets from there rather than from
 * the row.
 */
#include "editor/WxContentBrowser.h"

#include "editor/CacheFontProperties.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorMenus.h"
#include "editor/EditorPrebuild.h"
#include "editor/EditorRegistry.h"
#include "editor/WxPropertyWindow.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/editor/UnEdClasses.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnFont.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTexture.h"
#include "player/appearance/BodySet.h"
#include "world/ARVPrebuild.h"

#include "editor/WxHeaders.h"

#include <algorithm>

namespace
{
    // A body asset by the path it was read from (its object is transient).
    FString BrowserLabel(const UObject& aObject)
    {
        if (const auto* set = dynamic_cast<const UBodySet*>(&aObject); set != nullptr && !set->SourcePath.empty())
            return set->SourcePath;
        if (const auto* component = dynamic_cast<const UBodyComponent*>(&aObject);
            component != nullptr && !component->SourcePath.empty())
            return component->SourcePath;
        if (const auto* mesh = dynamic_cast<const UStaticMesh*>(&aObject); mesh != nullptr && !mesh->SourcePath.empty())
            return mesh->SourcePath;
        return aObject.GetPathName();
    }

    // Pixels of an entry's row and of its frame.
    constexpr int RowHeight = 26;
    constexpr int BorderWidth = 2;
}

// Builds the types in order of precedence, since ListBrowserAssets and the context menu take the
// first type that answers. Types that could not be constructed are left out, so the engine's part
// of the vector holds no null.
std::vector<UGenericBrowserType*> MakeBrowserTypes(const FEditorRegistry& aRegistry)
{
    std::vector<UGenericBrowserType*> types = MakePackageObjects<UGenericBrowserType>(aRegistry, L"UnrealEd");
    // The engine's types after the game's: the game's win where both list a class.
    for (UClass* engineType :
         {UGenericBrowserType_StaticMesh::StaticClass(), UGenericBrowserType_MaterialInstanceConstant::StaticClass(),
          UGenericBrowserType_ARVCacheFont::StaticClass()})
    {
        if (auto* type = ConstructObject<UGenericBrowserType>(engineType))
        {
            // The vector's plain pointers do not keep an object from garbage collection; the root
            // does, until the browser's destructor takes it away.
            type->AddToRoot();
            types.push_back(type);
        }
    }
    for (UGenericBrowserType* type : types)
        type->Init();
    return types;
}

// Gathers the rows in two passes: prebuild files, each loaded and given to the first type that
// supports it, then every loaded object of the types' classes. The meshes and fonts are loaded
// between the passes because the second one finds only objects already in memory. A prebuild that
// fails to load is logged and skipped, and one that no type supports gets no row from the first
// pass.
std::vector<FBrowserEntry> ListBrowserAssets(const std::vector<UGenericBrowserType*>& aTypes)
{
    std::vector<FBrowserEntry> entries;
    for (const FString& path : FindPrebuildFiles())
    {
        std::string error;
        UObject* asset = LoadPrebuild(path, error);
        if (asset == nullptr)
        {
            debugf("Warning", "Prebuild %s not listed: %s", appToUTF8(path).c_str(), error.c_str());
            continue;
        }
        for (const UGenericBrowserType* type : aTypes)
            if (type->Supports(asset))
            {
                entries.push_back({asset, type->BorderColorOf(asset)});
                break;
            }
    }
    // The content's static meshes, loaded once each, so that the designer
    // sees them before a map uses them.
    for (const FString& path : FindContentFiles(".glb"))
        appLoadStaticMesh(path);
    LoadContentCacheFonts();
    // Then the loaded assets of the types' classes (the body assets, meshes,
    // material instances), each once; a missing asset's stand-in is none.
    // Nor is a mesh or a material instance that the editor, a body or a
    // widget made for its own drawing: a mesh of the content was read from
    // its file; such an instance lives in the transient package or has the
    // engine's made-up name ("MaterialInstanceConstant_12"), where a
    // designer's has the name given in New Asset.
    const auto isAsset = [](UObject* aObject) {
        // Each kind has its own test: a mesh needs a source file, a font or material instance must
        // live outside the transient package, and an object of any other class passes.
        if (const auto* mesh = dynamic_cast<const UStaticMesh*>(aObject))
            return !mesh->bPlaceholder && !mesh->SourcePath.empty();
        // The interface's own fonts live in the transient package.
        if (aObject->IsA(UFont::StaticClass()))
            return appGetOutermostPackage(aObject) != UObject::GetTransientPackage();
        if (!aObject->IsA(UMaterialInstanceConstant::StaticClass()))
            return true;
        // A name counts as made up when the class name and underscore are followed by digits
        // alone. "MaterialInstanceConstant_12" has "12" after the prefix and is left out;
        // "MaterialInstanceConstant_Red" stays, and so does the bare prefix, because the size test
        // asks for at least one more character.
        const FString name = aObject->GetName();
        const FString madeUp = aObject->GetClass()->GetName() + L"_";
        const bool unnamed = name.size() > madeUp.size() && name.compare(0, madeUp.size(), madeUp) == 0 &&
                             std::all_of(name.begin() + static_cast<std::ptrdiff_t>(madeUp.size()), name.end(),
                                         [](wchar_t aChar) { return aChar >= L'0' && aChar <= L'9'; });
        return !unnamed && appGetOutermostPackage(aObject) != UObject::GetTransientPackage();
    };
    // An object can be reached twice, as a prebuild of the first pass or through two listed
    // classes. The search through entries keeps its first row, and with it the border colour of
    // the earlier type.
    for (const UGenericBrowserType* type : aTypes)
        for (const FGenericBrowserTypeInfo& info : type->SupportInfo)
            for (FObjectIterator it(info.Class); info.Class != nullptr && it; ++it)
                if (isAsset(*it) &&
                    std::none_of(entries.begin(), entries.end(), [&](const FBrowserEntry& aEntry) { return aEntry.Object == *it; }))
                    entries.push_back({*it, info.BorderColor});
    return entries;
}

WxContentBrowser::WxContentBrowser(wxWindow* aParent, UUnrealEdEngine& aEditor, const FEditorRegistry& aRegistry)
    : wxVListBox(aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, PaneName), mEditor(aEditor),
      mTypes(MakeBrowserTypes(aRegistry))
{
    SetBackgroundColour(wxColour(48, 48, 48));
    Bind(wxEVT_LISTBOX, &WxContentBrowser::OnSelect, this);
    Bind(wxEVT_RIGHT_DOWN, &WxContentBrowser::OnRightClick, this);
    // The range is inclusive: a new command of the context menu reaches OnMenu only if its id lies
    // between these two.
    Bind(wxEVT_MENU, &WxContentBrowser::OnMenu, this, IDM_BROWSER_OPEN_EDITOR, IDM_BROWSER_SAVE);
    Relist();
}

WxContentBrowser::~WxContentBrowser()
{
    // The selection lives in the editor, not in this window, so it is emptied here; then the types
    // lose the root that kept them alive.
    mEditor.BrowserSelection.clear();
    for (UGenericBrowserType* type : mTypes)
        type->RemoveFromRoot();
}

void WxContentBrowser::Relist()
{
    // Rows may move or vanish, so the selection is carried over by object, not by index. With
    // nothing selected the pointer is null and matches no entry.
    const UObject* selected = mEditor.BrowserSelection.empty() ? nullptr : mEditor.BrowserSelection.front();
    mEntries = ListBrowserAssets(mTypes);
    // The count comes before SetSelection, which accepts only rows below it.
    SetItemCount(mEntries.size());
    SetSelection(wxNOT_FOUND);
    for (std::size_t index = 0; index < mEntries.size(); ++index)
        if (mEntries[index].Object == selected)
            SetSelection(static_cast<int>(index));
    Refresh();
}

void WxContentBrowser::SelectEntry(std::size_t aIndex)
{
    if (aIndex >= mEntries.size())
        return;
    SetSelection(static_cast<int>(aIndex));
    // Selecting a row from code sends no wxEVT_LISTBOX, so OnSelect does not run and the editor's
    // selection is set here. An index past the end changes nothing.
    mEditor.BrowserSelection = {mEntries[aIndex].Object};
}

bool WxContentBrowser::SyncToObjects(const std::vector<UObject*>& aObjects)
{
    Relist();
    // Goes by the order of the rows, not of aObjects: for {B, A} with A listed above B, A is
    // selected. Relisting first lets a newly made asset be found.
    for (std::size_t index = 0; index < mEntries.size(); ++index)
        if (std::find(aObjects.begin(), aObjects.end(), mEntries[index].Object) != aObjects.end())
        {
            SelectEntry(index);
            ScrollToRow(index);
            return true;
        }
    return false;
}

void WxContentBrowser::OnRightClick(wxMouseEvent& aEvent)
{
    const int row = VirtualHitTest(aEvent.GetPosition().y);
    if (row == wxNOT_FOUND)
    {
        // Below the entries: the new-asset and import dialogs (the frame's commands).
        wxMenu menu;
        menu.Append(IDM_NEW_ASSET, wxString(Localize(L"UnrealEd", L"NewAssetE", L"UnrealEd").c_str()));
        menu.Append(IDM_IMPORT_ASSET, wxString(Localize(L"UnrealEd", L"ImportE", L"UnrealEd").c_str()));
        PopupMenu(&menu, aEvent.GetPosition());
        return;
    }
    // Selected before the menu opens, because OnMenu acts on mEditor.BrowserSelection and is not
    // told which row was clicked.
    SelectEntry(static_cast<std::size_t>(row));
    const UObject* object = mEntries[static_cast<std::size_t>(row)].Object;
    for (const UGenericBrowserType* type : mTypes)
        if (const auto* entries = static_cast<const std::vector<FMenuEntry>*>(type->ContextMenuOf(object)))
        {
            wxMenu menu;
            const auto append = [&menu](const std::vector<FMenuEntry>& aEntries) {
                for (const FMenuEntry& entry : aEntries)
                {
                    if (entry.Kind == FMenuEntry::EKind::Separator)
                    {
                        menu.AppendSeparator();
                        continue;
                    }
                    menu.Append(entry.Id, wxString((entry.bPlainText ? entry.Label
                                                                     : Localize(L"UnrealEd", entry.Label.c_str(), L"UnrealEd"))
                                                       .c_str()));
                }
            };
            append(*entries);
            append(StandardObjectEntries());
            PopupMenu(&menu, aEvent.GetPosition());
            return;
        }
}

const std::vector<FMenuEntry>& StandardObjectEntries()
{
    // Begins with a separator, so it can be appended directly after a type's own entries. Built on
    // first use and kept, so the returned reference stays valid.
    static const std::vector<FMenuEntry> entries{{FMenuEntry::EKind::Separator, 0, FString(), FString(), false},
                                                 {FMenuEntry::EKind::Item, IDM_BROWSER_SAVE, L"Save", FString(), false}};
    return entries;
}

void WxContentBrowser::OnMenu(wxCommandEvent& aEvent)
{
    // A copy, so that the loops below do not depend on the editor's selection staying unchanged
    // while an asset editor opens.
    const std::vector<UObject*> selection = mEditor.BrowserSelection;
    if (aEvent.GetId() == IDM_BROWSER_SAVE)
    {
        SaveSelection();
        return;
    }
    if (aEvent.GetId() == IDM_BROWSER_OPEN_EDITOR)
        for (UObject* object : selection)
            for (UGenericBrowserType* type : mTypes)
                if (type->Supports(object) && type->ShowObjectEditor(object))
                    return;
    // The properties entry, and the browser's default for a type without an editor.
    if (!selection.empty())
        WxPropertyWindow::ShowObjects(wxGetTopLevelParent(this), selection);
}

void WxContentBrowser::SaveSelection()
{
    // Each object is handled on its own: an unchanged one or a failed save brings up a message and
    // the loop goes on. Of three objects with one unchanged, two are saved and one message
    // appears.
    for (UObject* object : mEditor.BrowserSelection)
    {
        std::wstring error;
        if (!IsObjectModified(*object))
            error = object->GetName() + L" has no changes to save";
        else if (SaveEditedObject(*object, error))
            continue;
        appMsgf("%s", appToUTF8(error).c_str());
    }
}

void WxContentBrowser::OnSelect(wxCommandEvent& aEvent)
{
    const int index = aEvent.GetSelection();
    // Cleared first, so an event without a row (a negative index) leaves the editor with nothing
    // selected.
    mEditor.BrowserSelection.clear();
    if (index >= 0 && static_cast<std::size_t>(index) < mEntries.size())
        mEditor.BrowserSelection.push_back(mEntries[static_cast<std::size_t>(index)].Object);
}

void WxContentBrowser::OnDrawItem(wxDC& aDC, const wxRect& aRect, size_t aIndex) const
{
    if (aIndex >= mEntries.size())
        return;
    const FBrowserEntry& entry = mEntries[aIndex];
    wxRect frame = aRect;
    // Three pixels off each side leave a frame 20 high in a row of 26, which keeps the borders of
    // neighbouring rows apart.
    frame.Deflate(3);
    aDC.SetPen(wxPen(wxColour(entry.BorderColor.R, entry.BorderColor.G, entry.BorderColor.B), BorderWidth));
    aDC.SetBrush(*wxTRANSPARENT_BRUSH);
    aDC.DrawRectangle(frame);
    aDC.SetTextForeground(IsSelected(aIndex) ? wxColour(255, 255, 255) : wxColour(230, 230, 230));
    aDC.DrawText(wxString(BrowserLabel(*entry.Object).c_str()), frame.x + 6, frame.y + 3);
}

wxCoord WxContentBrowser::OnMeasureItem(size_t) const
{
    return RowHeight;
}
