// KeyMap: the game's view of the keyboard and mouse between the window's
// input and the hub, and the one implementation of the key entry points that
// the user interface's input routing calls for input it did not consume.
//
// A chord is the key code with the modifiers held when it went down; its
// release always carries that same chord. The sided modifier keys (160-165)
// only change the modifier bits and are never chords themselves. Events are
// delivered at once, without subject, through the hub given to
// setInputEventHub; before that nothing is delivered (state still changes
// where the operations say so). One process-wide instance; main thread only.
#pragma once

#include "input/KeyBind.h"

#include <cstdint>
#include <set>

namespace DRX
{
    class EventSignal;
}

class KeyMap
{
public:
    // Built on the first call (which builds the key-name tables).
    static KeyMap& GetInstance();

    // The hub input events go to; null: none are delivered.
    static void setInputEventHub(DRX::EventSignal* aHub);
    static DRX::EventSignal* getInputEventHub();

    // Answers whether the user interface takes the pointer now (mouse moves
    // then reach no game handler); null: it never does.
    using PointerCaptured = bool (*)();
    static void setPointerCaptured(PointerCaptured aCheck);

    // A key went down that the interface did not consume: a sided modifier
    // sets its bit; any other key becomes the chord (key, modifiers), and
    // only a chord that was not down already is announced.
    void keyDown(std::uint32_t aKey);
    // A key went up: a modifier (16/160/161, 17/162/163, 18/164/165)
    // releases its bit; any other key ends every held chord of that code.
    void keyUp(std::uint32_t aKey);
    // One wheel sample: the chord of 301 (down) or 300 (up) goes down and at
    // once up again.
    void wheel(bool aDown);
    // Clears aBit and ends every held chord that includes it (only while a
    // hub is set: otherwise the chords stay).
    void releaseModifier(std::uint8_t aBit);
    // Stores a mouse movement and, unless the interface takes the pointer,
    // delivers it.
    void setMouseMove(std::int32_t aX, std::int32_t aY);

    std::uint8_t getModifiers() const { return mModifiers; }
    // The modifiers as re-read from the system when the window is activated.
    void setModifiers(std::uint8_t aModifiers) { mModifiers = aModifiers & 7; }
    const std::set<KeyBind>& getHeldChords() const { return mHeldChords; }
    std::int32_t getMouseMoveX() const { return mMouseMoveX; }
    std::int32_t getMouseMoveY() const { return mMouseMoveY; }

    // Forgets every held chord and modifier, delivering nothing (exit, tests).
    void reset();

private:
    KeyMap();
    void release(const KeyBind& aChord);

    std::set<KeyBind> mHeldChords;
    std::int32_t mMouseMoveX = 0;
    std::int32_t mMouseMoveY = 0;
    std::uint8_t mModifiers = 0;
};
