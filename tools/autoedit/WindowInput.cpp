/*
 * Plays mouse and keyboard input through one simulator and works out which keys or which screen
 * point reach a given menu entry or tool. Menu entries are reached by counting Down and Right
 * presses over the entries that can be chosen: for a popup the keys are handed back to the caller,
 * for the menu bar they are sent at once. Tools are found by comparing their picture with the
 * screen. Mouse positions are in screen coordinates, and a separate event filter, shared by the
 * whole program, counts the open menus.
 */
#include "tools/autoedit/WindowInput.h"

#include "editor/EditorMenus.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <cstdlib>
#include <functional>

namespace Autoedit
{
    namespace
    {
        // A drag's moves: enough that the viewport sees a stroke, not a jump.
        constexpr int DragSteps = 12;

        // Counts the menus open: every event passes the filters first,
        // whichever window it goes to. Installed once and never removed (it
        // lives as long as the program's toolkit).
        class FMenuWatch final : public wxEventFilter
        {
        public:
            int FilterEvent(wxEvent& aEvent) override
            {
                const wxEventType type = aEvent.GetEventType();
                // A close whose open was not counted is ignored, so the count cannot fall below
                // zero and hide the next menu that opens.
                if (type == wxEVT_MENU_OPEN)
                    ++mOpen;
                else if (type == wxEVT_MENU_CLOSE && mOpen > 0)
                    --mOpen;
                // Skip lets the event go on to its normal handlers; the filter merely watches.
                return Event_Skip;
            }
            int mOpen = 0;
        };

        FMenuWatch& MenuWatch()
        {
            // The static's initializer runs once, on the first call, so further calls cannot add a
            // second filter and count menus twice.
            static FMenuWatch* const watch = [] {
                auto* made = new FMenuWatch;
                wxEvtHandler::AddFilter(made);
                return made;
            }();
            return *watch;
        }

        // The selectable entries of one menu level of aEntries from aAt
        // (its EndSubmenu or the end) and where each begins.
        struct FLevelEntry
        {
            std::size_t At;
            bool bSubmenu;
        };
        // Entries form a flat list in which BeginSubmenu and EndSubmenu bracket the nested ones,
        // and depth tells which belong to this level. Disabled items are left out because the Down
        // key passes over them; an index beyond aEnabled counts as enabled, so an empty vector
        // disables nothing. A submenu is listed whatever its flag says.
        std::vector<FLevelEntry> LevelEntries(const std::vector<FMenuEntry>& aEntries, std::size_t aAt,
                                              const std::vector<bool>& aEnabled)
        {
            std::vector<FLevelEntry> level;
            int depth = 0;
            for (std::size_t i = aAt; i < aEntries.size(); ++i)
            {
                const FMenuEntry::EKind kind = aEntries[i].Kind;
                if (kind == FMenuEntry::EKind::EndSubmenu)
                {
                    if (depth == 0)
                        break;
                    --depth;
                    continue;
                }
                if (depth == 0 && kind == FMenuEntry::EKind::BeginSubmenu)
                    level.push_back({i, true});
                else if (depth == 0 && kind == FMenuEntry::EKind::Item && (i >= aEnabled.size() || aEnabled[i]))
                    level.push_back({i, false});
                if (kind == FMenuEntry::EKind::BeginSubmenu)
                    ++depth;
            }
            return level;
        }

        // A menu opened from the bar or a click has nothing chosen, so the
        // first Down chooses its first entry; a submenu opened by Right has
        // its first entry chosen already (aFirstChosen).
        bool KeysTo(const std::vector<FMenuEntry>& aEntries, std::size_t aAt, std::int32_t aId,
                    const std::vector<bool>& aEnabled, bool aFirstChosen, std::vector<int>& aKeys)
        {
            // Searches depth first. With item A, then a submenu holding X and Y, the way to Y is
            // Down, Down, Right, Down, Return: two Downs reach the submenu as the second entry,
            // Right opens it with X already chosen, and one Down moves on to Y.
            const std::vector<FLevelEntry> level = LevelEntries(aEntries, aAt, aEnabled);
            for (std::size_t k = 0; k < level.size(); ++k)
            {
                const std::size_t before = aKeys.size();
                aKeys.insert(aKeys.end(), aFirstChosen ? k : k + 1, WXK_DOWN);
                if (!level[k].bSubmenu && aEntries[level[k].At].Id == aId)
                {
                    aKeys.push_back(WXK_RETURN);
                    return true;
                }
                if (level[k].bSubmenu)
                {
                    aKeys.push_back(WXK_RIGHT);
                    if (KeysTo(aEntries, level[k].At + 1, aId, aEnabled, true, aKeys))
                        return true;
                }
                // Drops the keys of the branch that failed, since the next entry's Downs are
                // counted from the start of the level.
                aKeys.resize(before);
            }
            return false;
        }
    }

