#include "tools/autoedit/ScreenSettle.h"

#include "editor/WxEditorFrame.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnViewport.h"

#include "editor/WxHeaders.h"

// Last: Xlib's macros (None, Bool, Status) clash with the headers above.
#include <X11/Xlib.h>

namespace Autoedit
{
    namespace
    {
        // Consecutive quiet ticks before the shot: each returns to the
        // event loop once, which flushes the toolkit's drawing to the X
        // server and lets a popup's unmapping come back as exposures.
        constexpr int QuietTicks = 3;
        // New viewport frames presented after the screen went quiet (each
        // quiet tick asks for one: a still view presents none by itself):
        // the first may have been drawn before the exposed canvas was
        // marked, the second has certainly covered it.
        constexpr std::uint64_t NewFrames = 2;
        // Ticks of 100 ms the screen may take to settle: a minute covers a
        // closing menu and a relisted browser on a heavily loaded machine.
        constexpr int MaxTicks = 600;
    }

    bool PopupOver(Display* aDisplay, const wxRect& aScreen)
    {
        if (aDisplay == nullptr)
            return false;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(aDisplay, DefaultRootWindow(aDisplay), &root, &parent, &children, &count) == 0)
            return false;
        bool over = false;
        for (unsigned i = 0; i < count && !over; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(aDisplay, children[i], &attributes) == 0 || !attributes.override_redirect ||
                attributes.map_state != IsViewable)
                continue;
            const int border = attributes.border_width * 2;
            over = aScreen.Intersects(wxRect(attributes.x, attributes.y, attributes.width + border, attributes.height + border));
        }
        if (children != nullptr)
            XFree(children);
        return over;
    }

    EStep FScreenSettle::Tick(WxEditorFrame& aFrame, std::string& aWhy)
    {
        FViewport* viewport = FViewport::Get();
        const std::uint64_t frames = viewport != nullptr ? viewport->GetFramesPresented() : 0;
        bool quiet = false;
        if (PopupOver(wxGetX11Display(), aFrame.GetScreenRect()))
            aWhy = "a popup window still stands over the editor";
        else if (wxTheApp->Pending())
            aWhy = "the toolkit still has events to handle";
        else
        {
            // What was invalidated (a relisted browser, exposed panels) is
            // painted now rather than on a later frame of the toolkit.
            aFrame.Update();
            quiet = true;
            if (viewport != nullptr)
                viewport->RequestRedraw();
        }
        if (!quiet)
        {
            mQuietTicks = 0;
            mQuietSince.reset();
        }
        else if (!mQuietSince)
            mQuietSince = frames;
        else
            ++mQuietTicks;

        if (quiet && mQuietTicks + 1 >= QuietTicks)
        {
            if (frames >= *mQuietSince + NewFrames)
            {
                // The frames drawn are shown and the toolkit's drawing has
                // reached the X server before it is read back.
                FlushRenderingCommands();
                XSync(wxGetX11Display(), 0);
                return EStep::Done;
            }
            aWhy = "the level viewport drew no new frame";
        }
        if (!aWhy.empty() && mWaitedFor.find(aWhy) == std::string::npos)
            mWaitedFor += (mWaitedFor.empty() ? "" : "; ") + aWhy;
        if (++mTicks > MaxTicks)
        {
            aWhy = "the screen never settled: " + (aWhy.empty() ? std::string("waited too long") : aWhy);
            return EStep::Failed;
        }
        return EStep::Waiting;
    }
}
