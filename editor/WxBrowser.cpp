/*
 * Hosts the editor's browser pages as tabs of one dockable notebook and gives a page its own row
 * of menu buttons. Page classes register a creator by name; ShowBrowser makes a page on first
 * request, keeps it in mOpen and afterwards only brings it forward. The notebook owns the pages,
 * so mOpen must drop an entry whenever its page is destroyed, by CloseBrowser or by the tab's own
 * button. A menu choice travels from the button's popup through Choose to the page's event
 * handler.
 */
#include "editor/WxBrowser.h"

#include "editor/WxEditorFrame.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

namespace
{
    // The dock's size when it first comes up under the level viewport:
    // room for a 256-pixel picture with its controls above it.
    constexpr int DockWidth = 800;
    constexpr int DockHeight = 420;

    // A static inside the function is built on first use, so a registration made during static
    // initialisation finds the map ready whatever the order of the source files.
    std::map<std::string, WxBrowserDock::FCreator>& Creators()
    {
        static std::map<std::string, WxBrowserDock::FCreator> creators;
        return creators;
    }

    const wxString DockName = wxT("Browser");
}

void AppendBrowserMenu(wxMenu& aTarget, const FBrowserMenu& aMenu)
{
    for (const FBrowserMenuEntry& entry : aMenu.Entries)
    {
        // Id 0 marks a separator, so no command may use it.
        if (entry.Id == 0)
        {
            aTarget.AppendSeparator();
            continue;
        }
        const FString label = entry.bLocalized ? Localize(L"UnrealEd", entry.Label, L"UnrealEd") : FString(entry.Label);
        aTarget.Append(entry.Id, wxString(label.c_str()));
    }
}

const FBrowserMenu& StandardBrowserMenu()
{
    static const FBrowserMenu menu{L"Browser", {{WxBrowser::IdRefreshBrowser, L"Refresh\tF5"}}};
    return menu;
}

WxBrowserMenuBar::WxBrowserMenuBar(WxBrowser& aPage, std::vector<FBrowserMenu> aMenus)
    : wxPanel(&aPage, wxID_ANY), mPage(&aPage)
{
    // The standard menu always comes first, ahead of the page's own.
    mMenus.push_back(StandardBrowserMenu());
    for (FBrowserMenu& menu : aMenus)
        mMenus.push_back(std::move(menu));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (std::size_t index = 0; index < mMenus.size(); ++index)
    {
        auto* button = new wxButton(this, wxID_ANY, wxString(mMenus[index].Title), wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT | wxBORDER_NONE);
        // The button carries its menu's index, not a pointer, and index 0 is stored as a null
        // pointer. The order of mMenus must therefore not change once the buttons exist.
        button->SetClientData(reinterpret_cast<void*>(index));
        button->Bind(wxEVT_BUTTON, &WxBrowserMenuBar::OnMenuButton, this);
        row->Add(button, 0, wxLEFT | wxRIGHT, 6);
    }
    SetSizer(row);
    Bind(wxEVT_MENU, &WxBrowserMenuBar::OnMenuChosen, this);
    aPage.mMenuBar = this;
}

// The page and its menu bar point at each other, and whichever goes first clears the other's
// pointer. The bar is a child window, destroyed by the page's base class after this body, when it
// must no longer reach into the page.
WxBrowser::~WxBrowser()
{
    if (mMenuBar != nullptr)
        mMenuBar->mPage = nullptr;
}

WxBrowserMenuBar::~WxBrowserMenuBar()
{
    // The page is unlinked only if it still points at this bar, so a bar made later keeps its
    // link.
    if (mPage != nullptr && mPage->mMenuBar == this)
        mPage->mMenuBar = nullptr;
}

// Sends the command to the page as if the page itself had raised it. True means the id belongs to
// one of these menus and was sent, not that a handler took it; false means an unknown id or a page
// already gone.
bool WxBrowserMenuBar::Choose(int aId)
{
    for (const FBrowserMenu& menu : mMenus)
        for (const FBrowserMenuEntry& entry : menu.Entries)
            if (entry.Id != 0 && entry.Id == aId)
            {
                wxCommandEvent command(wxEVT_MENU, aId);
                if (mPage == nullptr)
                    return false;
                command.SetEventObject(mPage);
                mPage->GetEventHandler()->ProcessEvent(command);
                return true;
            }
    return false;
}

void WxBrowserMenuBar::OnMenuButton(wxCommandEvent& aEvent)
{
    auto* button = static_cast<wxButton*>(aEvent.GetEventObject());
    const auto index = reinterpret_cast<std::size_t>(button->GetClientData());
    wxMenu menu;
    AppendBrowserMenu(menu, mMenus[index]);
    // Placed at the button's lower left corner. The popup's choice arrives at this bar as
    // wxEVT_MENU, which the constructor bound to OnMenuChosen.
    PopupMenu(&menu, button->GetPosition() + wxPoint(0, button->GetSize().y));
}