    // Sends nothing itself. An empty result means that the id is absent or its entry disabled, as
    // a found entry gives at least the Return.
    std::vector<int> PopupKeysTo(const std::vector<FMenuEntry>& aEntries, std::int32_t aId,
                                 const std::vector<bool>& aEnabled)
    {
        std::vector<int> keys;
        if (!KeysTo(aEntries, 0, aId, aEnabled, false, keys))
            keys.clear();
        return keys;
    }

    FWindowInput::FWindowInput()
    {
        // Installs the filter before this object can open a menu, so that no opening goes
        // uncounted.
        MenuWatch();
    }

    bool FWindowInput::MenuShown()
    {
        return MenuWatch().mOpen > 0;
    }

    wxPoint FWindowInput::ScreenOf(const wxWindow& aWindow, const wxPoint& aClient)
    {
        return aWindow.ClientToScreen(aClient);
    }

    void FWindowInput::MoveTo(const wxPoint& aScreen)
    {
        mSimulator.MouseMove(aScreen);
    }

    // The modifiers go down before the pointer moves and come up after the click, so the window
    // sees them held throughout. Shift and Control are the two handled; other bits are ignored.
    void FWindowInput::Click(const wxPoint& aScreen, int aButton, int aModifiers)
    {
        for (const auto& [modifier, key] : {std::pair{wxMOD_SHIFT, WXK_SHIFT}, std::pair{wxMOD_CONTROL, WXK_CONTROL}})
            if ((aModifiers & modifier) != 0)
                mSimulator.KeyDown(key);
        MoveTo(aScreen);
        mSimulator.MouseClick(aButton);
        for (const auto& [modifier, key] : {std::pair{wxMOD_SHIFT, WXK_SHIFT}, std::pair{wxMOD_CONTROL, WXK_CONTROL}})
            if ((aModifiers & modifier) != 0)
                mSimulator.KeyUp(key);
    }

    // Multiplying before dividing makes the last move land exactly on aTo. Over 30 pixels the
    // first step moves 30 * 1 / 12 = 2 and the twelfth 30; dividing first would give 2 a step and
    // stop at 24.
    void FWindowInput::Drag(const wxPoint& aFrom, const wxPoint& aTo, int aModifiers)
    {
        Press(aFrom, aModifiers);
        for (int step = 1; step <= DragSteps; ++step)
            MoveTo(aFrom + (aTo - aFrom) * step / DragSteps);
        Release(aModifiers);
    }

    // Leaves the button, and Control if asked for, held down. Release must follow with the same
    // modifiers, or Control stays pressed for later input.
    void FWindowInput::Press(const wxPoint& aScreen, int aModifiers)
    {
        if ((aModifiers & wxMOD_CONTROL) != 0)
            mSimulator.KeyDown(WXK_CONTROL);
        MoveTo(aScreen);
        mSimulator.MouseDown();
    }

    void FWindowInput::Release(int aModifiers)
    {
        // The button comes up before Control, so the window still sees the modifier when the drag
        // ends.
        mSimulator.MouseUp();
        if ((aModifiers & wxMOD_CONTROL) != 0)
            mSimulator.KeyUp(WXK_CONTROL);
    }

    void FWindowInput::ClickWindow(const wxWindow& aWindow)
    {
        const wxSize size = aWindow.GetClientSize();
        Click(ScreenOf(aWindow, wxPoint(size.x / 2, size.y / 2)));
    }

    void FWindowInput::Key(int aKey, int aModifiers)
    {
        mSimulator.Char(aKey, aModifiers);
    }

    // The key stays held until KeyUp is called for it, unlike Key, which presses and releases.
    void FWindowInput::KeyDown(int aKey)
    {
        mSimulator.KeyDown(aKey);
    }

    void FWindowInput::KeyUp(int aKey)
    {
        mSimulator.KeyUp(aKey);
    }

    void FWindowInput::Keys(const std::vector<int>& aKeys)
    {
        for (const int key : aKeys)
            Key(key);
    }

    void FWindowInput::Text(const std::string& aText)
    {
        mSimulator.Text(aText.c_str());
    }

