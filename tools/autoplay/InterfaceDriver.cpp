/*
 * Turns requests about named GUI windows into SDL events on the program's own queue. A click or
 * drag looks its window up afresh, works out a point from the window's rectangle and hands it on
 * as plain coordinates, which the push helpers scale to viewport pixels and queue. Reading calls
 * such as rows() and text() go through the same lookup but queue nothing. Queued input takes
 * effect only when the game next handles its events, so a caller has to let the loop run before it
 * reads the result. The last pushed pointer place is the only state kept between calls.
 */
#include "tools/autoplay/InterfaceDriver.h"

#include "common/DRXFileSystem.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnViewport.h"
#include "ui/render/UE3Renderer.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/widgets/ListHeader.h>
#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <CEGUI/widgets/Scrollbar.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
    // Where the pointer was last put, for the motion events' relative part.
    Sint32 GPointerX = 0;
    Sint32 GPointerY = 0;

    std::string Utf8(const CEGUI::String& aText)
    {
        // Copied into a string of its own, because the buffer c_str() points to belongs to aText.
        return std::string(aText.c_str());
    }

    CEGUI::Window* RootSheet()
    {
        // There is no System object until the GUI is created, and the context may have no root
        // window yet; both cases come back as null.
        CEGUI::System* system = CEGUI::System::getSingletonPtr();
        return system != nullptr ? system->getDefaultGUIContext().getRootWindow() : nullptr;
    }

    // The key that types aCharacter on a US keyboard, and whether shift is held.
    SDL_Scancode KeyOf(char32_t aCharacter, bool& aShift)
    {
        // Set on each call, so a caller's variable never keeps the shift of the character before.
        aShift = false;
        // SDL numbers the letter keys in a row, so an offset is enough: 'c' is SDL_SCANCODE_A + 2,
        // which is SDL_SCANCODE_C.
        if (aCharacter >= U'a' && aCharacter <= U'z')
            return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (aCharacter - U'a'));
        if (aCharacter >= U'A' && aCharacter <= U'Z')
        {
            aShift = true;
            return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (aCharacter - U'A'));
        }
        // Zero is left out because SDL places its key after 9, not before 1; it has a case of its
        // own below.
        if (aCharacter >= U'1' && aCharacter <= U'9')
            return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (aCharacter - U'1'));
        switch (aCharacter)
        {
        case U'0': return SDL_SCANCODE_0;
        case U' ': return SDL_SCANCODE_SPACE;
        case U'-': return SDL_SCANCODE_MINUS;
        case U'=': return SDL_SCANCODE_EQUALS;
        case U',': return SDL_SCANCODE_COMMA;
        case U'.': return SDL_SCANCODE_PERIOD;
        case U'/': return SDL_SCANCODE_SLASH;
        case U';': return SDL_SCANCODE_SEMICOLON;
        case U'\'': return SDL_SCANCODE_APOSTROPHE;
        case U'!': aShift = true; return SDL_SCANCODE_1;
        case U'?': aShift = true; return SDL_SCANCODE_SLASH;
        case U'_': aShift = true; return SDL_SCANCODE_MINUS;
        // Tells type() to send the character as text alone.
        default: return SDL_SCANCODE_UNKNOWN;
        }
    }

    // One UTF-8 sequence from aText at aAt (advanced past it); 0 at the end.
    std::string NextCharacter(const std::string& aText, std::size_t& aAt, char32_t& aCharacter)
    {
        // aAt must be below the size of aText and stand on the first byte of a sequence.
        const auto lead = static_cast<unsigned char>(aText[aAt]);
        // The lead byte gives the length: 0x41 is one byte, 0xC3 starts two, 0xE2 three and 0xF0
        // four. Should the text end in mid-sequence, substr returns what is left and aAt moves by
        // just that much, so the caller's loop still stops exactly at the end.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string sequence = aText.substr(aAt, length);
        aAt += sequence.size();
        aCharacter = lead < 0x80 ? lead : 0xFFFD; // only ASCII picks a key
        return sequence;
    }
}