void WxBrowserMenuBar::OnMenuChosen(wxCommandEvent& aEvent)
{
    // An id that was not passed on is skipped, so that other handlers may still see it.
    if (!Choose(aEvent.GetId()))
        aEvent.Skip();
}

// Registering a name again replaces its creator; pages already open are not affected.
void WxBrowserDock::RegisterBrowser(const std::string& aClassName, FCreator aCreator)
{
    Creators()[aClassName] = aCreator;
}

WxBrowserDock::WxBrowserDock(WxEditorFrame& aFrame, wxWindow& aCentre) : mFrame(aFrame)
{
    mManager.SetManagedWindow(&aFrame);
    // The dock may take up to 60% of the frame: past the default third, so
    // that a page fits its 256-pixel pictures.
    mManager.SetDockSizeConstraint(0.6, 0.6);
    mManager.AddPane(&aCentre, wxAuiPaneInfo().CenterPane().PaneBorder(false));
    mManager.Update();
}

WxBrowserDock::~WxBrowserDock()
{
    // wxAuiManager has to be detached from the frame before either of them is destroyed.
    mManager.UnInit();
}

WxBrowser* WxBrowserDock::FindBrowser(const std::string& aClassName) const
{
    const auto found = mOpen.find(aClassName);
    return found != mOpen.end() ? found->second : nullptr;
}

WxBrowser* WxBrowserDock::ShowBrowser(const std::string& aClassName)
{
    WxBrowser* page = FindBrowser(aClassName);
    if (page == nullptr)
    {
        const auto creator = Creators().find(aClassName);
        if (creator == Creators().end())
        {
            debugf("Warning", "No browser page of class %s", aClassName.c_str());
            return nullptr;
        }
        // The notebook is made with the first page and then kept, hidden when it has none, so the
        // pane is added to the manager only once.
        if (mPages == nullptr)
        {
            mPages = new wxAuiNotebook(&mFrame, wxID_ANY, wxDefaultPosition, wxSize(DockWidth, DockHeight),
                                       wxAUI_NB_DEFAULT_STYLE & ~wxAUI_NB_TAB_EXTERNAL_MOVE);
            mPages->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &WxBrowserDock::OnPageChanged, this);
            mPages->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, &WxBrowserDock::OnPageClosed, this);
            mManager.AddPane(mPages, wxAuiPaneInfo().Name(DockName).Caption(wxT("Browser")).Bottom()
                                         .BestSize(DockWidth, DockHeight).MinSize(200, 200).CloseButton(true));
        }
        page = creator->second(mPages, mFrame);
        // A creator may decline; nothing is recorded then, so the next request tries again.
        if (page == nullptr)
            return nullptr;
        const FString title = Localize(L"UnrealEd", page->GetLocalizationKey(), L"UnrealEd");
        mPages->AddPage(page, wxStripMenuCodes(wxString(title.c_str())));
        mOpen[aClassName] = page;
    }
    // Needed for a page that already exists too, since the designer may have closed the whole
    // pane, which hides it but keeps its pages.
    mManager.GetPane(DockName).Show();
    mManager.Update();
    const int index = mPages->GetPageIndex(page);
    if (mPages->GetSelection() != index)
        mPages->SetSelection(static_cast<std::size_t>(index));
    // Called directly because a page that was already selected causes no page-change event.
    page->UpdateBrowser();
    return page;
}

bool WxBrowserDock::CloseBrowser(const std::string& aClassName)
{
    WxBrowser* page = FindBrowser(aClassName);
    if (page == nullptr)
        return false;
    // Forgotten before it is deleted, so that nothing running during the deletion can look up a
    // dying page.
    mOpen.erase(aClassName);
    mPages->DeletePage(static_cast<std::size_t>(mPages->GetPageIndex(page)));
    if (mPages->GetPageCount() == 0)
    {
        mManager.GetPane(DockName).Hide();
        mManager.Update();
    }
    return true;
}

void WxBrowserDock::OnPageChanged(wxAuiNotebookEvent& aEvent)
{
    aEvent.Skip();
    const int index = aEvent.GetSelection();
    // The new selection can be none, and the cast skips any page that is not a WxBrowser.
    if (index != wxNOT_FOUND)
        if (auto* page = dynamic_cast<WxBrowser*>(mPages->GetPage(static_cast<std::size_t>(index))))
            page->UpdateBrowser();
}

// The event does not say which class was closed, so each entry is checked against the notebook.
// The stored pointer may already be dangling: it is only compared, never followed.
void WxBrowserDock::OnPageClosed(wxAuiNotebookEvent& aEvent)
{
    aEvent.Skip();
    // The tab's close button destroyed the page: forget it by address.
    for (auto it = mOpen.begin(); it != mOpen.end();)
        it = mPages->GetPageIndex(it->second) == wxNOT_FOUND ? mOpen.erase(it) : std::next(it);
    if (mPages->GetPageCount() == 0)
    {
        mManager.GetPane(DockName).Hide();
        mManager.Update();
    }
}
