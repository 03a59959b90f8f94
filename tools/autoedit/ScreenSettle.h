// Waits, over the session's ticks, until the editor's screen shows the
// state a step left and nothing in between: no popup (a menu, a tooltip:
// any mapped override-redirect window) stands over the frame, the
// toolkit has no events pending and has painted what it was asked to, and
// the level viewport has presented new frames since (asked for: a still
// view presents none by itself). A step's
// screenshot is taken only then, so it is the same picture in every run
// however loaded the machine is. Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <cstdint>
#include <optional>
#include <string>

struct _XDisplay;
class wxRect;

namespace Autoedit
{
    class FScreenSettle
    {
    public:
        // Called once each tick from the tick the step's check passed:
        // Done once the screen has settled, Failed with aWhy once it has
        // waited too long, else Waiting (aWhy says what it waits for).
        EStep Tick(WxEditorFrame& aFrame, std::string& aWhy);
        // What the screen was waited for, in order, each once; and for how
        // many ticks (the session's log says it with the screenshot).
        const std::string& WaitedFor() const { return mWaitedFor; }
        int Ticks() const { return mTicks; }

    private:
        std::string mWaitedFor;
        int mTicks = 0;
        int mQuietTicks = 0;
        // The viewport's frame count on the first quiet tick.
        std::optional<std::uint64_t> mQuietSince;
    };

    // Whether a mapped override-redirect window (a menu, a tooltip) of
    // aDisplay's screen stands over aScreen, a rectangle of its root.
    bool PopupOver(_XDisplay* aDisplay, const wxRect& aScreen);
}
