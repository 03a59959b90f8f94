/*
 * Turns the SDL events of one attached viewport into Windows virtual keys, characters and cursor
 * positions, and offers each to the GUI before the game's key map. InputEvent picks the handler
 * for an event; the handler calls an injection, whose true result means the GUI used the input.
 * Presses, wheel steps and typed keys reach the key map when nothing in the interface took them,
 * while releases go there regardless. The handlers share the cursor position, the mouse-look
 * state, the length of the text being composed and a time limit for dropped presses. Until attach
 * is given a viewport, the injections report "not used".
 */
#include "ui/ARVInputRouting.h"

#include "common/DRXString.h"
#include "input/KeyMap.h"
#include "platform/engine/Core.h"
#include "ui/render/UE3Renderer.h"
#include "widgets/RichTextEditbox.h"

#include <CEGUI/CEGUI.h>
#include <SDL.h>

#include <array>

namespace
{
    // Windows virtual key -> the GUI library's key (the keyboard scan code
    // of the same key cap).
    constexpr std::array<std::uint8_t, 256> MakeGUIKeys()
    {
        // Keys without an entry stay 0, which the key injections read as "the GUI has no such
        // key".
        std::array<std::uint8_t, 256> keys{};
        keys[8] = 14;   // Backspace
        keys[9] = 15;   // Tab
        keys[13] = 28;  // Enter
        keys[16] = 42;  // Shift
        keys[17] = 29;  // Control
        keys[18] = 56;  // Alt
        keys[19] = 197; // Pause
        keys[20] = 58;  // Caps lock
        keys[27] = 1;   // Escape
        keys[32] = 57;  // Space
        keys[33] = 201; // Page up
        keys[34] = 209; // Page down
        keys[35] = 207; // End
        keys[36] = 199; // Home
        keys[37] = 203; // Left
        keys[38] = 200; // Up
        keys[39] = 205; // Right
        keys[40] = 208; // Down
        keys[44] = 183; // Print screen
        keys[45] = 210; // Insert
        keys[46] = 211; // Delete
        // On the keyboard 0 follows 9, so it stands outside the run: 1 to 9 give 2 to 10 (the 5,
        // virtual key 53, gives 6) and 0 gives 11.
        keys[48] = 11;
        for (int digit = 1; digit <= 9; ++digit)
            keys[48 + digit] = static_cast<std::uint8_t>(1 + digit);
        // In alphabetical order, but the values follow the rows of the keyboard: A (65) gives 30,
        // Q (81) gives 16, Z (90) gives 44. No formula replaces the list.
        constexpr std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
        for (int letter = 0; letter < 26; ++letter)
            keys[65 + letter] = letters[letter];
        keys[91] = 219; // Left Windows
        keys[92] = 220; // Right Windows
        keys[93] = 221; // Menu
        // Indexed by the digit, with values by keypad row: 7, 8 and 9 give 71 to 73, while 0 at
        // the bottom gives 82.
        constexpr std::uint8_t keypad[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
        for (int digit = 0; digit < 10; ++digit)
            keys[96 + digit] = keypad[digit];
        keys[106] = 55;  // Keypad *
        keys[107] = 78;  // Keypad +
        keys[109] = 74;  // Keypad -
        keys[110] = 83;  // Keypad .
        keys[111] = 181; // Keypad /
        // F1 to F10 run on from 59, but 69 and 70 belong to Num lock and Scroll lock, so F11
        // (virtual key 122) jumps to 87.
        constexpr std::uint8_t functions[15] = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88, 100, 101, 102};
        for (int key = 0; key < 15; ++key)
            keys[112 + key] = functions[key];
        keys[144] = 69; // Num lock
        keys[145] = 70; // Scroll lock
        // The sided modifiers, left before right. The left ones share the codes of the unsided 16,
        // 17 and 18 above; the right ones have codes of their own.
        keys[160] = 42;
        keys[161] = 54;
        keys[162] = 29;
        keys[163] = 157;
        keys[164] = 56;
        keys[165] = 184;
        keys[186] = 39; // ;
        keys[187] = 13; // =
        keys[188] = 51; // ,
        keys[189] = 12; // -
        keys[190] = 52; // .
        keys[191] = 53; // /
        keys[192] = 41; // `
        keys[219] = 26; // [
        keys[220] = 43; // backslash
        keys[221] = 27; // ]
        keys[222] = 40; // '
        keys[226] = 86; // the key beside left shift
        return keys;
    }
    // Built at compile time, so a lookup is a plain array read. guiKeyOf checks the range before
    // it.
    constexpr std::array<std::uint8_t, 256> GUIKeys = MakeGUIKeys();

