// Input bindings and options (input/): what keys do, and the player's
// settings.
//
// A key chord (KeyBind) goes down or up in the key map (KeyMap), which
// delivers Event_Input_KeyPress and Event_Input_KeyRelease at once; the
// bindable-action manager presses and releases the actions bound to the
// chord, and each raises its action event at once. The player changes the
// bindings through proposals that are accepted, reverted or reset; accepted
// bindings are saved per character ("SavedSystemBindings.xml"). The system
// options ("SystemOptions.xml", saved per user in "SavedSystemOptions.xml")
// are typed values with a change event each. The action bar keeps its slots
// per character ("Actions.xml"). Every saved file is written to a temporary
// file and renamed over the old one. Main thread only; nothing locks.
//
// KeyBind: one chord, a key code and the modifier bits 1 control, 2 alt,
// 4 shift. A code of 0 is no key, whatever the modifiers. Binds order by key
// code, then modifiers. KeyNames: the two tables between key names
// (KeyNames.def) and codes, built once and kept to the end of the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class KeyBind
{
public:
    static constexpr std::uint8_t Control = 1;
    static constexpr std::uint8_t Alt = 2;
    static constexpr std::uint8_t Shift = 4;

    KeyBind() = default;
    KeyBind(std::uint32_t aKey, std::uint8_t aModifiers) : mKey(aKey), mModifiers(aModifiers) {}
    // The code of the name (0 when the table has no such name).
    KeyBind(std::wstring_view aKeyName, std::uint8_t aModifiers);
    ~KeyBind() {}

    std::uint32_t getKey() const { return mKey; }
    std::uint8_t getModifiers() const { return mModifiers; }
    bool isEmpty() const { return mKey == 0; }
    bool isCtrl() const { return (mModifiers & Control) != 0; }
    bool isAlt() const { return (mModifiers & Alt) != 0; }
    bool isShift() const { return (mModifiers & Shift) != 0; }

    bool operator==(const KeyBind& aOther) const = default;
    bool operator<(const KeyBind& aOther) const
    {
        return mKey != aOther.mKey ? mKey < aOther.mKey : mModifiers < aOther.mModifiers;
    }

    // The key's name; empty for a code without one.
    std::wstring getKeyName() const;
    // "CTRL + ", "ALT + ", "SHIFT + " as set, then the key's name: the empty
    // bind reads "NONE".
    std::wstring getText() const;
    // The same for the player: "Ctrl + ", "Alt + ", "Shift + ", then the
    // key's text ("Mouse Wheel Up", "Numpad 0"; "None" for the empty bind).
    std::wstring getDisplayText() const;

    std::uint32_t mKey = 0;
    std::uint8_t mModifiers = 0;
};

class KeyNames
{
public:
    // Fills both tables once; later calls change nothing.
    static void build();
    // The code of aName (exact, case included); false when there is none.
    static bool findCode(std::wstring_view aName, std::uint32_t& aCode);
    // The code of aName; 0 when there is none.
    static std::uint32_t codeOf(std::wstring_view aName);
    // The name of aCode; empty when there is none.
    static std::wstring nameOf(std::uint32_t aCode);
    // The key's text for the player; its name where it has no text of its own.
    static std::wstring textOf(std::uint32_t aCode);
    static std::size_t nameCount();
    static std::size_t codeCount();
};