    // Tries the menus from left to right and takes the first that holds the id as an enabled
    // entry. True means that the keys were sent, not that the command has run; false means that no
    // input was sent.
    bool FWindowInput::ChooseMenuEntry(wxWindow& aFrame, wxMenuBar& aBar, int aId)
    {
        for (std::size_t menuIndex = 0; menuIndex < aBar.GetMenuCount(); ++menuIndex)
        {
            wxMenu* menu = aBar.GetMenu(menuIndex);
            std::vector<int> keys;
            // Down to the entry over the selectable ones; Right into submenus.
            std::function<bool(wxMenu&, bool)> find = [&](wxMenu& aMenu, bool aFirstChosen) {
                // The count is raised before it is used, so the first selectable entry needs one
                // Down in a menu opened from the bar (0 + 1) and none in a submenu (-1 + 1).
                int down = aFirstChosen ? -1 : 0;
                for (wxMenuItem* item : aMenu.GetMenuItems())
                {
                    if (item->IsSeparator() || !item->IsEnabled())
                        continue;
                    ++down;
                    if (item->GetId() == aId && !item->IsSubMenu())
                    {
                        keys.insert(keys.end(), down, WXK_DOWN);
                        keys.push_back(WXK_RETURN);
                        return true;
                    }
                    if (item->IsSubMenu())
                    {
                        const std::size_t before = keys.size();
                        keys.insert(keys.end(), down, WXK_DOWN);
                        keys.push_back(WXK_RIGHT);
                        if (find(*item->GetSubMenu(), true))
                            return true;
                        // Takes back the way into this submenu; down keeps its count, so the
                        // search goes on with the next entry.
                        keys.resize(before);
                    }
                }
                return false;
            };
            if (menu == nullptr)
                continue;
            // The entries' states as the menu will show them when it opens.
            menu->UpdateUI(&aFrame);
            if (!find(*menu, false))
                continue;
            // The bar opens on its first menu; Right steps along it.
            const wxSize middle = aFrame.GetClientSize() / 2;
            MoveTo(ScreenOf(aFrame, wxPoint(middle.x, middle.y)));
            Key(WXK_F10);
            // The third menu has index 2 and so takes two Rights.
            for (std::size_t k = 0; k < menuIndex; ++k)
                Key(WXK_RIGHT);
            Keys(keys);
            return true;
        }
        return false;
    }

    bool FWindowInput::ClickTool(wxToolBar& aBar, int aId)
    {
        // The toolkit gives no tool's place on the bar, so the tool's
        // picture is looked for in the bar as the screen shows it.
        const wxToolBarToolBase* tool = aBar.FindById(aId);
        // Without a usable picture there is nothing to search for.
        if (tool == nullptr || !tool->GetNormalBitmap().IsOk())
            return false;
        const wxImage picture = tool->GetNormalBitmap().ConvertToImage();
        const wxRect bar = aBar.GetScreenRect();
        wxBitmap shot(bar.width, bar.height);
        {
            // Copies the bar's rectangle from the screen, so the bar must be visible and uncovered
            // for the tool to be found. The inner scope ends the memory DC, which releases the
            // bitmap before it is converted below.
            wxScreenDC screen;
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, bar.width, bar.height, &screen, bar.x, bar.y);
        }
        const wxImage seen = shot.ConvertToImage();
        // A pixel matches within this much per channel (the bar's drawing
        // blends the picture's edges).
        constexpr int Tolerance = 24;
        const auto matchesAt = [&](int aX, int aY) {
            for (int y = 0; y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x)
                {
                    // Pixels not fully opaque show the bar's background through them, so their
                    // colour on screen cannot be foretold.
                    if (picture.HasAlpha() && picture.GetAlpha(x, y) < 255)
                        continue;
                    // With a tolerance of 24, a channel of 100 matches 124 but not 125.
                    if (std::abs(picture.GetRed(x, y) - seen.GetRed(aX + x, aY + y)) > Tolerance ||
                        std::abs(picture.GetGreen(x, y) - seen.GetGreen(aX + x, aY + y)) > Tolerance ||
                        std::abs(picture.GetBlue(x, y) - seen.GetBlue(aX + x, aY + y)) > Tolerance)
                        return false;
                }
            return true;
        };
        // The bounds keep the whole picture inside the shot, so matchesAt reads no pixel outside
        // it; a picture larger than the bar gives no position to try. Rows are scanned from the
        // top, and the first match is taken.
        for (int y = 0; y + picture.GetHeight() <= seen.GetHeight(); ++y)
            for (int x = 0; x + picture.GetWidth() <= seen.GetWidth(); ++x)
                if (matchesAt(x, y))
                {
                    // Goes from the shot back to the screen and aims at the picture's middle: a 16
                    // by 16 picture found at (40, 4) on a bar at (100, 50) is clicked at (148,
                    // 62).
                    Click(bar.GetPosition() + wxPoint(x + picture.GetWidth() / 2, y + picture.GetHeight() / 2));
                    return true;
                }
        return false;
    }
}