    // SDL scan code -> Windows virtual key, with sided modifiers.
    constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> MakeVirtualKeys()
    {
        // A scan code without an entry stays 0. Its press can still carry text into the GUI, but
        // runs no binding.
        std::array<std::uint8_t, SDL_NUM_SCANCODES> keys{};
        for (int letter = 0; letter < 26; ++letter)
            keys[SDL_SCANCODE_A + letter] = static_cast<std::uint8_t>(65 + letter);
        // SDL numbers the digit row 1 to 9 and then 0, whereas virtual keys start with 0 at 48;
        // hence the separate line for 0.
        for (int digit = 0; digit < 9; ++digit)
            keys[SDL_SCANCODE_1 + digit] = static_cast<std::uint8_t>(49 + digit);
        keys[SDL_SCANCODE_0] = 48;
        keys[SDL_SCANCODE_RETURN] = 13;
        keys[SDL_SCANCODE_ESCAPE] = 27;
        keys[SDL_SCANCODE_BACKSPACE] = 8;
        keys[SDL_SCANCODE_TAB] = 9;
        keys[SDL_SCANCODE_SPACE] = 32;
        keys[SDL_SCANCODE_MINUS] = 189;
        keys[SDL_SCANCODE_EQUALS] = 187;
        keys[SDL_SCANCODE_LEFTBRACKET] = 219;
        keys[SDL_SCANCODE_RIGHTBRACKET] = 221;
        keys[SDL_SCANCODE_BACKSLASH] = 220;
        // The key that ISO keyboards have in place of the backslash key; both give 220, so a
        // binding cannot tell them apart.
        keys[SDL_SCANCODE_NONUSHASH] = 220;
        keys[SDL_SCANCODE_SEMICOLON] = 186;
        keys[SDL_SCANCODE_APOSTROPHE] = 222;
        keys[SDL_SCANCODE_GRAVE] = 192;
        keys[SDL_SCANCODE_COMMA] = 188;
        keys[SDL_SCANCODE_PERIOD] = 190;
        keys[SDL_SCANCODE_SLASH] = 191;
        keys[SDL_SCANCODE_CAPSLOCK] = 20;
        // Stops at F12, because SDL's codes for F13 and up do not follow on from it. F13 gives
        // 124, which the GUI table turns into 100.
        for (int key = 0; key < 12; ++key)
            keys[SDL_SCANCODE_F1 + key] = static_cast<std::uint8_t>(112 + key);
        keys[SDL_SCANCODE_F13] = 124;
        keys[SDL_SCANCODE_F14] = 125;
        keys[SDL_SCANCODE_F15] = 126;
        keys[SDL_SCANCODE_PRINTSCREEN] = 44;
        keys[SDL_SCANCODE_SCROLLLOCK] = 145;
        keys[SDL_SCANCODE_PAUSE] = 19;
        keys[SDL_SCANCODE_INSERT] = 45;
        keys[SDL_SCANCODE_HOME] = 36;
        keys[SDL_SCANCODE_PAGEUP] = 33;
        keys[SDL_SCANCODE_DELETE] = 46;
        keys[SDL_SCANCODE_END] = 35;
        keys[SDL_SCANCODE_PAGEDOWN] = 34;
        keys[SDL_SCANCODE_RIGHT] = 39;
        keys[SDL_SCANCODE_LEFT] = 37;
        keys[SDL_SCANCODE_DOWN] = 40;
        keys[SDL_SCANCODE_UP] = 38;
        keys[SDL_SCANCODE_NUMLOCKCLEAR] = 144;
        keys[SDL_SCANCODE_KP_DIVIDE] = 111;
        keys[SDL_SCANCODE_KP_MULTIPLY] = 106;
        keys[SDL_SCANCODE_KP_MINUS] = 109;
        keys[SDL_SCANCODE_KP_PLUS] = 107;
        // The same code as the main Enter, so the keypad's Enter also moves the focus to an
        // "EnterFocus" box.
        keys[SDL_SCANCODE_KP_ENTER] = 13;
        // SDL puts keypad 1 to 9 before 0, as in the digit row. Num lock plays no part here: the
        // keypad 7 gives 103 in either state.
        for (int digit = 0; digit < 9; ++digit)
            keys[SDL_SCANCODE_KP_1 + digit] = static_cast<std::uint8_t>(97 + digit);
        keys[SDL_SCANCODE_KP_0] = 96;
        keys[SDL_SCANCODE_KP_PERIOD] = 110;
        keys[SDL_SCANCODE_NONUSBACKSLASH] = 226;
        keys[SDL_SCANCODE_APPLICATION] = 93;
        // Modifiers come out sided, never as 16, 17 or 18. onFocusGained uses the same six numbers
        // for Control, Shift and Alt, so the two must stay in step.
        keys[SDL_SCANCODE_LCTRL] = 162;
        keys[SDL_SCANCODE_LSHIFT] = 160;
        keys[SDL_SCANCODE_LALT] = 164;
        keys[SDL_SCANCODE_LGUI] = 91;
        keys[SDL_SCANCODE_RCTRL] = 163;
        keys[SDL_SCANCODE_RSHIFT] = 161;
        keys[SDL_SCANCODE_RALT] = 165;
        keys[SDL_SCANCODE_RGUI] = 92;
        return keys;
    }
    constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> VirtualKeys = MakeVirtualKeys();

