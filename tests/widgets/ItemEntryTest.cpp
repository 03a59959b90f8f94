// The rich-text list item: wrapping widths and sizes in an item list, and
// the link events under the mouse.
#include "GuiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using CEGUI::RichTextItemEntry;
    using WidgetTest::EventLog;
    using WidgetTest::GuiSystem;
    using Events = std::vector<std::string>;

    class ItemEntryTest : public ::testing::Test
    {
    protected:
        ItemEntryTest()
            : list(gui.create<CEGUI::ItemListbox>("TaharezLook/ItemListbox", "list")),
              item(static_cast<RichTextItemEntry&>(
                  *CEGUI::WindowManager::getSingleton().createWindow("ARVLook/RichTextItemEntry", "item")))
        {
            list.setArea(CEGUI::UVector2(CEGUI::UDim(0, 50), CEGUI::UDim(0, 50)),
                         CEGUI::USize(CEGUI::UDim(0, 400), CEGUI::UDim(0, 300)));
            list.addItem(&item);
            events.watch(item, {RichTextItemEntry::EventLinkMouseEnter, RichTextItemEntry::EventLinkMouseLeave,
                                RichTextItemEntry::EventLinkClicked});
        }

        // Makes the list's item render area aWidth pixels wide.
        void setAreaWidth(float aWidth)
        {
            const float margin = list.getPixelSize().d_width - list.getItemRenderArea().getWidth();
            list.setWidth(CEGUI::UDim(0, aWidth + margin));
            ASSERT_FLOAT_EQ(list.getItemRenderArea().getWidth(), aWidth);
        }

        float extent(const char* aText) const { return gui.font().getTextExtent(aText); }
        // One line as the item counts it: line spacing and underline height.
        float lineHeight() const { return gui.font().getLineSpacing() + 1.0f; }

        void moveTo(float aX)
        {
            const CEGUI::Rectf outer = item.getUnclippedOuterRect().get();
            gui.context().injectMousePosition(outer.left() + aX, outer.top() + gui.font().getLineSpacing() * 0.5f);
        }

        // Before the GUI, which may still fire events while it is torn down.
        EventLog events;
        GuiSystem gui;
        CEGUI::ItemListbox& list;
        RichTextItemEntry& item;
    };

    TEST_F(ItemEntryTest, WrapsWholeWordsAtTheListsWidth)
    {
        // Three words where the first fills a line alone and the other two
        // share the next.
        item.setText("wwwwwwww mmmm ii");
        const float first = extent("wwwwwwww ");
        const float second = extent("mmmm ");
        const float third = extent("ii");
        const float area = std::max(first, second + third) + 2.0f;
        ASSERT_GT(first + second, area);
        setAreaWidth(area);
        EXPECT_EQ(item.getFormattedPixelSize(), CEGUI::Sizef(std::round(std::max(std::round(first), second)),
                                                             std::round(2.0f * lineHeight())));

        // A text that fits on one line reports width 0 and one line.
        item.setText("ab");
        EXPECT_EQ(item.getFormattedPixelSize(), CEGUI::Sizef(0.0f, std::round(lineHeight())));

        // A word wider than the area counts two lines of its own.
        item.setText("wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
        const float wide = extent("wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
        ASSERT_GT(wide, area);
        EXPECT_EQ(item.getFormattedPixelSize(), CEGUI::Sizef(std::round(wide), std::round(3.0f * lineHeight())));
        // The list sizes the item through its renderer.
        EXPECT_EQ(item.getItemPixelSize(), item.getFormattedPixelSize());
    }

    TEST_F(ItemEntryTest, LinksFireEnterLeaveAndClickWithTheirTarget)
    {
        item.setText("see ^Ltarget^Lhere now^L end");
        gui.render();
        const float here = extent("see ") + 2.0f;
        const float now = extent("see here ") + 2.0f;
        const float end = extent("see here now ") + 2.0f;

        moveTo(1.0f);
        EXPECT_EQ(events.take(), Events{});
        moveTo(here);
        EXPECT_EQ(events.take(), (Events{"LinkMouseEnter:target"}));
        // From the link's first word to its second: leave, then enter.
        moveTo(now);
        EXPECT_EQ(events.take(), (Events{"LinkMouseLeave:target", "LinkMouseEnter:target"}));

        gui.context().injectMouseButtonDown(CEGUI::RightButton);
        gui.context().injectMouseButtonUp(CEGUI::RightButton);
        EXPECT_EQ(events.take(), Events{});
        gui.context().injectMouseButtonDown(CEGUI::LeftButton);
        gui.context().injectMouseButtonUp(CEGUI::LeftButton);
        EXPECT_EQ(events.take(), (Events{"LinkClicked:target"}));

        moveTo(end);
        EXPECT_EQ(events.take(), (Events{"LinkMouseLeave:target"}));
        gui.context().injectMouseButtonDown(CEGUI::LeftButton);
        gui.context().injectMouseButtonUp(CEGUI::LeftButton);
        EXPECT_EQ(events.take(), Events{});

        // Leaving the item over a link fires leave.
        moveTo(here);
        events.take();
        gui.context().injectMousePosition(5.0f, 5.0f);
        EXPECT_EQ(events.take(), (Events{"LinkMouseLeave:target"}));

        // A text change drops the hovered link without a leave; no link can
        // be hit until the item is drawn again.
        moveTo(here);
        EXPECT_EQ(events.take(), (Events{"LinkMouseEnter:target"}));
        item.setText(WidgetTest::utf8("^Lnew^L\xC3\xBC" "ber^L"));
        moveTo(here + 5.0f);
        gui.context().injectMousePosition(5.0f, 5.0f);
        EXPECT_EQ(events.take(), Events{});
        gui.render();
        moveTo(2.0f);
        EXPECT_EQ(events.take(), (Events{"LinkMouseEnter:new"}));
    }
}
