// The edit box renderer's scrolling and hit testing, and what it draws in
// each state.
#include "GuiFixture.h"

#include "widgets/RichTextEditboxRenderer.h"

#include <CEGUI/RendererModules/Null/GeometryBuffer.h>

#include <gtest/gtest.h>

namespace
{
    using CEGUI::RichTextEditbox;
    using RichTextUtils::TextPosition;
    using WidgetTest::GuiSystem;

    class RendererTest : public ::testing::Test
    {
    protected:
        RendererTest() : box(gui.create<RichTextEditbox>("ARVLook/RichTextEditbox", "box"))
        {
            // A text area 100 pixels wide (the look leaves 5 on each side).
            box.setArea(CEGUI::UVector2(CEGUI::UDim(0, 20), CEGUI::UDim(0, 20)),
                        CEGUI::USize(CEGUI::UDim(0, 110), CEGUI::UDim(0, 30)));
        }

        // The text position under the text area's left edge plus aX, as the
        // box asks its renderer for a click (without clicking, which would
        // move the carat).
        TextPosition at(float aX) const
        {
            const CEGUI::Rectf outer = box.getUnclippedOuterRect().get();
            const auto& renderer = dynamic_cast<const CEGUI::RichTextEditboxRenderer&>(*box.getWindowRenderer());
            return renderer.getTextIndexFromPosition(CEGUI::Vector2f(outer.left() + 5.0f + aX, outer.top() + 15.0f));
        }

        void draw()
        {
            box.invalidate();
            gui.render();
        }

        unsigned vertices() { return dynamic_cast<CEGUI::NullGeometryBuffer&>(box.getGeometryBuffer()).getVertexCount(); }

        GuiSystem gui;
        RichTextEditbox& box;
    };

    TEST_F(RendererTest, ScrollsToKeepTheCaratVisibleAndBack)
    {
        box.setText("one two three four five six seven eight");
        box.activate();
        draw();
        EXPECT_EQ(at(1.0f), (TextPosition{0, 0}));

        // The carat at the end: the text scrolls left so that the carat sits a
        // carat width before the right edge; the start of the area now shows a
        // later word.
        box.setCaratIndex(1000);
        draw();
        const float caratX = RichTextUtils::getTextWidth(box.getWords(), &gui.font(), {}, box.getCarat());
        const float caratWidth = 4.0f;
        const float offset = 100.0f - caratX - caratWidth;
        ASSERT_LT(offset, -50.0f);
        const TextPosition leftEdge = at(1.0f);
        EXPECT_GT(leftEdge.word, 3u);
        // The last character ends where the carat is drawn.
        EXPECT_EQ(at(100.0f - caratWidth - 1.0f), (TextPosition{7, 4}));
        EXPECT_EQ(at(100.0f - caratWidth + 1.0f), (TextPosition{8, 0}));

        // Back to the start scrolls fully back.
        box.setCaratIndex(0);
        draw();
        EXPECT_EQ(at(1.0f), (TextPosition{0, 0}));

        // Losing focus keeps the offset; an empty text resets it.
        box.setCaratIndex(1000);
        draw();
        box.deactivate();
        draw();
        EXPECT_EQ(at(1.0f), leftEdge);
        box.setText("");
        draw();
        box.setText("one two");
        draw();
        EXPECT_EQ(at(1.0f), (TextPosition{0, 0}));
    }

    TEST_F(RendererTest, AClickRightOfTheLastWordGivesTheEnd)
    {
        box.setText("ab cd");
        draw();
        EXPECT_EQ(at(95.0f), (TextPosition{2, 0}));
        // The carat goes before the character under the point.
        EXPECT_EQ(at(gui.font().getTextExtent("ab c") - 1.0f), (TextPosition{1, 0}));
        EXPECT_EQ(at(gui.font().getTextExtent("ab c") + 1.0f), (TextPosition{1, 1}));
    }

    TEST_F(RendererTest, DrawsTheCaratOnlyWhileEditing)
    {
        box.setText("abc");
        box.activate();
        draw();
        const unsigned editing = vertices();
        box.setReadOnly(true);
        draw();
        const unsigned readOnly = vertices();
        // One quad less: no carat.
        EXPECT_EQ(editing - readOnly, 6u);

        // A selection adds its highlight (inactive in a read-only box) and
        // splits the word into pieces.
        box.setSelection(1, 2);
        draw();
        EXPECT_GT(vertices(), readOnly);
    }
}