    constexpr std::uint32_t BackspaceKey = 8;
    constexpr std::uint32_t EnterKey = 13;

    // Seconds after a screen change in which presses still belong to the
    // click that caused it: the desktops' default double-click time.
    constexpr double ScreenChangeClickSeconds = 0.5;

    // The cursor in GUI coordinates: viewport pixels through the
    // interface's scale.
    CEGUI::Vector2f GUIPoint(float aX, float aY)
    {
        // With a scale of 2 x 2 the viewport pixel (300, 200) becomes the GUI point (150, 100).
        // Without this step, clicks would miss the enlarged windows.
        const CEGUI::Vector2f scale = CEGUI::UE3Renderer::currentInterfaceScale();
        return CEGUI::Vector2f(aX / scale.d_x, aY / scale.d_y);
    }

    // Null while the GUI library has no system, for example after a failed start. Callers must
    // check for it before they use the context.
    CEGUI::GUIContext* Context()
    {
        CEGUI::System* system = CEGUI::System::getSingletonPtr();
        return system != nullptr ? &system->getDefaultGUIContext() : nullptr;
    }

    // False for a code that is no mouse button; aGUIButton then keeps the value the caller gave
    // it.
    bool MouseButtonOf(std::uint32_t aButton, CEGUI::MouseButton& aGUIButton)
    {
        switch (aButton)
        {
        case ARVInputRouting::LeftButton: aGUIButton = CEGUI::LeftButton; return true;
        case ARVInputRouting::RightButton: aGUIButton = CEGUI::RightButton; return true;
        case ARVInputRouting::MiddleButton: aGUIButton = CEGUI::MiddleButton; return true;
        case ARVInputRouting::ExtraButton1: aGUIButton = CEGUI::X1Button; return true;
        case ARVInputRouting::ExtraButton2: aGUIButton = CEGUI::X2Button; return true;
        default: return false;
        }
    }

    // A read-only box does not count as a text box: keys pressed while it has the focus may still
    // run bindings.
    bool IsTextBox(const CEGUI::Window& aWindow)
    {
        if (const auto* line = dynamic_cast<const CEGUI::Editbox*>(&aWindow))
            return !line->isReadOnly();
        if (const auto* box = dynamic_cast<const CEGUI::MultiLineEditbox*>(&aWindow))
            return !box->isReadOnly();
        if (const auto* rich = dynamic_cast<const CEGUI::RichTextEditbox*>(&aWindow))
            return !rich->isReadOnly();
        return false;
    }

    // The visible, enabled text box below aWindow that asks for Enter from
    // the world (user string "EnterFocus"), depth first.
    CEGUI::Window* EnterFocusBox(CEGUI::Window& aWindow)
    {
        // A hidden or disabled window rules out everything below it, so the search does not go
        // down there.
        if (!aWindow.isEffectiveVisible() || aWindow.isEffectiveDisabled())
            return nullptr;
        // The user string is tested for existence first, since the library throws when an
        // undefined one is read. A value of false counts the same as no string at all.
        if (aWindow.isUserStringDefined("EnterFocus") && IsTextBox(aWindow) &&
            CEGUI::PropertyHelper<bool>::fromString(aWindow.getUserString("EnterFocus")))
            return &aWindow;
        // Where several boxes ask for Enter, the first one in child order gets it.
        for (std::size_t child = 0; child < aWindow.getChildCount(); ++child)
            if (CEGUI::Window* box = EnterFocusBox(*aWindow.getChildAtIdx(child)))
                return box;
        return nullptr;
    }

