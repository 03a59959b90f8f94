// Plain input events, delivered at once without subject by the key map once
// the game's post-engine initialisation has handed it the hub.
#pragma once

#include <cstdint>

// A chord went down that the user interface did not take; auto-repeat of a
// held chord sends nothing.
struct Event_Input_KeyPress
{
    // Virtual-key code; 300 the mouse wheel turned up, 301 turned down.
    std::int32_t mKeyCode = 0;
    // Bit 0 Control, bit 1 Alt, bit 2 Shift.
    std::uint8_t mModifiers = 0;
};

// A held chord was released, with the modifiers stored at its press.
struct Event_Input_KeyRelease
{
    std::int32_t mKeyCode = 0;
    std::uint8_t mModifiers = 0;
};

// Raw mouse movement counts, one event per moved axis (the other field 0).
struct Event_Input_MouseMove
{
    std::int32_t mDeltaX = 0;
    std::int32_t mDeltaY = 0;
};