bool InterfaceDriver::hasWindow()
{
    const FViewport* viewport = FViewport::Get();
    return viewport != nullptr && viewport->HasWindow();
}

CEGUI::Window* InterfaceDriver::find(const CEGUI::String& aPath)
{
    CEGUI::Window* root = RootSheet();
    if (root == nullptr)
        return nullptr;
    // The sample interface names its windows uniquely ("Login/Account");
    // a path through the windows ("ChatWindow/__auto_titlebar__") reaches
    // the parts a widget makes itself.
    if (CEGUI::Window* named = root->getChildRecursive(aPath))
        return named;
    // getChild throws for a path that does not exist, so isChild has to be asked first.
    return root->isChild(aPath) ? root->getChild(aPath) : nullptr;
}

bool InterfaceDriver::shows(const CEGUI::String& aPath)
{
    const CEGUI::Window* window = find(aPath);
    return window != nullptr && window->isEffectiveVisible();
}

std::string InterfaceDriver::text(const CEGUI::String& aPath)
{
    const CEGUI::Window* window = find(aPath);
    return window != nullptr ? Utf8(window->getText()) : std::string();
}

// A missing window and a widget of another kind both give an empty vector, the same as a list
// without rows, because dynamic_cast on null is null.
std::vector<std::string> InterfaceDriver::rows(const CEGUI::String& aPath)
{
    std::vector<std::string> texts;
    CEGUI::Window* window = find(aPath);
    if (const auto* list = dynamic_cast<const CEGUI::Listbox*>(window))
        for (std::size_t i = 0; i < list->getItemCount(); ++i)
            texts.push_back(Utf8(list->getListboxItemFromIndex(i)->getText()));
    else if (const auto* table = dynamic_cast<const CEGUI::MultiColumnList*>(window))
        for (CEGUI::uint row = 0; row < table->getRowCount(); ++row)
        {
            std::string line;
            for (CEGUI::uint column = 0; column < table->getColumnCount(); ++column)
            {
                const CEGUI::ListboxItem* item = table->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
                // An empty cell has no item but keeps its separator, so the columns stay
                // countable: "a", nothing and "c" give "a |  | c".
                line += (column > 0 ? " | " : "") + (item != nullptr ? Utf8(item->getText()) : std::string());
            }
            texts.push_back(line);
        }
    return texts;
}

// Handles a Listbox only; a MultiColumnList gives -1 whatever is selected in it.
std::ptrdiff_t InterfaceDriver::selectedRow(const CEGUI::String& aPath)
{
    const auto* list = dynamic_cast<const CEGUI::Listbox*>(find(aPath));
    const CEGUI::ListboxItem* item = list != nullptr ? list->getFirstSelectedItem() : nullptr;
    return item != nullptr ? static_cast<std::ptrdiff_t>(list->getItemIndex(item)) : -1;
}

CEGUI::Vector2f InterfaceDriver::position(const CEGUI::String& aPath)
{
    const CEGUI::Window* window = find(aPath);
    // (0, 0) is also the answer for a window in the very corner, so shows() is needed to tell that
    // from a missing one. The rectangle is unclipped: a window partly outside its parent still
    // reports its full corner.
    return window != nullptr ? window->getUnclippedOuterRect().get().d_min : CEGUI::Vector2f(0.0f, 0.0f);
}

bool InterfaceDriver::click(const CEGUI::String& aPath, std::string& aWhy)
{
    // Half way is the exact middle for any width, as the inset is the same at both ends.
    return clickAcross(aPath, 0.5f, aWhy);
}

bool InterfaceDriver::clickAcross(const CEGUI::String& aPath, float aFraction, std::string& aWhy)
{
    const CEGUI::Window* window = find(aPath);
    if (window == nullptr || !window->isEffectiveVisible())
    {
        aWhy = "\"" + Utf8(aPath) + "\" does not show";
        return false;
    }
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    // A few pixels in from the ends, where the widget's own parts are.
    const float inset = std::min(8.0f, area.getWidth() / 4.0f);
    // The fraction runs between the insets, not the edges. With a width of 100 the inset is 8, so
    // 0 lands at 8, 0.5 at 50 and 1 at 92; with a width of 20 it shrinks to 5 and 1 lands at 15.
    const float x = area.d_min.d_x + inset + (area.getWidth() - 2.0f * inset) * std::clamp(aFraction, 0.0f, 1.0f);
    clickAt(x, area.d_min.d_y + area.getHeight() / 2.0f);
    return true;
}