    // Read only after the check that it is defined, as reading an undefined user string throws.
    bool AsksForEscape(const CEGUI::Window& aWindow)
    {
        return aWindow.isUserStringDefined("EscapeClose") &&
               CEGUI::PropertyHelper<bool>::fromString(aWindow.getUserString("EscapeClose"));
    }

    // Closes every shown window below aParent that asks for Escape, also
    // those inside a module's sheet; true when one closed. A frame window
    // closes as its title-bar X closes it, so its script lets go of what the
    // window held; it is hidden whatever the script did.
    bool CloseOnEscape(CEGUI::Window& aParent)
    {
        bool closed = false;
        for (std::size_t child = 0; child < aParent.getChildCount(); ++child)
        {
            CEGUI::Window& window = *aParent.getChildAtIdx(child);
            if (!window.isVisible())
                continue;
            // A window that does not ask for Escape is only searched through. One that does is
            // closed whole, and its children are not visited, as they vanish with it.
            if (!AsksForEscape(window))
            {
                // The recursive call stands left of the "or" so that it runs even when an earlier
                // window has closed; the other way round, the search would stop short.
                closed = CloseOnEscape(window) || closed;
                continue;
            }
            // A frame whose close button is disabled gets no close event and is just hidden.
            if (auto* frame = dynamic_cast<CEGUI::FrameWindow*>(&window); frame != nullptr && frame->isCloseButtonEnabled())
            {
                CEGUI::WindowEventArgs args(frame);
                frame->fireEvent(CEGUI::FrameWindow::EventCloseClicked, args, CEGUI::FrameWindow::EventNamespace);
            }
            window.hide();
            closed = true;
        }
        return closed;
    }

    // Ctrl+A in a focused edit box selects its whole text; true when done.
    bool SelectAll(CEGUI::Window& aBox, CEGUI::GUIContext& aContext)
    {
        // The context knows Control from the key presses injected into it, so this depends on
        // onKeyDown offering modifiers to the GUI like other keys.
        if ((aContext.getSystemKeys().get() & CEGUI::Control) == 0)
            return false;
        if (auto* line = dynamic_cast<CEGUI::Editbox*>(&aBox))
            line->setSelection(0, line->getText().length());
        else if (auto* box = dynamic_cast<CEGUI::MultiLineEditbox*>(&aBox))
            box->setSelection(0, box->getText().length());
        else
            return false;
        return true;
    }

    // The copy takes one wide element as one character, which holds where wchar_t has 32 bits, as
    // on Linux. With 16 bits, a character above U+FFFF would arrive as two halves.
    std::u32string Utf32(const char* aUtf8)
    {
        const std::wstring wide = DRX::widen(std::string(aUtf8));
        return std::u32string(wide.begin(), wide.end());
    }
}

// Made at the first call and kept until the program ends, so the captureless pointer check set in
// attach can reach it at any time.
ARVInputRouting& ARVInputRouting::GetInstance()
{
    static ARVInputRouting routing;
    return routing;
}

// Moves the routing to another viewport; null detaches it and also removes the key map's pointer
// check.
void ARVInputRouting::attach(FViewport* aViewport)
{
    // The old viewport is cleared only if this object is still its handler, so a handler set there
    // since then stays.
    if (mViewport != nullptr && mViewport->GetInputHandler() == this)
        mViewport->SetInputHandler(nullptr);
    mViewport = aViewport;
    // Composed characters counted for the old viewport must not be erased with Backspace in the
    // new one.
    mCompositionCount = 0;
    // The clicks of a screen change belong to the viewport that showed it.
    mDropPressesUntil = 0.0;
    if (mViewport != nullptr)
        mViewport->SetInputHandler(this);
    // A movement the GUI used reaches no game handler.
    KeyMap::setPointerCaptured(aViewport != nullptr ? +[] { return GetInstance().mLastMoveUsed; } : nullptr);
}

std::uint32_t ARVInputRouting::guiKeyOf(std::uint32_t aVirtualKey)
{
    return aVirtualKey < GUIKeys.size() ? GUIKeys[aVirtualKey] : 0;
}

