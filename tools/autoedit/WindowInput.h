// The editor's window input as a person gives it, through the X server
// (the toolkit's input simulator): mouse moves, clicks and drags at screen
// points, keys with modifiers, and the key sequences that open a menu bar's
// or a popup menu's entry. Places are read from the windows; nothing here
// calls an editor feature. The input is queued at the X server and reaches
// the windows once the caller returns to the event loop: a click that opens
// a menu runs the menu's loop there, not inside the caller. Main thread only.
#pragma once

#include "editor/WxHeaders.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/uiaction.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <cstdint>
#include <string>
#include <vector>

struct FMenuEntry;
class wxMenuBar;
class wxToolBar;

namespace Autoedit
{
    // The keys that choose an entry of an open popup menu built from
    // aEntries: Down to the entry (disabled entries and separators are
    // passed over), Right into a submenu. Empty when aId is not there.
    std::vector<int> PopupKeysTo(const std::vector<FMenuEntry>& aEntries, std::int32_t aId,
                                 const std::vector<bool>& aEnabled);

    class FWindowInput
    {
    public:
        FWindowInput();

        // Whether a menu is open now, as the toolkit's menu-open and
        // menu-close events said. A popup opens once the program has handled
        // its click, which may come ticks after the click was queued: keys
        // sent before would reach the window under the menu.
        static bool MenuShown();
        // A point of aWindow's client area on the screen.
        static wxPoint ScreenOf(const wxWindow& aWindow, const wxPoint& aClient);

        void MoveTo(const wxPoint& aScreen);
        // aModifiers (Shift, Ctrl) held over the click.
        void Click(const wxPoint& aScreen, int aButton = wxMOUSE_BTN_LEFT, int aModifiers = wxMOD_NONE);
        // Press at aFrom, move in steps to aTo, release; aModifiers held.
        void Drag(const wxPoint& aFrom, const wxPoint& aTo, int aModifiers = wxMOD_NONE);
        // A drag spread over the caller's ticks (a stroke the editor ticks):
        // Press holds aModifiers and the left button at aScreen, MoveTo
        // drags, Release lets both go.
        void Press(const wxPoint& aScreen, int aModifiers = wxMOD_NONE);
        void Release(int aModifiers = wxMOD_NONE);
        // A click at the middle of aWindow (a button of a panel).
        void ClickWindow(const wxWindow& aWindow);
        void Key(int aKey, int aModifiers = wxMOD_NONE);
        // A key held from KeyDown to KeyUp (over the caller's ticks).
        void KeyDown(int aKey);
        void KeyUp(int aKey);
        void Keys(const std::vector<int>& aKeys);
        // aText typed into the window with the focus.
        void Text(const std::string& aText);

        // Opens the menu bar's menu holding aId and chooses aId by the
        // keyboard; false when the bar has no such enabled entry.
        bool ChooseMenuEntry(wxWindow& aFrame, wxMenuBar& aBar, int aId);
        // Clicks the tool aId of aBar where the bar shows its picture; false
        // when the bar shows no such tool.
        bool ClickTool(wxToolBar& aBar, int aId);

    private:
        wxUIActionSimulator mSimulator;
    };
}