// False does not always mean that the row is out of reach: when it is scrolled out of sight, this
// call only turns the wheel, and the caller has to call again after the game has handled it.
bool InterfaceDriver::clickRow(const CEGUI::String& aPath, std::size_t aRow, std::string& aWhy)
{
    CEGUI::Window* window = find(aPath);
    if (window == nullptr || !window->isEffectiveVisible())
    {
        aWhy = "\"" + Utf8(aPath) + "\" does not show";
        return false;
    }
    // The list areas below are relative to the window; this corner is added in clickVisibleRow to
    // get screen points.
    const CEGUI::Vector2f corner = window->getUnclippedOuterRect().get().d_min;
    if (const auto* list = dynamic_cast<const CEGUI::Listbox*>(window))
    {
        if (aRow >= list->getItemCount())
        {
            // aRow counts from 0, the message from 1: index 2 reads "row 3".
            aWhy = "\"" + Utf8(aPath) + "\" has no row " + std::to_string(aRow + 1);
            return false;
        }
        const CEGUI::Rectf area = list->getListRenderArea();
        // Where the row begins, scrolling included: the area's top, less the scroll position, plus
        // the heights of the rows above. With the top at 10, a scroll of 30 and rows 20 high, row
        // 3 starts at 10 - 30 + 60 = 40.
        float top = area.d_min.d_y - list->getVertScrollbar()->getScrollPosition();
        for (std::size_t i = 0; i < aRow; ++i)
            top += list->getListboxItemFromIndex(i)->getPixelSize().d_height;
        const float height = list->getListboxItemFromIndex(aRow)->getPixelSize().d_height;
        return clickVisibleRow(corner, area, top, height, aPath, aWhy);
    }
    if (const auto* table = dynamic_cast<const CEGUI::MultiColumnList*>(window))
    {
        if (aRow >= table->getRowCount())
        {
            aWhy = "\"" + Utf8(aPath) + "\" has no row " + std::to_string(aRow + 1);
            return false;
        }
        const CEGUI::Rectf area = table->getListRenderArea();
        // Same sum as for a Listbox, but a table row is as high as its tallest cell.
        float top = area.d_min.d_y - table->getVertScrollbar()->getScrollPosition();
        for (std::size_t i = 0; i < aRow; ++i)
            top += table->getHighestRowItemHeight(static_cast<CEGUI::uint>(i));
        const float height = table->getHighestRowItemHeight(static_cast<CEGUI::uint>(aRow));
        return clickVisibleRow(corner, area, top, height, aPath, aWhy);
    }
    aWhy = "\"" + Utf8(aPath) + "\" is no list";
    return false;
}

bool InterfaceDriver::drag(const CEGUI::String& aPath, float aDeltaX, float aDeltaY, std::string& aWhy)
{
    const CEGUI::Window* window = find(aPath);
    if (window == nullptr || !window->isEffectiveVisible())
    {
        aWhy = "\"" + Utf8(aPath) + "\" does not show";
        return false;
    }
    const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    // The middle is taken once, before the press, so the path stays the same even when the window
    // moves along under the pointer.
    dragAt(area.d_min.d_x + area.getWidth() / 2.0f, area.d_min.d_y + area.getHeight() / 2.0f, aDeltaX, aDeltaY);
    return true;
}

