#include "editor/WxContentBrowser.h"

#include "editor/EditorPrebuild.h"
#include "editor/EditorRegistry.h"
#include "platform/editor/UnEdClasses.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnLog.h"
#include "world/ARVPrebuild.h"

#include "editor/WxHeaders.h"

#include <algorithm>

namespace
{
    // Pixels of an entry's row and of its frame.
    constexpr int RowHeight = 26;
    constexpr int BorderWidth = 2;
}

std::vector<UGenericBrowserType*> MakeBrowserTypes(const FEditorRegistry& aRegistry)
{
    std::vector<UGenericBrowserType*> types;
    for (FEditorRegistry::FStaticClass staticClass : aRegistry.GetPackageList(L"UnrealEd"))
    {
        UClass* typeClass = staticClass();
        if (typeClass == nullptr || !typeClass->IsChildOf(UGenericBrowserType::StaticClass()))
            continue;
        auto* type = ConstructObject<UGenericBrowserType>(typeClass);
        if (type == nullptr)
            continue;
        type->AddToRoot();
        type->Init();
        types.push_back(type);
    }
    return types;
}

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
    return entries;
}

WxContentBrowser::WxContentBrowser(wxWindow* aParent, UUnrealEdEngine& aEditor, const FEditorRegistry& aRegistry)
    : wxVListBox(aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, PaneName), mEditor(aEditor),
      mTypes(MakeBrowserTypes(aRegistry))
{
    SetBackgroundColour(wxColour(48, 48, 48));
    Bind(wxEVT_LISTBOX, &WxContentBrowser::OnSelect, this);
    Refresh();
}

WxContentBrowser::~WxContentBrowser()
{
    mEditor.BrowserSelection.clear();
    for (UGenericBrowserType* type : mTypes)
        type->RemoveFromRoot();
}

void WxContentBrowser::Refresh(bool aEraseBackground, const wxRect* aRect)
{
    const UObject* selected = mEditor.BrowserSelection.empty() ? nullptr : mEditor.BrowserSelection.front();
    mEntries = ListBrowserAssets(mTypes);
    SetItemCount(mEntries.size());
    SetSelection(wxNOT_FOUND);
    for (std::size_t index = 0; index < mEntries.size(); ++index)
        if (mEntries[index].Object == selected)
            SetSelection(static_cast<int>(index));
    wxVListBox::Refresh(aEraseBackground, aRect);
}

void WxContentBrowser::SelectEntry(std::size_t aIndex)
{
    if (aIndex >= mEntries.size())
        return;
    SetSelection(static_cast<int>(aIndex));
    mEditor.BrowserSelection = {mEntries[aIndex].Object};
}

bool WxContentBrowser::SyncToObjects(const std::vector<UObject*>& aObjects)
{
    Refresh();
    for (std::size_t index = 0; index < mEntries.size(); ++index)
        if (std::find(aObjects.begin(), aObjects.end(), mEntries[index].Object) != aObjects.end())
        {
            SelectEntry(index);
            ScrollToRow(index);
            return true;
        }
    return false;
}

void WxContentBrowser::OnSelect(wxCommandEvent& aEvent)
{
    const int index = aEvent.GetSelection();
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
    frame.Deflate(3);
    aDC.SetPen(wxPen(wxColour(entry.BorderColor.R, entry.BorderColor.G, entry.BorderColor.B), BorderWidth));
    aDC.SetBrush(*wxTRANSPARENT_BRUSH);
    aDC.DrawRectangle(frame);
    aDC.SetTextForeground(IsSelected(aIndex) ? wxColour(255, 255, 255) : wxColour(230, 230, 230));
    aDC.DrawText(wxString(entry.Object->GetPathName().c_str()), frame.x + 6, frame.y + 3);
}

wxCoord WxContentBrowser::OnMeasureItem(size_t) const
{
    return RowHeight;
}
