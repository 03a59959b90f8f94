// The rich-text edit box: indexes, selection, keys, typing, maximum length,
// read-only mode and the mouse, on the sample skin.
#include "GuiFixture.h"

#include <gtest/gtest.h>

namespace
{
    using CEGUI::RichTextEditbox;
    using RichTextUtils::TextPosition;
    using WidgetTest::EventLog;
    using WidgetTest::GuiSystem;
    using Events = std::vector<std::string>;

    // Runs a rich-text edit box inside a small GUI. Tests change the box through its setters or
    // inject keys, characters and mouse input into the GUI context, then check text, carat,
    // selection and the recorded events. events.take() hands over the names since the last call
    // and empties the log, so many tests call it just to drop set-up events. Indexes count
    // characters of the raw mark-up, while a TextPosition is a word and an offset in it: "hello
    // world" is the words "hello " and "world", and its end is {2, 0}.
    class EditboxTest : public ::testing::Test
    {
    protected:
        // The box is made through gui, so gui has to be declared before box: members are
        // initialised in declaration order.
        EditboxTest() : box(gui.create<RichTextEditbox>("ARVLook/RichTextEditbox", "box"))
        {
            // The scale parts are zero, so position and size are plain pixels; textPoint() relies
            // on the height of 30.
            box.setArea(CEGUI::UVector2(CEGUI::UDim(0, 10), CEGUI::UDim(0, 10)),
                        CEGUI::USize(CEGUI::UDim(0, 200), CEGUI::UDim(0, 30)));
            // Only events listed here are recorded. A new entry can also show up in the exact
            // lists that existing tests compare.
            events.watch(box, {RichTextEditbox::EventReadOnlyModeChanged, RichTextEditbox::EventMaximumTextLengthChanged,
                               RichTextEditbox::EventCaratMoved, RichTextEditbox::EventTextSelectionChanged,
                               RichTextEditbox::EventEditboxFull, RichTextEditbox::EventTextAccepted,
                               CEGUI::Window::EventTextChanged});
        }

        // Presses and releases one key. Modifiers are injected separately around it, so that they
        // stay down meanwhile.
        void key(CEGUI::Key::Scan aKey) { gui.context().injectKeyDown(aKey), gui.context().injectKeyUp(aKey); }
        void type(const CEGUI::String& aText)
        {
            // Injects characters only, without key presses, one code point at a time.
            for (CEGUI::String::size_type i = 0; i < aText.length(); ++i)
                gui.context().injectChar(aText[i]);
        }
        // A screen point inside the text area, x pixels from its left edge.
        CEGUI::Vector2f textPoint(float aX) const
        {
            const CEGUI::Rectf outer = box.getUnclippedOuterRect().get();
            // The text area begins 5 pixels inside the box, and 15 is half of its height.
            return CEGUI::Vector2f(outer.left() + 5.0f + aX, outer.top() + 15.0f);
        }
        // Mouse tests measure with the GUI's own font, so their points don't depend on fixed glyph
        // widths.
        float width(const char* aText) const { return gui.font().getTextExtent(aText); }

        // Before the GUI, which may still fire events while it is torn down.
        EventLog events;
        GuiSystem gui;
        // Only a reference to a window created through gui; the fixture doesn't destroy it itself.
        RichTextEditbox& box;
    };

    TEST_F(EditboxTest, AnEmptyTextHasNoWordsAndTheCaratAtTheStart)
    {
        box.setText("");
        EXPECT_TRUE(box.getWords().empty());
        EXPECT_EQ(box.getCarat(), (TextPosition{0, 0}));
        // The carat was already at the start, so no carat event is fired.
        EXPECT_EQ(events.take(), (Events{"TextChanged"}));

        box.setText("hello world");
        box.setSelection(0, 5);
        // Moving the carat by index leaves the selection in place, so emptying the text has both
        // to reset. The list below also fixes the order: text, selection, carat.
        box.setCaratIndex(11);
        events.take();
        box.setText("");
        EXPECT_EQ(box.getCarat(), (TextPosition{0, 0}));
        EXPECT_FALSE(box.isTextSelected());
        EXPECT_EQ(events.take(), (Events{"TextChanged", "TextSelectChanged", "TextCaratMoved"}));
    }