// The sign is tested before the cast: a negative code would turn into a huge index. Codes outside
// the table give 0, "no key".
std::uint32_t ARVInputRouting::virtualKeyOfScancode(int aScancode)
{
    return aScancode >= 0 && static_cast<std::size_t>(aScancode) < VirtualKeys.size() ? VirtualKeys[aScancode] : 0;
}

void ARVInputRouting::setMouseLookActive(bool aActive)
{
    // A repeated call must do nothing: a second start would overwrite the held cursor position
    // with a later one.
    if (aActive == mMouseLook)
        return;
    // Set before the rest, since injectMousePosition refuses to run during mouse look and the call
    // at the end has to get through.
    mMouseLook = aActive;
    const bool window = mViewport != nullptr && mViewport->HasWindow();
    if (aActive)
    {
        // Button events still set the cursor during mouse look, so the place to return to is kept
        // apart.
        mHeldCursorX = mCursorX;
        mHeldCursorY = mCursorY;
        if (window)
            SDL_SetRelativeMouseMode(SDL_TRUE);
        return;
    }
    // The system cursor goes back only where there is a window; a headless viewport skips this and
    // just restores the stored position below.
    if (window)
    {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_WarpMouseInWindow(nullptr, static_cast<int>(mHeldCursorX), static_cast<int>(mHeldCursorY));
    }
    setCursorPosition(mHeldCursorX, mHeldCursorY);
    // Tells the GUI at once where the cursor is, so that its hover state does not wait for the
    // next movement.
    injectMousePosition();
}

// Only stores the position, in viewport pixels. The GUI learns of it through injectMousePosition.
void ARVInputRouting::setCursorPosition(float aX, float aY)
{
    mCursorX = aX;
    mCursorY = aY;
}

// Each injection: "not used" without a viewport or GUI; a GUI exception
// counts as used, so the input reaches no game handler.
#define ARV_INJECT(aCall)                                                                                              \
    CEGUI::GUIContext* context = mViewport != nullptr ? Context() : nullptr;                                         \
    if (context == nullptr)                                                                                          \
        return false;                                                                                                \
    try                                                                                                              \
    {                                                                                                                \
        return context->aCall;                                                                                       \
    }                                                                                                                \
    catch (const CEGUI::Exception&)                                                                                  \
    {                                                                                                                \
        return true;                                                                                                 \
    }

bool ARVInputRouting::injectMousePosition()
{
    // During mouse look the GUI keeps the last position it was told, and the unused result lets
    // the movement through to the key map.
    if (mMouseLook)
        return false;
    const CEGUI::Vector2f at = GUIPoint(mCursorX, mCursorY);
    ARV_INJECT(injectMousePosition(at.d_x, at.d_y))
}

bool ARVInputRouting::injectMouseButtonDown(std::uint32_t aButton)
{
    CEGUI::MouseButton button = CEGUI::NoButton;
    // Tested before the injection, whose macro returns on each of its paths; nothing placed after
    // it would run.
    if (!MouseButtonOf(aButton, button))
        return false;
    ARV_INJECT(injectMouseButtonDown(button))
}

bool ARVInputRouting::injectMouseButtonUp(std::uint32_t aButton)
{
    CEGUI::MouseButton button = CEGUI::NoButton;
    if (!MouseButtonOf(aButton, button))
        return false;
    ARV_INJECT(injectMouseButtonUp(button))
}

bool ARVInputRouting::injectMouseWheelChange(std::int32_t aDelta)
{
    ARV_INJECT(injectMouseWheelChange(static_cast<float>(aDelta)))
}

bool ARVInputRouting::injectMouseLeaves()
{
    ARV_INJECT(injectMouseLeaves())
}

bool ARVInputRouting::injectChar(char32_t aCharacter)
{
    // Edit boxes take only characters their font knows, and the interface's
    // cached font learns a glyph when it is first asked for it.
    if (CEGUI::GUIContext* context = mViewport != nullptr ? Context() : nullptr)
    {
        // The active window is the one that will receive the character, so it is that window's
        // font which has to know the glyph.
        CEGUI::Window* sheet = context->getRootWindow();
        CEGUI::Window* target = sheet != nullptr ? sheet->getActiveChild() : nullptr;
        // Called for its side effect alone, and it must come before the injection: a box asked
        // first would refuse a character new to the font.
        if (const CEGUI::Font* font = target != nullptr ? target->getFont() : nullptr)
            font->getGlyphData(static_cast<CEGUI::utf32>(aCharacter));
    }
    ARV_INJECT(injectChar(static_cast<CEGUI::String::value_type>(aCharacter)))
}