void InterfaceDriver::dragAt(float aX, float aY, float aDeltaX, float aDeltaY)
{
    // The pointer has to be at the start before the button goes down, or the press would follow a
    // pointer that is still elsewhere.
    pushMotion(aX, aY);
    pushButton(true, aX, aY);
    // In steps, as a hand moves: each one a motion event of its own.
    constexpr int Steps = 4;
    // A delta of 100 gives moves to 25, 50, 75 and 100 from the start. The last one is the full
    // delta, so the release below happens where the pointer already is.
    for (int step = 1; step <= Steps; ++step)
        pushMotion(aX + aDeltaX * step / Steps, aY + aDeltaY * step / Steps);
    pushButton(false, aX + aDeltaX, aY + aDeltaY);
}

bool InterfaceDriver::clickVisibleRow(const CEGUI::Vector2f& aCorner, const CEGUI::Rectf& aArea, float aTop, float aHeight,
                                      const CEGUI::String& aPath, std::string& aWhy)
{
    // Half the list's width, but at most 40 from its left edge: 30 in a list 60 wide, 40 in one
    // 300 wide.
    const float x = aCorner.d_x + aArea.d_min.d_x + std::min(aArea.getWidth() / 2.0f, 40.0f);
    const float middle = aTop + aHeight / 2.0f;
    // The middle decides, so a row cut off at the edge is still clicked as long as its middle
    // shows.
    if (middle >= aArea.d_min.d_y && middle <= aArea.d_max.d_y)
    {
        clickAt(x, aCorner.d_y + middle);
        return true;
    }
    // Out of sight: the wheel over the list brings it nearer, as a person
    // scrolls; the click comes on a later try.
    pushMotion(x, aCorner.d_y + (aArea.d_min.d_y + aArea.d_max.d_y) / 2.0f);
    // The wheel event is given no place of its own; the motion queued just before puts the pointer
    // over the list so that the wheel turns there.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.timestamp = SDL_GetTicks();
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // Positive is a turn away from the user, which scrolls up to rows above the area; one notch a
    // call.
    wheel.wheel.y = middle < aArea.d_min.d_y ? 1 : -1;
    SDL_PushEvent(&wheel);
    aWhy = "scrolling \"" + Utf8(aPath) + "\" to the row";
    return false;
}

void InterfaceDriver::clickAt(float aX, float aY)
{
    pushMotion(aX, aY);
    pushButton(true, aX, aY);
    pushButton(false, aX, aY);
}

void InterfaceDriver::type(const std::string& aUtf8)
{
    // No step in the loop header: NextCharacter moves the index on by the bytes it took.
    for (std::size_t at = 0; at < aUtf8.size();)
    {
        char32_t character = 0;
        const std::string sequence = NextCharacter(aUtf8, at, character);
        bool shift = false;
        const SDL_Scancode key = KeyOf(character, shift);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.timestamp = SDL_GetTicks();
        // SDL's text buffer holds 32 bytes, ample for one sequence of at most four and its
        // terminator.
        std::snprintf(text.text.text, sizeof text.text.text, "%s", sequence.c_str());
        if (key == SDL_SCANCODE_UNKNOWN)
        {
            SDL_PushEvent(&text);
            continue;
        }
        // A capital "A" becomes five events: shift down, A down, the text "A", A up, shift up. The
        // last carries no modifier, as shift is no longer held by then.
        const std::uint16_t modifiers = shift ? KMOD_LSHIFT : KMOD_NONE;
        if (shift)
            pushKey(true, SDL_SCANCODE_LSHIFT, modifiers);
        // The typed text right behind its key, as SDL queues it.
        pushKey(true, key, modifiers);
        SDL_PushEvent(&text);
        pushKey(false, key, modifiers);
        if (shift)
            pushKey(false, SDL_SCANCODE_LSHIFT, KMOD_NONE);
    }
}