    TEST_F(EditboxTest, KeepsTheSelectionInOrderAndComparesItAsGiven)
    {
        box.setText("hello world");
        events.take();
        box.setSelection(5, 2);
        EXPECT_EQ(box.getSelectionStartIndex(), 2u);
        EXPECT_EQ(box.getSelectionEndIndex(), 5u);
        EXPECT_EQ(box.getSelectionLength(), 3u);
        EXPECT_EQ(events.take(), (Events{"TextSelectChanged"}));
        // The box holds 2 to 5 by now, but the new pair is compared before it is put in order. (5,
        // 2) therefore counts as a change each time, while (2, 5) below matches and fires nothing.
        box.setSelection(5, 2);
        EXPECT_EQ(events.take(), (Events{"TextSelectChanged"}));
        box.setSelection(2, 5);
        EXPECT_EQ(events.take(), Events{});

        // The properties: "SelectionStart" keeps the length, "SelectionLength" the start.
        box.setProperty("SelectionStart", "6");
        // The selection moves from 2-5 to 6-9; a length of 5 then makes it 6-11, the end of the
        // text.
        EXPECT_EQ(box.getSelectionStartIndex(), 6u);
        EXPECT_EQ(box.getSelectionLength(), 3u);
        box.setProperty("SelectionLength", "5");
        EXPECT_EQ(box.getSelectionStartIndex(), 6u);
        EXPECT_EQ(box.getProperty("SelectionLength"), "5");

        // Without a selection both ends are the carat.
        box.setSelection(TextPosition{}, TextPosition{});
        box.setCaratIndex(4);
        EXPECT_EQ(box.getSelectionStartIndex(), 4u);
        EXPECT_EQ(box.getSelectionEndIndex(), 4u);
        EXPECT_EQ(box.getProperty("CaratIndex"), "4");
        // An index past the 11 characters is held at the end of the text.
        box.setCaratIndex(99);
        EXPECT_EQ(box.getCarat(), (TextPosition{2, 0}));
    }

    TEST_F(EditboxTest, PropertiesHaveTheirDefaults)
    {
        EXPECT_EQ(box.getPropertyDefault("ReadOnly"), "False");
        EXPECT_EQ(box.getPropertyDefault("MaxTextLength"), "1073741824");
        // A new box starts with the largest 32-bit value, not with the 2^30 that the property
        // reports as its default.
        EXPECT_EQ(box.getMaxTextLength(), 0xFFFFFFFFu);
        box.setProperty("ReadOnly", "True");
        EXPECT_TRUE(box.isReadOnly());
        EXPECT_EQ(events.take(), (Events{"ReadOnlyChanged"}));
    }

    TEST_F(EditboxTest, AppendedMarkupIsParsedAndTheCaratGoesToTheEnd)
    {
        box.setText("a ");
        box.appendText("^CFFFF0000hi");
        ASSERT_EQ(box.getWords().size(), 2u);
        EXPECT_EQ(box.getWords()[1].text, "hi");
        EXPECT_EQ(box.getWords()[1].colour, 0xFFFF0000u);
        // The word is measured as part of appending; nothing has been rendered yet.
        EXPECT_GT(box.getWords()[1].width, 0.0f);
        EXPECT_EQ(box.getCarat(), (TextPosition{2, 0}));
        // The index counts the mark-up: 2 for "a ", 10 for the colour code and 2 for "hi" make 14.
        EXPECT_EQ(box.getCaratIndex(), 14u);
    }