bool ARVInputRouting::injectKeyUp(std::uint32_t aVirtualKey)
{
    const std::uint32_t key = guiKeyOf(aVirtualKey);
    if (key == 0)
        return false;
    ARV_INJECT(injectKeyUp(static_cast<CEGUI::Key::Scan>(key)))
}

#undef ARV_INJECT

// Written out instead of using the injection macro, because an Escape that the GUI did not use has
// a second step.
bool ARVInputRouting::injectKeyDown(std::uint32_t aVirtualKey)
{
    const std::uint32_t key = guiKeyOf(aVirtualKey);
    CEGUI::GUIContext* context = mViewport != nullptr ? Context() : nullptr;
    if (key == 0 || context == nullptr)
        return false;
    try
    {
        // The active window has first claim on Escape; windows are closed only when it was left
        // unused.
        if (context->injectKeyDown(static_cast<CEGUI::Key::Scan>(key)))
            return true;
        if (key != CEGUI::Key::Escape)
            return false;
        CEGUI::Window* sheet = context->getRootWindow();
        // True when a window closed, so the same Escape does not also run a binding.
        return sheet != nullptr && CloseOnEscape(*sheet);
    }
    catch (const CEGUI::Exception&)
    {
        return true;
    }
}

// The active window if it is an editable text box, else null. A non-null result also proves that
// Context() is not null, which onKeyDown relies on.
CEGUI::Window* ARVInputRouting::focusedTextBox() const
{
    CEGUI::GUIContext* context = mViewport != nullptr ? Context() : nullptr;
    CEGUI::Window* sheet = context != nullptr ? context->getRootWindow() : nullptr;
    CEGUI::Window* active = sheet != nullptr ? sheet->getActiveChild() : nullptr;
    return active != nullptr && IsTextBox(*active) ? active : nullptr;
}

void ARVInputRouting::dropClicksOfScreenChange()
{
    // A change at second 100 drops presses before 100.5; one at exactly 100.5 counts again.
    // Another call starts the span anew. Releases are not dropped.
    mDropPressesUntil = GCurrentTime + ScreenChangeClickSeconds;
}

bool ARVInputRouting::isMouseOverInterface() const
{
    CEGUI::GUIContext* context = mViewport != nullptr ? Context() : nullptr;
    if (context == nullptr)
        return false;
    try
    {
        CEGUI::Window* sheet = context->getRootWindow();
        if (sheet == nullptr)
            return false;
        const CEGUI::Window* target = sheet->getTargetChildAtPosition(GUIPoint(mCursorX, mCursorY));
        // The root sheet and "BackgroundWin" lie behind the interface, so a cursor over them
        // counts as over the world.
        return target != nullptr && target != sheet && target->getName() != "BackgroundWin";
    }
    catch (const CEGUI::Exception&)
    {
        // Unlike the injections, an error here means "not over the interface".
        return false;
    }
}

// Offers a press to one taker after another and stops at the first that uses it: the GUI's key
// handling, Ctrl+A, the typed characters, a focused text box, an "EnterFocus" box, and last the
// key map. The order matters, since a key that types or edits must not also run a binding.
void ARVInputRouting::onKeyDown(std::uint32_t aVirtualKey, const std::u32string& aText)
{
    if (injectKeyDown(aVirtualKey))
        return;
    constexpr std::uint32_t AKey = 'A';
    if (CEGUI::Window* box = aVirtualKey == AKey ? focusedTextBox() : nullptr; box != nullptr && SelectAll(*box, *Context()))
        return;
    // Every character goes in, even after one was used.
    bool used = false;
    // injectChar stands left of the "or"; with used first, the characters after the first accepted
    // one would be lost.
    for (const char32_t character : aText)
        used = injectChar(character) || used;
    // Key 0 is a key without a virtual key. Its text has been offered by now, and there is nothing
    // to look up in the key map.
    if (used || aVirtualKey == 0)
        return;
    // A key typed into a text box is the box's, also when the box is full
    // and took nothing: it never runs a binding.
    if (focusedTextBox() != nullptr)
        return;
    if (aVirtualKey == EnterKey && mViewport != nullptr)
    {
        CEGUI::GUIContext* context = Context();
        CEGUI::Window* sheet = context != nullptr ? context->getRootWindow() : nullptr;
        // Reached only when no text box has the focus. The Enter that opens the box ends here, so
        // a binding on Enter runs only when no box asks for it.
        if (CEGUI::Window* box = sheet != nullptr ? EnterFocusBox(*sheet) : nullptr)
        {
            box->activate();
            return;
        }
    }
    KeyMap::GetInstance().keyDown(aVirtualKey);
}