void InterfaceDriver::press(SDL_Scancode aKey, bool aShift, bool aControl)
{
    const std::uint16_t modifiers =
        static_cast<std::uint16_t>((aShift ? KMOD_LSHIFT : KMOD_NONE) | (aControl ? KMOD_LCTRL : KMOD_NONE));
    if (aShift)
        pushKey(true, SDL_SCANCODE_LSHIFT, modifiers);
    if (aControl)
        pushKey(true, SDL_SCANCODE_LCTRL, modifiers);
    // No text event goes with the key, so a letter pressed here works as a key but enters nothing
    // in an edit box; type() is for that.
    pushKey(true, aKey, modifiers);
    pushKey(false, aKey, modifiers);
    // The modifiers come up in the reverse order of going down, so Shift is still reported as held
    // while Ctrl is let go.
    if (aControl)
        pushKey(false, SDL_SCANCODE_LCTRL, aShift ? KMOD_LSHIFT : KMOD_NONE);
    if (aShift)
        pushKey(false, SDL_SCANCODE_LSHIFT, KMOD_NONE);
}

void InterfaceDriver::hold(SDL_Scancode aKey, bool aDown)
{
    // Queues an event at each call, even when the key is already in that state. The caller has to
    // send the matching release; nothing here remembers which keys are down.
    pushKey(aDown, aKey, KMOD_NONE);
}

void InterfaceDriver::closeWindow()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    event.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

std::string InterfaceDriver::screenshot(const std::string& aName)
{
    const std::string folder = DRX::joinPath(appUserDir(), "Screenshots");
    std::error_code error;
    // With the error code this does not throw, and a folder that already exists is no error. A
    // failure is only logged and the request still goes out.
    std::filesystem::create_directories(folder, error);
    if (error)
        debugf("Warning", "Screenshot folder %s not made: %s", folder.c_str(), error.message().c_str());
    const std::string path = DRX::joinPath(folder, aName + ".png");
    if (FViewport* viewport = FViewport::Get())
        viewport->RequestScreenshot(path);
    // Returned even without a viewport or folder, and before the picture is taken, so the path is
    // no proof that the file exists.
    return path;
}

// Points are the GUI's; the window's events are viewport pixels, the GUI's
// times the interface's scale.
void InterfaceDriver::pushMotion(float aX, float aY)
{
    // Read at each push, so a change of the interface's scale counts from the next event on. At a
    // scale of 1.5 the point (100, 33) becomes pixel (150, 49), the fraction cut off.
    const CEGUI::Vector2f scale = CEGUI::UE3Renderer::currentInterfaceScale();
    const auto x = static_cast<Sint32>(aX * scale.d_x);
    const auto y = static_cast<Sint32>(aY * scale.d_y);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.timestamp = SDL_GetTicks();
    event.motion.x = x;
    event.motion.y = y;
    // Taken between whole pixels, so the relative parts of a drag add up to exactly the distance
    // moved. It must be worked out before the stored place is overwritten below; the first motion
    // counts from (0, 0).
    event.motion.xrel = x - GPointerX;
    event.motion.yrel = y - GPointerY;
    GPointerX = x;
    GPointerY = y;
    SDL_PushEvent(&event);
}

void InterfaceDriver::pushButton(bool aDown, float aX, float aY)
{
    // Scaled and cut off just as in pushMotion, so a button at the same point lands on the same
    // pixel as the motion before it.
    const CEGUI::Vector2f scale = CEGUI::UE3Renderer::currentInterfaceScale();
    const auto x = static_cast<Sint32>(aX * scale.d_x);
    const auto y = static_cast<Sint32>(aY * scale.d_y);
    SDL_Event event{};
    event.type = aDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = SDL_GetTicks();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = aDown ? SDL_PRESSED : SDL_RELEASED;
    // Each press is marked as a single click, however quickly the next one follows.
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void InterfaceDriver::pushKey(bool aDown, SDL_Scancode aKey, std::uint16_t aModifiers)
{
    SDL_Event event{};
    event.type = aDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.state = aDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = aKey;
    // The key code follows the keyboard layout in use, while the scancode names the place on the
    // keyboard. The two may name different letters, which is why type() sends its text separately.
    event.key.keysym.sym = SDL_GetKeyFromScancode(aKey);
    event.key.keysym.mod = aModifiers;
    // Pushing an event leaves SDL's own keyboard state as it was: the key is seen by code that
    // handles events, not through SDL_GetKeyboardState.
    SDL_PushEvent(&event);
}