    TEST_F(EditboxTest, ShiftSetsTheAnchorOnceAndArrowsExtendFromIt)
    {
        box.setText("hello");
        box.activate();
        key(CEGUI::Key::End);
        // Shift stays down over three moves. The anchor is set at 5 by the first, and the carat
        // goes 4, 3, 4, which leaves 4 to 5 selected.
        gui.context().injectKeyDown(CEGUI::Key::LeftShift);
        key(CEGUI::Key::ArrowLeft);
        key(CEGUI::Key::ArrowLeft);
        key(CEGUI::Key::ArrowRight);
        gui.context().injectKeyUp(CEGUI::Key::LeftShift);
        EXPECT_EQ(box.getSelectionStartIndex(), 4u);
        EXPECT_EQ(box.getSelectionEndIndex(), 5u);

        // Shift again with a selection keeps the anchor at the end.
        gui.context().injectKeyDown(CEGUI::Key::LeftShift);
        key(CEGUI::Key::Home);
        gui.context().injectKeyUp(CEGUI::Key::LeftShift);
        EXPECT_EQ(box.getSelectionStartIndex(), 0u);
        // Had the second Shift press set a new anchor at the carat, the selection would end at 4.
        EXPECT_EQ(box.getSelectionEndIndex(), 5u);

        // Without Shift a move clears it; Control moves by words.
        box.setText("ab cd");
        key(CEGUI::Key::Home);
        EXPECT_FALSE(box.isTextSelected());
        gui.context().injectKeyDown(CEGUI::Key::LeftControl);
        key(CEGUI::Key::ArrowRight);
        gui.context().injectKeyUp(CEGUI::Key::LeftControl);
        // The first word is "ab " with its space, so one word to the right of the start is index
        // 3.
        EXPECT_EQ(box.getCaratIndex(), 3u);
    }

    TEST_F(EditboxTest, TypingEditsTheMarkupAndReplacesTheSelection)
    {
        box.activate();
        type("^");
        EXPECT_EQ(box.getText(), "^^");
        // The caret is stored as two characters but is one visible character, so the carat
        // advances by one.
        EXPECT_EQ(box.getCaratIndex(), 1u);
        EXPECT_EQ(box.getCarat(), (TextPosition{0, 1}));

        box.setText("go ^Lt^Lhere^L");
        // 14 is the full length: 3 for "go ", 5 for the opening codes, 4 for "here" and 2 for the
        // closing code. Typing there goes after the link and leaves it whole.
        box.setCaratIndex(14);
        type("!");
        EXPECT_EQ(box.getText(), "go ^Lt^Lhere^L!");

        box.setText("hello world");
        box.setSelection(6, 11);
        type("W");
        EXPECT_EQ(box.getText(), "hello W");
        // The carat follows the typed character: the selection began at 6, and one character was
        // put in.
        EXPECT_EQ(box.getCaratIndex(), 7u);

        // Regression: typing over a selected link at the start of the text put
        // the character after the rest of the text.
        box.setText("^Lt^Lab^L rest");
        box.setSelection(TextPosition{0, 0}, TextPosition{0, 2});
        type("x");
        // The link's codes go together with its text, so the character lands at index 0, in front
        // of " rest".
        EXPECT_EQ(box.getText(), "x rest");

        // Non-ASCII text stays code points.
        box.setText(WidgetTest::utf8("gr\xC3\xBC\xC3\x9F" "e"));
        box.setCaratIndex(2);
        type(WidgetTest::utf8("\xC3\xA4"));
        // The literal is split before "e" because a hex escape takes in every hex digit that
        // follows it; joined, \x9Fe would be read as a single escape.
        EXPECT_EQ(box.getText(), WidgetTest::utf8("gr\xC3\xA4\xC3\xBC\xC3\x9F" "e"));
        EXPECT_EQ(box.getCaratIndex(), 3u);
    }

