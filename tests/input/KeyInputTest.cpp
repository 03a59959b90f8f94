/*
 * Checks the key name tables, the texts and order of key bindings, and the events the key map
 * raises. Key codes go into the KeyMap singleton, which pairs them with the modifiers held and
 * sends press and release events to a hub owned by the fixture. A recorder connected to that hub
 * turns each event into a string, so a test compares a plain list in order of arrival. The map
 * outlives the tests, so the fixture resets it on both sides of a test.
 */
#include "input/KeyMap.h"

#include "common/DRXString.h"

#include "events/EventSignal.h"
#include "events/InputEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Writes an event as "press code/modifiers". The modifier bits are 1 for Ctrl, 2 for Alt and 4
    // for Shift, so Shift + A reads "press 65/4".
    struct Recorder
    {
        std::vector<std::string> mEvents;
        void onPress(const Event_Input_KeyPress* aEvent, void*)
        {
            mEvents.push_back("press " + std::to_string(aEvent->mKeyCode) + "/" + std::to_string(aEvent->mModifiers));
        }
        void onRelease(const Event_Input_KeyRelease* aEvent, void*)
        {
            mEvents.push_back("release " + std::to_string(aEvent->mKeyCode) + "/" + std::to_string(aEvent->mModifiers));
        }
    };

    class KeyInput : public testing::Test
    {
    protected:
        void SetUp() override
        {
            KeyMap::GetInstance().reset();
            KeyMap::setInputEventHub(&mHub);
            mHub.Connect(&mRecorder, &Recorder::onPress);
            mHub.Connect(&mRecorder, &Recorder::onRelease);
        }
        void TearDown() override
        {
            mHub.Disconnect(&mRecorder, &Recorder::onPress);
            mHub.Disconnect(&mRecorder, &Recorder::onRelease);
            // The hub dies with the fixture while the map lives on, so the map has to let go of
            // the pointer here.
            KeyMap::setInputEventHub(nullptr);
            KeyMap::GetInstance().reset();
        }
        DRX::EventSignal mHub;
        Recorder mRecorder;
        KeyMap& mKeys = KeyMap::GetInstance();
    };
}

TEST(KeyNames, TablesTextsAndOrder)
{
    KeyNames::build();
    // The second build must leave the tables as they are; entries added twice would upset the two
    // counts below.
    KeyNames::build();
    // There are more names than codes because some codes have several names: HANGUL and KANA both
    // stand for 21, and nameOf answers with KANA.
    EXPECT_EQ(KeyNames::nameCount(), 159u);
    EXPECT_EQ(KeyNames::codeCount(), 156u);
    EXPECT_EQ(KeyNames::nameOf(21), L"KANA");
    EXPECT_EQ(KeyNames::nameOf(25), L"KANJI");
    EXPECT_EQ(KeyNames::codeOf(L"HANGUL"), 21u);
    EXPECT_EQ(KeyNames::codeOf(L"a"), 0u) << "names are upper case";
    EXPECT_EQ(KeyBind(65, 7).getText(), L"CTRL + ALT + SHIFT + A");
    EXPECT_EQ(KeyBind(301, 4).getText(), L"SHIFT + MWHEELDOWN");
    EXPECT_EQ(KeyBind(300, 0).getText(), L"MWHEELUP");
    EXPECT_EQ(KeyBind().getText(), L"NONE");
    EXPECT_EQ(KeyBind(65, 0), KeyBind(L"A", 0));
    EXPECT_NE(KeyBind(65, 0), KeyBind(65, 4));
    // Bindings sort by key code first and by modifiers second.
    EXPECT_TRUE(KeyBind(65, 0) < KeyBind(65, 4));
    EXPECT_TRUE(KeyBind(65, 4) < KeyBind(66, 0));
}