void ARVInputRouting::onKeyUp(std::uint32_t aVirtualKey)
{
    // What the GUI does with a release never keeps it from the bindings.
    injectKeyUp(aVirtualKey);
    // A press may have reached the key map before a window took the focus; without its release,
    // the key would stay held there.
    KeyMap::GetInstance().keyUp(aVirtualKey);
}

void ARVInputRouting::onMouseButtonDown(std::uint32_t aButton)
{
    // The rest of the double click that changed the screen: the new screen
    // and the world never see it.
    if (GCurrentTime < mDropPressesUntil)
        return;
    // A press on a window ends here and leaves the focus to the GUI.
    if (injectMouseButtonDown(aButton))
        return;
    // A click into the world takes the focus out of the text box.
    if (CEGUI::Window* box = focusedTextBox())
        box->deactivate();
    // The button goes on as a key code, so bindings can use it like a key. The box had to lose the
    // focus first, or onKeyDown would stop at its text box check.
    onKeyDown(aButton);
}

void ARVInputRouting::onMouseButtonUp(std::uint32_t aButton)
{
    // Always to the key map: a chord pressed over the world and released
    // over a window still ends.
    injectMouseButtonUp(aButton);
    onKeyUp(aButton);
}

// The key map gets a direction only, false for up and true for down; the size of the step goes to
// the GUI alone.
void ARVInputRouting::onWheelUp(std::int32_t aDelta)
{
    if (!injectMouseWheelChange(aDelta))
        KeyMap::GetInstance().wheel(false);
}

// aDelta arrives negative and goes on unchanged, as the GUI reads the direction from the sign.
void ARVInputRouting::onWheelDown(std::int32_t aDelta)
{
    if (!injectMouseWheelChange(aDelta))
        KeyMap::GetInstance().wheel(true);
}

void ARVInputRouting::onMouseMove(std::int32_t aDeltaX, std::int32_t aDeltaY)
{
    // The key map asks through the pointer check set in attach whether the
    // GUI used this movement.
    mLastMoveUsed = injectMousePosition();
    KeyMap::GetInstance().setMouseMove(aDeltaX, aDeltaY);
    // Holds only during the call above, so a check at another time finds the pointer free.
    mLastMoveUsed = false;
}

void ARVInputRouting::releaseAllKeys()
{
    // The loop needs the key map's own set, which shrinks with each release. Walking it with an
    // iterator instead would break as entries are removed.
    const std::set<KeyBind>& held = KeyMap::GetInstance().getHeldChords();
    while (!held.empty())
    {
        const std::size_t before = held.size();
        onKeyUp(held.begin()->mKey);
        // A release that removes nothing would otherwise repeat for ever.
        if (held.size() >= before)
            break;
    }
}

void ARVInputRouting::onFocusGained(std::uint16_t aHeldModifiers)
{
    // Modifiers pressed or released while another window had the focus.
    static constexpr std::pair<std::uint32_t, std::uint16_t> modifiers[] = {
        {162, KMOD_LCTRL}, {163, KMOD_RCTRL}, {160, KMOD_LSHIFT}, {161, KMOD_RSHIFT}, {164, KMOD_LALT}, {165, KMOD_RALT}};
    for (const auto& [key, bit] : modifiers)
    {
        // aHeldModifiers is SDL's modifier mask. With only the left Shift bit set, 160 is pressed
        // and the other five are released.
        if ((aHeldModifiers & bit) != 0)
            onKeyDown(key);
        else
            onKeyUp(key);
    }
    // A movement of zero, sent to give the GUI the stored cursor position again.
    onMouseMove(0, 0);
}

void ARVInputRouting::onFocusLost()
{
    // Releases made while another window has the focus do not arrive here, so held keys would
    // otherwise stay down.
    releaseAllKeys();
}

// Composed text sits in the edit box as ordinary characters, so it is taken back with one
// Backspace for each. The count is 0 afterwards.
void ARVInputRouting::eraseComposition()
{
    for (; mCompositionCount > 0; --mCompositionCount)
    {
        injectKeyDown(BackspaceKey);
        injectKeyUp(BackspaceKey);
    }
}