    TEST_F(EditboxTest, BackspaceAndDeleteEraseVisibleCharacters)
    {
        box.activate();
        box.setText("red ^CFFFF0000blue");
        box.setCaratIndex(4);
        // Index 4 is the end of "red ", in front of the colour code. Delete skips the code and
        // takes the "b", so the rest keeps its colour.
        key(CEGUI::Key::Delete);
        EXPECT_EQ(box.getText(), "red ^CFFFF0000lue");

        box.setText("go ^Lt^Lhere^L");
        key(CEGUI::Key::End);
        // At the end of a link, Backspace removes the whole link with its codes, not just the last
        // letter.
        key(CEGUI::Key::Backspace);
        EXPECT_EQ(box.getText(), "go ");

        // Regression: Backspace at the start erased the character after the carat.
        box.setText("ab");
        key(CEGUI::Key::Home);
        key(CEGUI::Key::Backspace);
        EXPECT_EQ(box.getText(), "ab");
    }

    TEST_F(EditboxTest, MaximumLengthLimitsTypingAndCutsOnlyBetweenCodes)
    {
        box.activate();
        box.setText("ab");
        box.setMaxTextLength(3);
        // Two characters fit the new limit of 3, so the text stays and no second TextChanged
        // follows.
        EXPECT_EQ(events.take(), (Events{"TextChanged", "MaxTextLenChanged"}));
        key(CEGUI::Key::End);
        events.take();

        // Regression: a typed caret (stored as two) took the text past its limit.
        type("^");
        EXPECT_EQ(box.getText(), "ab");
        // Two stored characters plus two for the caret make 4, over the limit of 3. The "c" below
        // needs only one and fits.
        EXPECT_EQ(events.take(), (Events{"EditboxFull"}));
        type("c");
        EXPECT_EQ(box.getText(), "abc");
        events.take();
        type("d");
        EXPECT_EQ(box.getText(), "abc");
        EXPECT_EQ(events.take(), (Events{"EditboxFull"}));

        // A selection is erased before the full test.
        box.setSelection(1, 3);
        events.take();
        // The text is full at 3 characters, but erasing "bc" first leaves 1, so the "z" fits.
        type("z");
        EXPECT_EQ(box.getText(), "az");

        // The limit has to go up first, because the next text is 14 characters long with its
        // colour code.
        box.setMaxTextLength(40);
        box.setText("ab^CFFFF0000cd");
        events.take();
        // A cut at 7 would fall inside the colour code, which covers indexes 2 to 11, so it moves
        // back to 2 and the code goes with the text after it. The limit event comes before the
        // text event.
        box.setMaxTextLength(7);
        EXPECT_EQ(box.getText(), "ab");
        ASSERT_EQ(box.getWords().size(), 1u);
        EXPECT_EQ(events.take(), (Events{"MaxTextLenChanged", "TextChanged"}));
        box.setProperty("MaxTextLength", "1");
        EXPECT_EQ(box.getText(), "a");
    }

    TEST_F(EditboxTest, ReturnAcceptsEscapeEmptiesAndReadOnlyIgnoresKeys)
    {
        // Injected keys and characters go to the active window, so the key tests activate the box
        // first.
        box.activate();
        box.setText("hello");
        events.take();
        key(CEGUI::Key::Return);
        EXPECT_EQ(box.getText(), "hello");
        EXPECT_EQ(events.take(), (Events{"TextAccepted"}));

        box.setReadOnly(true);
        // Setting the carat from code still works in read-only mode. At index 2 of "hello" there
        // is room on both sides, so a key that wasn't ignored would move the carat or change the
        // text.
        box.setCaratIndex(2);
        events.take();
        for (CEGUI::Key::Scan scan : {CEGUI::Key::ArrowLeft, CEGUI::Key::ArrowRight, CEGUI::Key::Home,
                                      CEGUI::Key::End, CEGUI::Key::Escape, CEGUI::Key::Return,
                                      CEGUI::Key::Backspace, CEGUI::Key::Delete})
            key(scan);
        type("x");
        EXPECT_EQ(box.getText(), "hello");
        EXPECT_EQ(box.getCaratIndex(), 2u);
        EXPECT_EQ(events.take(), Events{});

        box.setReadOnly(false);
        events.take();
        key(CEGUI::Key::Escape);
        EXPECT_EQ(box.getText(), "");
        EXPECT_FALSE(box.hasInputFocus());
        // Escape may fire several events; the test only rules out that it counts as accepting the
        // text.
        for (const std::string& event : events.take())
            EXPECT_NE(event, "TextAccepted");
    }

