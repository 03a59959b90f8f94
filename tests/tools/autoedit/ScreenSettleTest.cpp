#include "tools/autoedit/ScreenSettle.h"

#include "editor/WxHeaders.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
    // A window of its own connection to the test's X server, mapped at
    // (aX, aY), 100 x 100.
    Window MapWindow(Display* aDisplay, int aX, int aY, bool aOverrideRedirect)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = aOverrideRedirect ? 1 : 0;
        const Window window =
            XCreateWindow(aDisplay, DefaultRootWindow(aDisplay), aX, aY, 100, 100, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(aDisplay, window);
        XSync(aDisplay, 0);
        return window;
    }
}

// Only a mapped override-redirect window over the rectangle counts as a
// popup: a window beside it, an unmapped one or a managed one does not.
TEST(ScreenSettle, APopupCountsOnlyMappedOverrideRedirectAndOverTheFrame)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "runs under xvfb-run";
    const wxRect frame(200, 200, 400, 300);
    EXPECT_FALSE(Autoedit::PopupOver(display, frame));

    const Window beside = MapWindow(display, 700, 200, true);
    EXPECT_FALSE(Autoedit::PopupOver(display, frame));
    const Window managed = MapWindow(display, 250, 250, false);
    EXPECT_FALSE(Autoedit::PopupOver(display, frame));

    // A menu half over the frame's corner.
    const Window menu = MapWindow(display, 150, 150, true);
    EXPECT_TRUE(Autoedit::PopupOver(display, frame));
    XUnmapWindow(display, menu);
    XSync(display, 0);
    EXPECT_FALSE(Autoedit::PopupOver(display, frame));

    for (const Window window : {beside, managed, menu})
        XDestroyWindow(display, window);
    XCloseDisplay(display);
}