// Fault pinned down: the key bindings showed the players file names ("MWHEELUP", "NUMPAD0").
TEST_F(KeyInput, EveryKeyHasAReadableTextForThePlayer)
{
    const struct
    {
        KeyBind bind;
        const wchar_t* text;
    } binds[] = {
        {KeyBind(300, 0), L"Mouse Wheel Up"},     {KeyBind(301, 4), L"Shift + Mouse Wheel Down"},
        {KeyBind(96, 0), L"Numpad 0"},            {KeyBind(65, 7), L"Ctrl + Alt + Shift + A"},
        {KeyBind(32, 0), L"Space"},               {KeyBind(1, 0), L"Left Mouse"},
        {KeyBind(34, 1), L"Ctrl + Page Down"},    {KeyBind(219, 0), L"["},
        {KeyBind(112, 0), L"F1"},                 {KeyBind(), L"None"},
    };
    for (const auto& entry : binds)
        EXPECT_EQ(entry.bind.getDisplayText(), entry.text) << DRX::narrow(entry.bind.getText());
    // No key's text is its file name in capitals, but for letters, digits and F keys.
    for (std::uint32_t code = 1; code < 400; ++code)
    {
        const std::wstring name = KeyNames::nameOf(code);
        // Skips codes without a name, one-character names, and F keys such as F1 or F12, whose
        // text may equal the name.
        if (name.empty() || name.size() == 1 || (name[0] == L'F' && name.size() <= 3))
            continue;
        EXPECT_NE(KeyNames::textOf(code), name) << DRX::narrow(name);
    }
}

// A chord takes its modifiers at the press and keeps them for its release. In "shift up first"
// Shift is gone when A comes up, yet the release still reads 65/4; in "shift after A" the later
// Shift does not turn 65/0 into 65/4.
TEST_F(KeyInput, ChordsKeepTheModifiersOfTheirPress)
{
    struct Case
    {
        const char* mWhat;
        std::vector<std::pair<bool, std::uint32_t>> mKeys; // down?, code
        std::vector<std::string> mExpected;
    };
    const Case cases[] = {
        {"shift A, A up", {{true, 160}, {true, 65}, {false, 65}, {false, 160}}, {"press 65/4", "release 65/4"}},
        {"shift up first", {{true, 160}, {true, 65}, {false, 160}, {false, 65}}, {"press 65/4", "release 65/4"}},
        {"shift after A", {{true, 65}, {true, 161}, {false, 65}, {false, 16}}, {"press 65/0", "release 65/0"}},
        {"all modifiers F1", {{true, 162}, {true, 164}, {true, 160}, {true, 112}, {false, 112}},
         {"press 112/7", "release 112/7"}},
        {"auto-repeat", {{true, 65}, {true, 65}, {true, 65}, {false, 65}}, {"press 65/0", "release 65/0"}},
        {"modifier key alone", {{true, 160}, {false, 160}}, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mWhat);
        // Needed between cases: "all modifiers F1" ends with its three modifier keys still down.
        mKeys.reset();
        mRecorder.mEvents.clear();
        for (const auto& [down, code] : test.mKeys)
            down ? mKeys.keyDown(code) : mKeys.keyUp(code);
        EXPECT_EQ(mRecorder.mEvents, test.mExpected);
        EXPECT_TRUE(mKeys.getHeldChords().empty());
    }
}

TEST_F(KeyInput, WheelAndNoHub)
{
    // A wheel step has no key-up of its own, so one call raises both the press and the release.
    mKeys.wheel(true);
    EXPECT_EQ(mRecorder.mEvents, (std::vector<std::string>{"press 301/0", "release 301/0"}));
    KeyMap::setInputEventHub(nullptr);
    mKeys.keyDown(160);
    mKeys.keyDown(65);
    // Takes Shift out of the modifiers, but the held chord 65/4 remains until the reset in
    // TearDown.
    mKeys.releaseModifier(KeyBind::Shift);
    EXPECT_EQ(mKeys.getModifiers(), 0);
    EXPECT_EQ(mKeys.getHeldChords().size(), 1u) << "without a hub the chord stays";
}