// Each update brings the whole composition, not just the change. After "ni", an update to "nin"
// sends two Backspaces and then three characters, and the count becomes 3. Empty text only erases.
void ARVInputRouting::onComposition(const std::u32string& aText)
{
    eraseComposition();
    for (const char32_t character : aText)
    {
        if (character == 0)
            continue;
        injectChar(character);
        ++mCompositionCount;
    }
}

void ARVInputRouting::onCompositionResult(const std::u32string& aText)
{
    // The finished text replaces the composition and is not counted, so the next composition
    // leaves it alone. For text with no composition before it, this does nothing.
    eraseComposition();
    for (const char32_t character : aText)
        if (character != 0)
            injectChar(character);
}

void ARVInputRouting::InputEvent(FViewport& aViewport, const SDL_Event& aEvent)
{
    if (&aViewport != mViewport)
        return;
    switch (aEvent.type)
    {
    case SDL_KEYDOWN:
    {
        // SDL queues the characters a key typed right behind its key event.
        std::u32string text;
        SDL_Event next;
        // Peeks at the next event of whatever type, so only text directly behind the key is taken
        // as its own. During a composition the text is left in the queue, as it must go through
        // onCompositionResult, which erases the composed characters first.
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT &&
            mCompositionCount == 0)
        {
            // Takes the event just peeked at out of the queue; left there, its text would be typed
            // a second time.
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            text = Utf32(next.text.text);
        }
        onKeyDown(virtualKeyOfScancode(aEvent.key.keysym.scancode), text);
        break;
    }
    case SDL_KEYUP:
        // Key 0 is skipped here, unlike for a press, since a release carries no text that could
        // still matter.
        if (const std::uint32_t key = virtualKeyOfScancode(aEvent.key.keysym.scancode))
            onKeyUp(key);
        break;
    case SDL_TEXTINPUT:
        // Text without a key of its own: the input method's result.
        onCompositionResult(Utf32(aEvent.text.text));
        break;
    case SDL_TEXTEDITING:
        onComposition(Utf32(aEvent.edit.text));
        break;
    case SDL_MOUSEMOTION:
        // A held cursor stays where mouse look began.
        if (!mMouseLook)
            setCursorPosition(static_cast<float>(aEvent.motion.x), static_cast<float>(aEvent.motion.y));
        // Each axis is reported by itself: (3, -2) becomes (3, 0) and then (0, -2), while (0, 5)
        // makes the second call only. An event with no relative movement makes one call with
        // zeros, so the GUI still gets the position.
        if (aEvent.motion.xrel != 0 || aEvent.motion.yrel == 0)
            onMouseMove(aEvent.motion.xrel, 0);
        if (aEvent.motion.yrel != 0)
            onMouseMove(0, aEvent.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        // Indexed by SDL's button number, where 2 is the middle button and 3 the right. Number 0
        // and those past the table give 0 and are ignored.
        static constexpr std::uint32_t buttons[] = {0, LeftButton, MiddleButton, RightButton, ExtraButton1, ExtraButton2};
        const std::uint32_t button = aEvent.button.button < std::size(buttons) ? buttons[aEvent.button.button] : 0;
        if (button == 0)
            break;
        setCursorPosition(static_cast<float>(aEvent.button.x), static_cast<float>(aEvent.button.y));
        if (aEvent.type == SDL_MOUSEBUTTONDOWN)
            onMouseButtonDown(button);
        else
            onMouseButtonUp(button);
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        // A flipped wheel reports its steps with the opposite sign: a flipped -1 becomes 1 and
        // goes to onWheelUp. A purely sideways step has y at 0 and does nothing.
        const std::int32_t delta =
            aEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -aEvent.wheel.y : aEvent.wheel.y;
        if (delta > 0)
            onWheelUp(delta);
        else if (delta < 0)
            onWheelDown(delta);
        break;
    }
    case SDL_WINDOWEVENT:
        // Leaving the window only takes the cursor from the GUI; held keys are released when the
        // focus goes, not before.
        if (aEvent.window.event == SDL_WINDOWEVENT_LEAVE)
            injectMouseLeaves();
        else if (aEvent.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            onFocusGained(static_cast<std::uint16_t>(SDL_GetModState()));
        else if (aEvent.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            onFocusLost();
        break;
    default:
        break;
    }
}