    TEST_F(EditboxTest, MouseClicksDragsAndMultiClicksSelect)
    {
        box.setText("hello world");
        gui.render();
        CEGUI::GUIContext& context = gui.context();

        // A click right of the last word gives the end of the text.
        context.injectMousePosition(textPoint(180.0f).d_x, textPoint(180.0f).d_y);
        // 180 pixels is past the end of the text but still inside the box, which is 200 wide.
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
        EXPECT_EQ(box.getCarat(), (TextPosition{2, 0}));

        // A drag from inside "hello" to inside "world", also in a read-only box.
        box.setReadOnly(true);
        // One pixel past the measured prefix puts the point just inside the next character instead
        // of on the boundary. "he" then gives index 2 and "hello wo" gives 8.
        const float start = width("he") + 1.0f;
        const float end = width("hello wo") + 1.0f;
        context.injectMousePosition(textPoint(start).d_x, textPoint(start).d_y);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        // The press fixes one end of the selection, and moving with the button down extends it.
        // The carat ends at the moving end, 8.
        context.injectMousePosition(textPoint(end).d_x, textPoint(end).d_y);
        context.injectMouseButtonUp(CEGUI::LeftButton);
        EXPECT_EQ(box.getSelectionStartIndex(), 2u);
        EXPECT_EQ(box.getSelectionEndIndex(), 8u);
        EXPECT_EQ(box.getCaratIndex(), 8u);
    }

    TEST_F(EditboxTest, DoubleClickSelectsAWordAndTripleClickEverything)
    {
        box.setText("hello world");
        gui.render();
        const CEGUI::Vector2f point = textPoint(width("he"));
        CEGUI::GUIContext& context = gui.context();
        context.injectMousePosition(point.d_x, point.d_y);
        // Double and triple clicks are injected as such, so the test doesn't depend on click
        // timing.
        context.injectMouseButtonDoubleClick(CEGUI::LeftButton);
        EXPECT_EQ(box.getSelectionStartIndex(), 0u);
        // The selected word includes its trailing space, so it ends at 6 and not at 5.
        EXPECT_EQ(box.getSelectionEndIndex(), 6u);
        EXPECT_EQ(box.getCaratIndex(), 6u);
        context.injectMouseButtonTripleClick(CEGUI::LeftButton);
        EXPECT_EQ(box.getSelectionStartIndex(), 0u);
        EXPECT_EQ(box.getSelectionEndIndex(), 11u);
    }

    TEST_F(EditboxTest, WithoutARendererNoPointMapsToText)
    {
        // This uses the plain widget type instead of the skinned "ARVLook" one, so the window has
        // no renderer to map a point to an index.
        auto& bare = gui.create<RichTextEditbox>("ARVWidgets/RichTextEditbox", "bare");
        bare.setArea(CEGUI::UVector2(CEGUI::UDim(0, 0), CEGUI::UDim(0, 100)),
                     CEGUI::USize(CEGUI::UDim(0, 100), CEGUI::UDim(0, 30)));
        // The point lies in the bare window, which spans y 100 to 130, and clear of the fixture's
        // box, which ends at y 40.
        gui.context().injectMousePosition(20.0f, 110.0f);
        // The exception has to pass through the injection call to the test. It is caught by hand
        // so that its message can be compared.
        try
        {
            gui.context().injectMouseButtonDown(CEGUI::LeftButton);
            FAIL() << "no exception";
        }
        catch (const CEGUI::InvalidRequestException& error)
        {
            EXPECT_EQ(error.getMessage(),
                      "RichTextEditbox::getTextIndexFromPosition - This function must be implemented by the window "
                      "renderer");
        }
    }
}
