// The interface's place in front of the game's key handling: every key,
// character, mouse button, wheel step and mouse movement of the window is
// offered to the GUI first, and only what the GUI does not use goes on to
// the key map (input/KeyMap.h), which raises the Event_Input_* events.
//
// The window's SDL2 events arrive through the viewport's input handler
// (FViewport::SetInputHandler). Keys are Windows virtual-key codes, made
// side-specific for the modifiers (160-165); mouse buttons are the virtual
// keys left 1, right 2, middle 4, extra 5 and 6; 300 and 301 the wheel.
//
// The GUI injections report "used" (true) when the GUI took the input, and
// "not used" without doing anything while no viewport is attached or no GUI
// system exists. A GUI library exception during an injection counts as used.
//
// Main thread only.
#pragma once

#include "platform/engine/UnViewport.h"

#include <cstdint>
#include <string>

namespace CEGUI
{
    class Window;
}

class ARVInputRouting final : public FViewportInputHandler
{
public:
    // Mouse buttons as virtual keys.
    static constexpr std::uint32_t LeftButton = 1;
    static constexpr std::uint32_t RightButton = 2;
    static constexpr std::uint32_t MiddleButton = 4;
    static constexpr std::uint32_t ExtraButton1 = 5;
    static constexpr std::uint32_t ExtraButton2 = 6;

    static ARVInputRouting& GetInstance();

    // Routes the viewport's window input here (null detaches: every
    // injection then reports "not used").
    void attach(FViewport* aViewport);
    FViewport* getViewport() const { return mViewport; }

    // The GUI key (scan code) of a virtual key; 0 for keys it has none for
    // and for codes beyond the table.
    static std::uint32_t guiKeyOf(std::uint32_t aVirtualKey);
    // The virtual key of an SDL scan code (sided modifiers); 0 when none.
    static std::uint32_t virtualKeyOfScancode(int aScancode);

    // GUI injections.
    bool injectMousePosition();
    bool injectMouseButtonDown(std::uint32_t aButton);
    bool injectMouseButtonUp(std::uint32_t aButton);
    bool injectMouseWheelChange(std::int32_t aDelta);
    bool injectMouseLeaves();
    bool injectChar(char32_t aCharacter);
    // Escape that the GUI left closes every shown window marked with the
    // user string "EscapeClose" (on the sheet or inside a module's sheet), a
    // frame window through its close route; used when one closed.
    bool injectKeyDown(std::uint32_t aVirtualKey);
    bool injectKeyUp(std::uint32_t aVirtualKey);
    bool isMouseOverInterface() const;
    // The focused edit box that takes text (not read-only); null when none.
    CEGUI::Window* focusedTextBox() const;
    // The interface was built anew (a screen change): mouse presses in the
    // next half second, the rest of the click or double click that caused
    // it, reach neither the new screen nor the world; until the routing is
    // attached anew.
    void dropClicksOfScreenChange();

    // While mouse look is held, movement never reaches the GUI, and the
    // window hides the cursor and holds it where it was (SDL's relative mouse
    // mode); at the end the cursor comes back to that place.
    void setMouseLookActive(bool aActive);
    bool mouseLookActive() const { return mMouseLook; }
    // The cursor in viewport pixels, as the window last reported it; the
    // GUI gets it divided by the interface's scale.
    void setCursorPosition(float aX, float aY);
    float getCursorX() const { return mCursorX; }
    float getCursorY() const { return mCursorY; }

    // Key map routing: the GUI first, the key map with what it left. While
    // a text box has the focus no key reaches the key map. Enter that no
    // window used activates the visible text box marked with the user
    // string "EnterFocus" (the chat input). A click the GUI did not use
    // takes the focus out of the text box. Ctrl+A in a focused edit box
    // selects its whole text.
    // aText: the characters the key typed (the layout's translation).
    void onKeyDown(std::uint32_t aVirtualKey, const std::u32string& aText = {});
    void onKeyUp(std::uint32_t aVirtualKey);
    void onMouseButtonDown(std::uint32_t aButton);
    void onMouseButtonUp(std::uint32_t aButton);
    void onWheelUp(std::int32_t aDelta);
    void onWheelDown(std::int32_t aDelta);
    void onMouseMove(std::int32_t aDeltaX, std::int32_t aDeltaY);
    void releaseAllKeys();

    // Window messages: focus (with the modifier keys held now, SDL's
    // KMOD_* bits), and the input method's composition and committed text.
    void onFocusGained(std::uint16_t aHeldModifiers);
    void onFocusLost();
    void onComposition(const std::u32string& aText);
    void onCompositionResult(const std::u32string& aText);
    int getCompositionCount() const { return mCompositionCount; }

    // One event of the window (the viewport's input pump). A key down takes
    // the text input event that SDL queues right behind it as its typed
    // characters.
    void InputEvent(FViewport& aViewport, const SDL_Event& aEvent) override;

private:
    ARVInputRouting() = default;
    void eraseComposition();

    FViewport* mViewport = nullptr;
    float mCursorX = 0.0f;
    float mCursorY = 0.0f;
    int mCompositionCount = 0;
    double mDropPressesUntil = 0.0; // GCurrentTime, seconds
    bool mMouseLook = false;
    bool mLastMoveUsed = false;
    // The cursor where mouse look began, viewport pixels.
    float mHeldCursorX = 0.0f;
    float mHeldCursorY = 0.0f;
};
