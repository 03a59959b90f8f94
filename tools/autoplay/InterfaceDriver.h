// InterfaceDriver: the scripted player's hands and eyes on the game's window.
//
// Hands: every click, key and typed character is a window-system event
// pushed into the SDL queue of the game's window, so it enters the game
// where a real mouse and keyboard enter it (the viewport's pump, the input
// routing, the GUI first, the key bindings with what the GUI leaves) and
// nothing is called on a screen's behalf.
//
// Eyes: windows are found by name ("Login/Account") or by their path below
// the GUI's root sheet, through the GUI's own window tree, to know where
// they are on the screen, whether they show and what text they show. A state
// change of the interface rebuilds every window, so nothing found is kept
// from one call to the next.
//
// Screenshots go to USERDIR/Screenshots. Main thread only; needs the
// viewport's window (hasWindow).
#pragma once

#include <CEGUI/Rect.h>
#include <CEGUI/String.h>
#include <CEGUI/Vector.h>

#include <SDL_scancode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CEGUI
{
    class Window;
}

class InterfaceDriver
{
public:
    // True when the game draws into a window whose queue takes our input.
    static bool hasWindow();

    // The window named aPath, else the window at that path below the root
    // sheet; null when the GUI is not up or no such window exists.
    static CEGUI::Window* find(const CEGUI::String& aPath);
    // Exists and is visible with every parent.
    static bool shows(const CEGUI::String& aPath);
    // The window's text as UTF-8; empty when it does not exist.
    static std::string text(const CEGUI::String& aPath);
    // The texts of a list's rows (a Listbox's items; a MultiColumnList's
    // rows, columns joined with " | "), top to bottom.
    static std::vector<std::string> rows(const CEGUI::String& aPath);
    // The index of a Listbox's first selected row; -1 when none is.
    static std::ptrdiff_t selectedRow(const CEGUI::String& aPath);
    // The window's top-left corner in screen pixels.
    static CEGUI::Vector2f position(const CEGUI::String& aPath);

    // A left click in the middle of the window (aPath must show). False
    // when it does not, with the reason in aWhy.
    static bool click(const CEGUI::String& aPath, std::string& aWhy);
    // A left click on row aRow (0-based) of a list, as above.
    static bool clickRow(const CEGUI::String& aPath, std::size_t aRow, std::string& aWhy);
    // A left click on the check box or the scroll bar's far end: aFraction
    // of the way across the window (0 left, 1 right), in its middle row.
    static bool clickAcross(const CEGUI::String& aPath, float aFraction, std::string& aWhy);
    // Presses on the window, moves the pointer by (aDeltaX, aDeltaY) and
    // lets go there: a title bar dragged.
    static bool drag(const CEGUI::String& aPath, float aDeltaX, float aDeltaY, std::string& aWhy);
    // The same from the screen point (aX, aY): over the world, the view
    // turned round the character.
    static void dragAt(float aX, float aY, float aDeltaX, float aDeltaY);
    static void clickAt(float aX, float aY);

    // Each character as a key press and its typed text (letters, digits and
    // the punctuation of the keyboard's main block get their own key; the
    // rest come as typed text alone, as an input method gives them).
    static void type(const std::string& aUtf8);
    // One key pressed and released, with the modifier keys held meanwhile.
    static void press(SDL_Scancode aKey, bool aShift = false, bool aControl = false);
    // One key pressed (aDown) or let go, without modifiers: a key held
    // across frames, as a walk holds W.
    static void hold(SDL_Scancode aKey, bool aDown);
    // The window's close button.
    static void closeWindow();

    // Asks the viewport for a screenshot of the next frame, written to
    // USERDIR/Screenshots/aName.png; returns the path.
    static std::string screenshot(const std::string& aName);

private:
    static void pushMotion(float aX, float aY);
    // Clicks the row when its middle shows in the list's area, else turns
    // the wheel over the list towards it and says so in aWhy (false).
    static bool clickVisibleRow(const CEGUI::Vector2f& aCorner, const CEGUI::Rectf& aArea, float aTop, float aHeight,
                                const CEGUI::String& aPath, std::string& aWhy);
    static void pushButton(bool aDown, float aX, float aY);
    static void pushKey(bool aDown, SDL_Scancode aKey, std::uint16_t aModifiers);
};
