/*
 * Tracks which chords are down and turns raw key, wheel and mouse input into events on the hub.
 * keyDown adds a chord to the held set and announces it; keyUp and releaseModifier take chords out
 * and announce their end through release. The set is changed before the events go out, because
 * handlers run inside the emit call and may come back into this class.
 */
#include "input/KeyMap.h"

#include "events/EventSignal.h"
#include "events/InputEvents.h"

#include <vector>

namespace
{
    // Not owned: the hub must stay valid until another one or null is set.
    DRX::EventSignal* GInputHub = nullptr;
    KeyMap::PointerCaptured GPointerCaptured = nullptr;

    // The modifier bit of a modifier key, 0 for any other key. Sided codes
    // come with key downs; key ups may also carry the unsided ones.
    std::uint8_t modifierOf(std::uint32_t aKey, bool aUnsidedToo)
    {
        switch (aKey)
        {
        case 160:
        case 161: return KeyBind::Shift;
        case 162:
        case 163: return KeyBind::Control;
        case 164:
        case 165: return KeyBind::Alt;
        case 16: return aUnsidedToo ? KeyBind::Shift : 0;
        case 17: return aUnsidedToo ? KeyBind::Control : 0;
        case 18: return aUnsidedToo ? KeyBind::Alt : 0;
        default: return 0;
        }
    }
}

KeyMap& KeyMap::GetInstance()
{
    static KeyMap keys;
    return keys;
}

KeyMap::KeyMap()
{
    KeyNames::build();
}

void KeyMap::setInputEventHub(DRX::EventSignal* aHub)
{
    GInputHub = aHub;
}

DRX::EventSignal* KeyMap::getInputEventHub()
{
    return GInputHub;
}

void KeyMap::setPointerCaptured(PointerCaptured aCheck)
{
    GPointerCaptured = aCheck;
}

void KeyMap::keyDown(std::uint32_t aKey)
{
    if (const std::uint8_t bit = modifierOf(aKey, false))
    {
        mModifiers |= bit;
        return;
    }
    const KeyBind chord(aKey, mModifiers);
    // The insert comes first, so a chord is recorded even without a hub. A repeated key down finds
    // its chord in the set and raises no second press.
    if (!mHeldChords.insert(chord).second || GInputHub == nullptr)
        return;
    Event_Input_KeyPress press;
    press.mKeyCode = static_cast<std::int32_t>(chord.mKey);
    press.mModifiers = chord.mModifiers;
    GInputHub->EmitImmediate(&press);
}

void KeyMap::keyUp(std::uint32_t aKey)
{
    if (const std::uint8_t bit = modifierOf(aKey, true))
    {
        releaseModifier(bit);
        return;
    }
    std::vector<KeyBind> ended;
    // Binds sort by key code, then modifiers, so the chords of one key are neighbours starting at
    // modifiers 0. With 65 down, then 162, then 65 repeating, the set holds (65, 0) and (65, 1),
    // and one key up ends both.
    for (auto chord = mHeldChords.lower_bound(KeyBind(aKey, 0)); chord != mHeldChords.end() && chord->mKey == aKey;)
    {
        ended.push_back(*chord);
        chord = mHeldChords.erase(chord);
    }
    for (const KeyBind& chord : ended)
        release(chord);
}

void KeyMap::wheel(bool aDown)
{
    const std::uint32_t code = aDown ? 301 : 300;
    // The modifiers count here too: wheel up with control held is (300, 1). The key up at once
    // lets the next sample count as a new press.
    keyDown(code);
    keyUp(code);
}

void KeyMap::releaseModifier(std::uint8_t aBit)
{
    mModifiers &= static_cast<std::uint8_t>(~aBit);
    if (GInputHub == nullptr)
        return;
    // Taken out first: a handler may press or release keys meanwhile.
    std::vector<KeyBind> ended;
    for (auto chord = mHeldChords.begin(); chord != mHeldChords.end();)
    {
        if ((chord->mModifiers & aBit) != 0)
        {
            ended.push_back(*chord);
            chord = mHeldChords.erase(chord);
        }
        else
            ++chord;
    }
    for (const KeyBind& chord : ended)
        release(chord);
}

void KeyMap::setMouseMove(std::int32_t aX, std::int32_t aY)
{
    mMouseMoveX = aX;
    mMouseMoveY = aY;
    // The movement is already stored, so the getters report it even when no event follows.
    if (GPointerCaptured != nullptr && GPointerCaptured())
        return;
    if (GInputHub == nullptr)
        return;
    Event_Input_MouseMove move;
    move.mDeltaX = aX;
    move.mDeltaY = aY;
    GInputHub->EmitImmediate(&move);
}

void KeyMap::reset()
{
    // A later key up for one of these chords finds nothing and raises no release.
    mHeldChords.clear();
    mModifiers = 0;
    mMouseMoveX = 0;
    mMouseMoveY = 0;
}

void KeyMap::release(const KeyBind& aChord)
{
    if (GInputHub == nullptr)
        return;
    Event_Input_KeyRelease release;
    release.mKeyCode = static_cast<std::int32_t>(aChord.mKey);
    release.mModifiers = aChord.mModifiers;
    GInputHub->EmitImmediate(&release);
}
