// The editor's browser window: pages (WxBrowser) made by class name from
// the creators that editor modules register, shown as tabs of one notebook
// docked at the bottom of the main frame (the designer may float it or
// dock it elsewhere). The dock comes up when a page is first shown; the
// frame's own windows keep the centre. A page hears when it is shown
// (UpdateBrowser), so a page that skipped its updates while hidden can
// catch up. Main thread only.
#pragma once

#include "editor/WxHeaders.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/aui/aui.h>
#include <wx/panel.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <map>
#include <string>
#include <vector>

class WxBrowserMenuBar;
class WxEditorFrame;

// One entry of a page's menu: the command sent to the page (0 for a
// separator) and its label, plain or a key of the editor's localisation.
struct FBrowserMenuEntry
{
    int Id = 0;
    const wchar_t* Label = L"";
    bool bLocalized = false;
};

struct FBrowserMenu
{
    const wchar_t* Title = L"";
    std::vector<FBrowserMenuEntry> Entries;
};

// aMenu's entries appended to aTarget (a bar's menu or a context menu).
void AppendBrowserMenu(wxMenu& aTarget, const FBrowserMenu& aMenu);

class WxBrowser : public wxPanel
{
public:
    // Every page's menu bar has it: the page read and drawn again.
    static constexpr int IdRefreshBrowser = 29680;

    explicit WxBrowser(wxWindow* aParent) : wxPanel(aParent, wxID_ANY) {}
    // Its bar, a child window, goes after the page's own part is gone: it is
    // told first, so it does not reach back into a page being destroyed.
    ~WxBrowser() override;

    // The key of the page's title in the editor's localisation.
    virtual const wchar_t* GetLocalizationKey() const = 0;
    // The page has just been shown.
    virtual void UpdateBrowser() {}
    // The page is the selected tab of a dock that is shown.
    bool IsBrowserShown() const { return IsShownOnScreen(); }
    // The page's own menu bar; null for a page without one.
    WxBrowserMenuBar* GetMenuBar() const { return mMenuBar; }

private:
    friend class WxBrowserMenuBar;
    WxBrowserMenuBar* mMenuBar = nullptr;
};

// The menu every page's bar begins with.
const FBrowserMenu& StandardBrowserMenu();

// A page's menu bar, at the top of the page: a button per menu that opens
// it under the button; the chosen entry's command goes to the page, which
// handles it as it handles its keys.
class WxBrowserMenuBar final : public wxPanel
{
public:
    // The standard menu, then aMenus.
    WxBrowserMenuBar(WxBrowser& aPage, std::vector<FBrowserMenu> aMenus);
    ~WxBrowserMenuBar() override;

    const std::vector<FBrowserMenu>& GetMenus() const { return mMenus; }
    // Sends aId to the page as the choice of the entry that carries it;
    // false when no entry of the bar carries it.
    bool Choose(int aId);

private:
    friend class WxBrowser;
    void OnMenuButton(wxCommandEvent& aEvent);
    void OnMenuChosen(wxCommandEvent& aEvent);

    // Null once the page is being destroyed.
    WxBrowser* mPage;
    std::vector<FBrowserMenu> mMenus;
};

class WxBrowserDock
{
public:
    using FCreator = WxBrowser* (*)(wxWindow* aParent, WxEditorFrame& aFrame);
    static void RegisterBrowser(const std::string& aClassName, FCreator aCreator);

    // aCentre is the frame's window that keeps the rest of the frame.
    WxBrowserDock(WxEditorFrame& aFrame, wxWindow& aCentre);
    ~WxBrowserDock();
    WxBrowserDock(const WxBrowserDock&) = delete;
    WxBrowserDock& operator=(const WxBrowserDock&) = delete;

    // The page of aClassName, made on first use, selected and shown with
    // the dock; null when no creator has that name or it made none.
    WxBrowser* ShowBrowser(const std::string& aClassName);
    WxBrowser* FindBrowser(const std::string& aClassName) const;
    // Closes (destroys) the page; false when it is not open.
    bool CloseBrowser(const std::string& aClassName);

private:
    void OnPageChanged(wxAuiNotebookEvent& aEvent);
    void OnPageClosed(wxAuiNotebookEvent& aEvent);

    WxEditorFrame& mFrame;
    wxAuiManager mManager;
    wxAuiNotebook* mPages = nullptr;
    std::map<std::string, WxBrowser*> mOpen;
};
